// The new-game dialog: colour, time control (presets or custom), search and start position.

import { DEFAULT_POSITION } from 'chess.js';
import { startProblem } from './start-check.js';

const $ = (id) => document.getElementById(id);

// Playing strengths offered: the level and its Elo (null: full strength). A middle one is the
// default.
export const LEVELS = [
  [1, 800],
  [2, 1100],
  [3, 1400],
  [4, 1700],
  [5, 2000],
  [6, 2150],
  [7, 2300],
  [8, null],
];
const DEFAULT_LEVEL = 4;

// Time controls offered: [label, minutes, increment in seconds].
const PRESETS = [
  ['1 + 0', 1, 0],
  ['3 + 2', 3, 2],
  ['5 + 3', 5, 3],
  ['10 + 5', 10, 5],
  ['15 + 10', 15, 10],
];

// Fills in the presets and, when Play is pressed with valid settings, awaits onStart(settings):
// the dialog closes when it answers null and shows its answer otherwise (no engine, say).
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
  $('setup-form').addEventListener('submit', async (event) => {
    if (event.submitter?.value !== 'start') return;
    event.preventDefault();
    const settings = readSettings();
    const error = $('setup-error');
    if (settings.error) {
      error.textContent = settings.error;
      return;
    }
    error.textContent = 'Starting the engine…';
    $('start').disabled = true;
    const problem = await onStart(settings);
    $('start').disabled = false;
    error.textContent = problem ?? '';
    if (!problem) $('setup').close();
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
    const problem = startProblem(fenText, { forGame: true });
    if (problem) return { error: problem };
    fen = fenText === DEFAULT_POSITION ? null : fenText;
  }
  const level = Number($('level').value);
  const elo = LEVELS.find(([n]) => n === level)?.[1] ?? null;
  return { colour, minutes, incrementSeconds, search: $('search').value, fen, level, elo };
}

// Offers the levels the engine can play at (`elo`: its range, null when it has only full
// strength), keeping the choice when it is still offered.
export function offerLevels(elo) {
  const select = $('level');
  const chosen = Number(select.value) || DEFAULT_LEVEL;
  const playable = LEVELS.filter(([, levelElo]) => levelElo === null || (elo && levelElo >= elo.min && levelElo <= elo.max));
  select.replaceChildren(...playable.map(([n, levelElo]) => Object.assign(document.createElement('option'), { value: n, textContent: levelText(n, levelElo) })));
  select.value = playable.some(([n]) => n === chosen) ? chosen : playable.at(-1)[0];
}

// "Level 4 (1700 Elo)", or "Level 8 (full strength)".
export function levelText(level, elo) {
  return `Level ${level} (${elo === null ? 'full strength' : `${elo} Elo`})`;
}

// Offers the engine's searches in the dialog, keeping the choice when it is still offered.
export function offerSearches(searches) {
  const select = $('search');
  const chosen = select.value;
  select.replaceChildren(...searches.map((s) => Object.assign(document.createElement('option'), { value: s, textContent: s })));
  select.value = searches.includes(chosen) ? chosen : searches[0];
}
