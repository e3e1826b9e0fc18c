// The PGN of a game: its headers, each move with the clock of the side that made it left after
// it ([%clk h:mm:ss], as lichess writes it), and a Termination header saying how it ended.

import { Chess, DEFAULT_POSITION } from 'chess.js';
import { moveObject } from './notation.js';

// 0:04:57 for 297 seconds; tenths are dropped, as the clock comment has whole seconds.
export function clockText(ms) {
  const seconds = Math.max(0, Math.floor(ms / 1000));
  const pad = (n) => String(n).padStart(2, '0');
  return `${Math.floor(seconds / 3600)}:${pad(Math.floor((seconds % 3600) / 60))}:${pad(seconds % 60)}`;
}

// `clocksAfter[i]`: the milliseconds left to the side that made move i, after it.
export function gamePgn({ startFen, moves, clocksAfter, headers }) {
  const game = new Chess(startFen ?? DEFAULT_POSITION);
  moves.forEach((move, i) => {
    game.move(moveObject(move));
    if (clocksAfter[i] !== undefined) game.setComment(`[%clk ${clockText(clocksAfter[i])}]`);
  });
  for (const [key, value] of Object.entries(headers)) game.setHeader(key, value);
  return game.pgn();
}
