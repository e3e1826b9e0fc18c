// Reads the UCI lines the engine sends and builds the commands sent to it.

import { MOVE_PATTERN, SEARCHES } from './messages.js';

// How long the engine may take to answer `uci` with `uciok`.
export const UCI_TIMEOUT_MS = 10000;
// The UCI option that chooses the search, and the search every engine has.
export const SEARCH_OPTION = 'Search';
export const DEFAULT_SEARCH = 'classic';
// The UCI options of a limited playing strength.
export const LIMIT_STRENGTH_OPTION = 'UCI_LimitStrength';
export const ELO_OPTION = 'UCI_Elo';

const INT_FIELDS = ['depth', 'seldepth', 'time', 'nodes', 'nps'];

// `option name NAME type TYPE ... var V ...` -> { name, vars }, or null for other lines.
export function parseOption(line) {
  const match = /^option name (.+?) type (\S+)(.*)$/.exec(line);
  if (!match) return null;
  const vars = [...match[3].matchAll(/ var (\S+)/g)].map((m) => m[1]);
  return { name: match[1], type: match[2], vars };
}

// What the engine's answer to `uci` tells about it, gathered line by line with readIdentity.
export function newIdentity() {
  return { engine: 'engine', searchOption: null, defaultSearch: DEFAULT_SEARCH, elo: null, limitStrength: false };
}

export function readIdentity(identity, line) {
  if (line.startsWith('id name ')) identity.engine = line.slice('id name '.length);
  const option = parseOption(line);
  if (option && option.name === SEARCH_OPTION) {
    identity.searchOption = option;
    const defaultMatch = / default (\S+)/.exec(line);
    if (defaultMatch) identity.defaultSearch = defaultMatch[1];
  }
  if (option && option.name === LIMIT_STRENGTH_OPTION) identity.limitStrength = true;
  const elo = option && option.name === ELO_OPTION && / min (\d+) max (\d+)/.exec(line);
  if (elo) identity.elo = { min: Number(elo[1]), max: Number(elo[2]) };
}

// The Elo range the engine can play at, or null when it has no strength options.
export function strengthRange(identity) {
  return identity.limitStrength ? identity.elo : null;
}

// The searches the page may ask for: those of the engine's Search option that the server knows.
export function offeredSearches(identity) {
  const offered = identity.searchOption ? identity.searchOption.vars : [DEFAULT_SEARCH];
  return offered.filter((s) => SEARCHES.includes(s));
}

// `info ...` -> { depth, score: { cp } | { mate }, time, nodes, nps, pv } with what it has.
export function parseInfo(line) {
  const words = line.split(' ').filter(Boolean);
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (INT_FIELDS.includes(word) && /^-?\d+$/.test(words[i + 1] ?? '')) {
      info[word] = Number(words[++i]);
    } else if (word === 'score' && (words[i + 1] === 'cp' || words[i + 1] === 'mate')) {
      const value = words[i + 2];
      if (!/^-?\d+$/.test(value ?? '')) return null;
      info.score = { [words[i + 1]]: Number(value) };
      i += 2;
    } else if (word === 'pv') {
      info.pv = words.slice(i + 1).filter((m) => MOVE_PATTERN.test(m));
      break;
    } else if (word === 'string') {
      return { string: words.slice(i + 1).join(' ') };
    }
  }
  return info;
}

// The `position` command for a start (a FEN, or null for the initial position) and moves.
export function positionCommand(fen, moves) {
  const start = fen === null ? 'startpos' : `fen ${fen}`;
  return moves.length ? `position ${start} moves ${moves.join(' ')}` : `position ${start}`;
}

// The `go` command of a game under a clock.
export function goCommand({ wtime, btime, winc, binc }) {
  return `go wtime ${wtime} btime ${btime} winc ${winc} binc ${binc}`;
}
