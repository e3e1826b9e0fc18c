// Checks every message from the page against the fixed set the server understands. Only what
// passes is turned into engine commands; everything else is answered with an error.

import { fenProblem } from '../shared/fen.js';
import { checkPosition } from '../shared/position.js';

export const MOVE_PATTERN = /^[a-h][1-8][a-h][1-8][qrbn]?$/;
export const SEARCHES = ['classic', 'modern'];

const MAX_MOVES = 1000;
const MAX_SEARCH_ID = 2 ** 31 - 1;
const MAX_CLOCK_MS = 24 * 3600 * 1000;
const MAX_INCREMENT_MS = 3600 * 1000;
const MAX_ELO = 4000;

function isIntIn(value, min, max) {
  return Number.isInteger(value) && value >= min && value <= max;
}

const checks = {
  id: (v) => isIntIn(v, 1, MAX_SEARCH_ID) || 'id must be a positive integer',
  fen: (v) => {
    const problem = v === null ? null : fenProblem(v);
    return problem === null || `fen is not valid: ${problem}`;
  },
  moves: (v) =>
    (Array.isArray(v) && v.length <= MAX_MOVES && v.every((m) => typeof m === 'string' && MOVE_PATTERN.test(m))) ||
    'moves must be a list of coordinate moves such as e2e4 or e7e8q',
  search: (v) => SEARCHES.includes(v) || `search must be one of ${SEARCHES.join(', ')}`,
  wtime: (v) => isIntIn(v, 0, MAX_CLOCK_MS) || 'wtime must be milliseconds',
  btime: (v) => isIntIn(v, 0, MAX_CLOCK_MS) || 'btime must be milliseconds',
  winc: (v) => isIntIn(v, 0, MAX_INCREMENT_MS) || 'winc must be milliseconds',
  binc: (v) => isIntIn(v, 0, MAX_INCREMENT_MS) || 'binc must be milliseconds',
  elo: (v) => v === null || isIntIn(v, 1, MAX_ELO) || 'elo must be null (full strength) or a playing strength in Elo',
};

// The fields each message type carries, all of them required.
const SHAPES = {
  go: ['id', 'fen', 'moves', 'search', 'wtime', 'btime', 'winc', 'binc', 'elo'],
  analyse: ['id', 'fen', 'moves', 'search'],
  stop: [],
  newgame: [],
};

export const MESSAGE_TYPES = Object.keys(SHAPES);

// Parses one message text; answers { message } or { error }.
export function parseMessage(text) {
  let message;
  try {
    message = JSON.parse(text);
  } catch {
    return { error: 'message is not JSON' };
  }
  if (message === null || typeof message !== 'object' || Array.isArray(message)) {
    return { error: 'message must be a JSON object' };
  }
  const fields = SHAPES[message.type];
  if (typeof message.type !== 'string' || !Object.hasOwn(SHAPES, message.type)) {
    return { error: `unknown message type; known: ${MESSAGE_TYPES.join(', ')}` };
  }
  for (const key of Object.keys(message)) {
    if (key !== 'type' && !fields.includes(key)) return { error: `unexpected field "${key}" in ${message.type}` };
  }
  for (const key of fields) {
    if (!Object.hasOwn(message, key)) return { error: `missing field "${key}" in ${message.type}` };
    const verdict = checks[key](message[key]);
    if (verdict !== true) return { error: verdict };
  }
  if (Object.hasOwn(message, 'moves')) {
    const problem = checkPosition(message.fen, message.moves);
    if (problem) return { error: problem };
  }
  return { message };
}
