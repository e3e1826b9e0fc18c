// Reads the UCI lines the engine sends and builds the commands sent to it.

import { MOVE_PATTERN } from './messages.js';

const INT_FIELDS = ['depth', 'seldepth', 'time', 'nodes', 'nps'];

// `option name NAME type TYPE ... var V ...` -> { name, vars }, or null for other lines.
export function parseOption(line) {
  const match = /^option name (.+?) type (\S+)(.*)$/.exec(line);
  if (!match) return null;
  const vars = [...match[3].matchAll(/ var (\S+)/g)].map((m) => m[1]);
  return { name: match[1], type: match[2], vars };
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
