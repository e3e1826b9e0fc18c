// Whether a FEN can start a game or an analysis, with the same reasons the server gives, so
// that a position the server would refuse never starts a game with the clocks running.

import { Chess } from 'chess.js';
import { fenProblem } from '/shared/fen.js';
import { checkPosition } from '/shared/position.js';

// Null when a game can start from the FEN; otherwise why not, as a sentence.
export function startProblem(fen, { forGame }) {
  const problem = fenProblem(fen) ?? checkPosition(fen, []);
  if (problem) return `Not a valid position: ${problem}.`;
  if (forGame && new Chess(fen).isGameOver()) return 'The game is already over in this position.';
  return null;
}
