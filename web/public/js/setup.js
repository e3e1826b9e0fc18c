// The new-game dialog: colour, time control (presets or custom), search and start position.

import { Chess, DEFAULT_POSITION, validateFen } from 'chess.js';

const $ = (id) => document.getElementById(id);

// Time controls offered: [label, minutes, increment in seconds].
const PRESETS = [
  ['1 + 0', 1, 0],
  ['3 + 2', 3, 2],
  ['5 + 3', 5, 3],
  ['10 + 5', 10, 5],
  ['15 + 10', 15, 10],
];

// Fills in the presets and calls onStart(settings) when Play is pressed with valid settings.
export function setUpDialog(onStart) {
  const presets = $('presets');
  for (const [label, minutes, increment] of PRESETS) {
    const button = Object.assign(document.createElement('button'), { type: 'button', textContent: label, className: 'preset' });
    button.addEventListener('click', () => {
      $('minutes').value = minutes;
      $('increment').value = increment;
      markPreset();
    });
    presets.append(button);
  }
  const markPreset = () => {
    for (const [i, [, minutes, increment]] of PRESETS.entries()) {
      presets.children[i].classList.toggle('chosen', Number($('minutes').value) === minutes && Number($('increment').value) === increment);
    }
  };
  $('minutes').addEventListener('input', markPreset);
  $('increment').addEventListener('input', markPreset);
  markPreset();
  $('setup-form').addEventListener('submit', (event) => {
    if (event.submitter?.value !== 'start') return;
    const settings = readSettings();
    if (settings.error) {
      event.preventDefault();
      $('setup-error').textContent = settings.error;
      return;
    }
    $('setup-error').textContent = '';
    onStart(settings);
  });
}

// The settings of the form, or { error }.
function readSettings() {
  const picked = document.querySelector('input[name="colour"]:checked').value;
  const colour = picked === 'random' ? (Math.random() < 0.5 ? 'w' : 'b') : picked;
  const minutes = Number($('minutes').value);
  const incrementSeconds = Number($('increment').value);
  if (!(minutes > 0 && minutes <= 180)) return { error: 'Minutes must be between 0.25 and 180.' };
  if (!(incrementSeconds >= 0 && incrementSeconds <= 60)) return { error: 'The increment must be between 0 and 60 seconds.' };
  const fenText = $('setup-fen').value.trim().replace(/\s+/g, ' ');
  let fen = null;
  if (fenText) {
    const check = validateFen(fenText);
    if (!check.ok) return { error: `Not a valid FEN: ${check.error}` };
    if (new Chess(fenText).isGameOver()) return { error: 'The game is already over in this position.' };
    fen = fenText === DEFAULT_POSITION ? null : fenText;
  }
  return { colour, minutes, incrementSeconds, search: $('search').value, fen };
}
