// Strict check of a FEN record before it may reach the engine: six fields, a board of exactly
// 8 x 8 squares, one king a side, no pawn on the first or last rank, castling rights that match
// the kings and rooks, an en-passant square that a pawn really just passed, sane counters.

const PIECES = 'pnbrqkPNBRQK';
const MAX_PIECES_A_SIDE = 16;
const MAX_PAWNS_A_SIDE = 8;
const MAX_HALFMOVE_CLOCK = 9999;
const MAX_FULLMOVE_NUMBER = 9999;
const MAX_FEN_LENGTH = 100;

// Where a castling right needs the king and the rook: [king square, rook square, piece letters].
const CASTLING = {
  K: ['e1', 'h1', 'K', 'R'],
  Q: ['e1', 'a1', 'K', 'R'],
  k: ['e8', 'h8', 'k', 'r'],
  q: ['e8', 'a8', 'k', 'r'],
};

// Reads the placement field into a map from square name to piece letter, or null.
function readPlacement(field) {
  const ranks = field.split('/');
  if (ranks.length !== 8) return null;
  const board = new Map();
  for (let r = 0; r < 8; r++) {
    const rank = 8 - r;
    let file = 0;
    let lastWasDigit = false;
    for (const ch of ranks[r]) {
      if (ch >= '1' && ch <= '8') {
        if (lastWasDigit) return null;
        file += Number(ch);
        lastWasDigit = true;
      } else if (PIECES.includes(ch)) {
        if (file >= 8) return null;
        board.set('abcdefgh'[file] + rank, ch);
        file += 1;
        lastWasDigit = false;
      } else {
        return null;
      }
    }
    if (file !== 8) return null;
  }
  return board;
}

function countOf(board, test) {
  let n = 0;
  for (const piece of board.values()) if (test(piece)) n++;
  return n;
}

function piecesAreSane(board) {
  const isWhite = (p) => p === p.toUpperCase();
  if (countOf(board, (p) => p === 'K') !== 1 || countOf(board, (p) => p === 'k') !== 1) return false;
  if (countOf(board, isWhite) > MAX_PIECES_A_SIDE) return false;
  if (countOf(board, (p) => !isWhite(p)) > MAX_PIECES_A_SIDE) return false;
  if (countOf(board, (p) => p === 'P') > MAX_PAWNS_A_SIDE) return false;
  if (countOf(board, (p) => p === 'p') > MAX_PAWNS_A_SIDE) return false;
  for (const [square, piece] of board) {
    if ((piece === 'p' || piece === 'P') && (square[1] === '1' || square[1] === '8')) return false;
  }
  return true;
}

function castlingIsSane(board, field) {
  if (field === '-') return true;
  if (!/^K?Q?k?q?$/.test(field) || field.length === 0) return false;
  for (const right of field) {
    const [kingSquare, rookSquare, king, rook] = CASTLING[right];
    if (board.get(kingSquare) !== king || board.get(rookSquare) !== rook) return false;
  }
  return true;
}

// The square must lie behind a pawn of the side that just moved, with both it and the square
// the pawn came from empty.
function enPassantIsSane(board, field, side) {
  if (field === '-') return true;
  const match = /^([a-h])([36])$/.exec(field);
  if (!match) return false;
  const [, file, rank] = match;
  if ((side === 'w') !== (rank === '6')) return false;
  const pawnRank = side === 'w' ? '5' : '4';
  const fromRank = side === 'w' ? '7' : '2';
  const pawn = side === 'w' ? 'p' : 'P';
  return board.get(file + pawnRank) === pawn && !board.has(field) && !board.has(file + fromRank);
}

function counterIsSane(text, min, max) {
  if (!/^(0|[1-9][0-9]*)$/.test(text)) return false;
  const n = Number(text);
  return n >= min && n <= max;
}

// True when `fen` is a well-formed record of a position the engine can set up.
export function isStrictFen(fen) {
  if (typeof fen !== 'string' || fen.length > MAX_FEN_LENGTH) return false;
  const fields = fen.split(' ');
  if (fields.length !== 6) return false;
  const [placement, side, castling, enPassant, halfmoves, fullmoves] = fields;
  const board = readPlacement(placement);
  if (!board || !piecesAreSane(board)) return false;
  if (side !== 'w' && side !== 'b') return false;
  return (
    castlingIsSane(board, castling) &&
    enPassantIsSane(board, enPassant, side) &&
    counterIsSane(halfmoves, 0, MAX_HALFMOVE_CLOCK) &&
    counterIsSane(fullmoves, 1, MAX_FULLMOVE_NUMBER)
  );
}
