// Strict check of a FEN record before a game starts from it or it reaches the engine: six
// fields, a board of exactly 8 x 8 squares, one king a side, no pawn on the first or last rank,
// castling rights that match the kings and rooks, an en-passant square that a pawn really just
// passed, sane counters. Shared by the server and the page, so that both give the same reason.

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

function piecesProblem(board) {
  const isWhite = (p) => p === p.toUpperCase();
  if (countOf(board, (p) => p === 'K') !== 1 || countOf(board, (p) => p === 'k') !== 1) return 'each side needs exactly one king';
  if (countOf(board, isWhite) > MAX_PIECES_A_SIDE || countOf(board, (p) => !isWhite(p)) > MAX_PIECES_A_SIDE) {
    return `a side has more than ${MAX_PIECES_A_SIDE} pieces`;
  }
  if (countOf(board, (p) => p === 'P') > MAX_PAWNS_A_SIDE || countOf(board, (p) => p === 'p') > MAX_PAWNS_A_SIDE) {
    return `a side has more than ${MAX_PAWNS_A_SIDE} pawns`;
  }
  for (const [square, piece] of board) {
    if ((piece === 'p' || piece === 'P') && (square[1] === '1' || square[1] === '8')) return `a pawn stands on ${square}`;
  }
  return null;
}

function castlingProblem(board, field) {
  if (field === '-') return null;
  if (!/^K?Q?k?q?$/.test(field) || field.length === 0) return 'castling rights must be - or some of KQkq in that order';
  for (const right of field) {
    const [kingSquare, rookSquare, king, rook] = CASTLING[right];
    if (board.get(kingSquare) !== king || board.get(rookSquare) !== rook) {
      return `castling right ${right} needs the king on ${kingSquare} and a rook on ${rookSquare}`;
    }
  }
  return null;
}

// The square must lie behind a pawn of the side that just moved, with both it and the square
// the pawn came from empty.
function enPassantProblem(board, field, side) {
  if (field === '-') return null;
  const match = /^([a-h])([36])$/.exec(field);
  const pawnRank = side === 'w' ? '5' : '4';
  const fromRank = side === 'w' ? '7' : '2';
  const pawn = side === 'w' ? 'p' : 'P';
  const sane =
    match &&
    (side === 'w') === (match[2] === '6') &&
    board.get(match[1] + pawnRank) === pawn &&
    !board.has(field) &&
    !board.has(match[1] + fromRank);
  return sane ? null : `no pawn has just passed the en-passant square ${field}`;
}

function counterIsSane(text, min, max) {
  if (!/^(0|[1-9][0-9]*)$/.test(text)) return false;
  const n = Number(text);
  return n >= min && n <= max;
}

// Null when `fen` is a well-formed record of a position the engine can set up; otherwise what
// is wrong with it, in words a player understands.
export function fenProblem(fen) {
  if (typeof fen !== 'string' || fen.length > MAX_FEN_LENGTH) return `a FEN has at most ${MAX_FEN_LENGTH} characters`;
  const fields = fen.split(' ');
  if (fields.length !== 6) return 'a FEN has six fields separated by single spaces';
  const [placement, side, castling, enPassant, halfmoves, fullmoves] = fields;
  const board = readPlacement(placement);
  if (!board) return 'the board must have 8 ranks of 8 squares, with pieces from pnbrqkPNBRQK';
  const problem = piecesProblem(board);
  if (problem) return problem;
  if (side !== 'w' && side !== 'b') return 'the side to move must be w or b';
  return (
    castlingProblem(board, castling) ??
    enPassantProblem(board, enPassant, side) ??
    (counterIsSane(halfmoves, 0, MAX_HALFMOVE_CLOCK) ? null : `the halfmove clock must be a number from 0 to ${MAX_HALFMOVE_CLOCK}`) ??
    (counterIsSane(fullmoves, 1, MAX_FULLMOVE_NUMBER) ? null : `the move number must be a number from 1 to ${MAX_FULLMOVE_NUMBER}`)
  );
}
