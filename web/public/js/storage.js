// The game in progress, kept in the browser's storage so that a reload goes on with it.

import { checkPosition } from '/shared/position.js';
import { fenProblem } from '/shared/fen.js';

const KEY = 'tarvik-game';
const VERSION = 1;

// Storage may be full or switched off; the game then simply does not survive a reload.
export function saveGame(game) {
  try {
    localStorage.setItem(KEY, JSON.stringify({ version: VERSION, ...game }));
  } catch {
    // nothing to keep it in
  }
}

export function forgetGame() {
  try {
    localStorage.removeItem(KEY);
  } catch {
    // nothing kept
  }
}

const isClock = (c) => c && Number.isFinite(c.w) && Number.isFinite(c.b) && c.w >= 0 && c.b >= 0;

// The kept game, or null when there is none or it is not a sound game (then it is dropped).
export function loadGame() {
  let game;
  try {
    game = JSON.parse(localStorage.getItem(KEY));
  } catch {
    game = null;
  }
  const sound =
    game?.version === VERSION &&
    (game.startFen === null || (typeof game.startFen === 'string' && fenProblem(game.startFen) === null)) &&
    Array.isArray(game.moves) &&
    game.moves.every((m) => typeof m === 'string') &&
    checkPosition(game.startFen, game.moves) === null &&
    Array.isArray(game.clockHistory) &&
    game.clockHistory.length === game.moves.length &&
    game.clockHistory.every(isClock) &&
    Array.isArray(game.evals) &&
    isClock(game.clocks) &&
    ['w', 'b'].includes(game.userColour) &&
    Number.isFinite(game.minutes) &&
    Number.isFinite(game.incrementMs) &&
    typeof game.search === 'string';
  if (!sound) {
    if (game !== null) forgetGame();
    return null;
  }
  return game;
}
