// Rules of the game that chess.js leaves to the page.

const SQUARE_COLOUR = (square) => (square.charCodeAt(0) + Number(square[1])) % 2;

// Whether `side` cannot checkmate by any series of legal moves, however the other side plays:
// a lone king; a lone minor piece against a lone king; or nothing but bishops on squares of one
// colour on the whole board. A knight or bishop against more than a king can still mate.
export function cannotMate(chess, side) {
  const mine = [];
  const theirs = [];
  for (const row of chess.board()) {
    for (const piece of row) {
      if (piece && piece.type !== 'k') (piece.color === side ? mine : theirs).push(piece);
    }
  }
  if (mine.length === 0) return true;
  if (mine.length === 1 && 'nb'.includes(mine[0].type) && theirs.length === 0) return true;
  const all = [...mine, ...theirs];
  return all.every((p) => p.type === 'b' && SQUARE_COLOUR(p.square) === SQUARE_COLOUR(all[0].square));
}
