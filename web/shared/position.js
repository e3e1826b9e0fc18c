// Replays a start position and its moves before they go to the engine, so that the engine is
// never asked to search anything but the position the page shows. The page checks a start
// position with it before a game, the server every position it passes on.

import { Chess, DEFAULT_POSITION } from 'chess.js';

// The same placement with the other side to move and no en-passant square.
function withOtherSideToMove(fen) {
  const fields = fen.split(' ');
  fields[1] = fields[1] === 'w' ? 'b' : 'w';
  fields[3] = '-';
  return fields.join(' ');
}

// Answers null when the moves are legal from the start (null: the initial position), or the
// reason they are not.
export function checkPosition(fen, moves) {
  let chess;
  try {
    if (fen !== null && new Chess(withOtherSideToMove(fen)).inCheck()) return 'the side not to move is in check';
    chess = new Chess(fen ?? DEFAULT_POSITION);
  } catch {
    return 'fen is not a playable position';
  }
  for (const move of moves) {
    let played;
    try {
      played = chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
    } catch {
      return `illegal move ${move}`;
    }
    if (move.length === 5 && !played.promotion) return `illegal move ${move}`;
  }
  return null;
}
