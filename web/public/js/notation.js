// Move and score text: principal variations in SAN, scores from White's side, the PGN.

import { Chess, DEFAULT_POSITION } from 'chess.js';

// Coordinate move text (e7e8q) to chess.js's move object.
export function moveObject(text) {
  return { from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] };
}

// The game from `startFen` (null: the initial position) after the coordinate moves `moves`.
export function replay(startFen, moves) {
  const chess = new Chess(startFen ?? DEFAULT_POSITION);
  for (const move of moves) chess.move(moveObject(move));
  return chess;
}

// A principal variation in SAN from the position `fen`, numbered: "12... Nf6 13. Bd3".
// It stops at the first move that does not fit the position.
export function pvToSan(fen, pv) {
  const chess = new Chess(fen);
  const words = [];
  for (const move of pv) {
    const moveNumber = chess.moveNumber();
    const white = chess.turn() === 'w';
    let played;
    try {
      played = chess.move(moveObject(move));
    } catch {
      break;
    }
    if (white) words.push(`${moveNumber}.`);
    else if (!words.length) words.push(`${moveNumber}...`);
    words.push(played.san);
  }
  return words.join(' ');
}

// The engine's score (from the side to move) seen from White's side.
export function whiteScore(score, sideToMove) {
  const sign = sideToMove === 'w' ? 1 : -1;
  return score.mate !== undefined ? { mate: sign * score.mate } : { cp: sign * score.cp };
}

// "+0.35", "-1.20", "#4", "#-2" (White's view).
export function formatScore(score) {
  if (score.mate !== undefined) return `#${score.mate}`;
  const pawns = (score.cp / 100).toFixed(2);
  return score.cp > 0 ? `+${pawns}` : pawns;
}

// 1234567 -> "1.2 M"
export function formatCount(n) {
  if (n >= 1e6) return `${(n / 1e6).toFixed(1)} M`;
  if (n >= 1e3) return `${(n / 1e3).toFixed(0)} k`;
  return String(n);
}
