// The page: a game against Tarvik or an analysis of the board, with clocks, the move list, the
// engine's thinking and the evaluation graph.

import { Chess, DEFAULT_POSITION } from 'chess.js';
import { Chessboard, COLOR, INPUT_EVENT_TYPE } from 'cm-chessboard/src/Chessboard.js';
import { Markers, MARKER_TYPE } from 'cm-chessboard/src/extensions/markers/Markers.js';
import { PromotionDialog, PROMOTION_DIALOG_RESULT_TYPE } from 'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { Clocks, formatClock } from './clock.js';
import { Connection } from './connection.js';
import { drawGraph, graphValue } from './graph.js';
import { formatCount, formatScore, moveObject, pvToSan, replay, whiteScore } from './notation.js';
import { cannotMate } from './rules.js';
import { gamePgn } from './pgn.js';
import { offerLevels, offerSearches, setUpDialog } from './setup.js';
import { forgetGame, loadGame, saveGame } from './storage.js';
import { startProblem } from './start-check.js';

// Tarvik takes a draw when it thinks it is this far behind, or when the game is long and level.
const DRAW_ACCEPT_BEHIND_CP = -100;
const DRAW_ACCEPT_LEVEL_CP = 15;
const DRAW_ACCEPT_LEVEL_AFTER_PLIES = 60;

const $ = (id) => document.getElementById(id);

const state = {
  mode: 'play', // 'play', 'analyse' or 'over'
  chess: new Chess(),
  startFen: null, // null: the initial position
  userColour: 'w',
  minutes: 5,
  incrementMs: 3000,
  search: 'classic',
  searches: ['classic'],
  level: null, // the level chosen, and its Elo (null: full strength)
  elo: null,
  engineName: 'Tarvik',
  searchId: 0,
  thinking: false,
  bookMove: false, // the engine's answer to the running search came from its book
  lastScore: null, // the newest score of the engine, from its own side
  evals: [], // index: plies played; White's clipped score
  clockHistory: [], // clock times before each ply
  result: null, // { score: '1-0' | '0-1' | '1/2-1/2', reason }
  engineReady: false,
  game: null, // the game while the board is analysed, to return to
  premove: null, // { from, to }: the user's move queued while the engine thinks
  stopped: false, // the game lost its engine: kept for a reload, which goes on with it
  viewPly: null, // while browsing: the plies played in the position shown; null: the live one
  bottom: 'w', // the side shown at the bottom of the board
};

const board = new Chessboard($('board'), {
  position: DEFAULT_POSITION,
  assetsUrl: '/vendor/cm-chessboard/assets/',
  style: { cssClass: 'tarvik', pieces: { file: 'pieces/staunty.svg' }, animationDuration: 200 },
  extensions: [{ class: Markers }, { class: PromotionDialog }],
});

const clocks = new Clocks(renderClocks, onFlag);
const connection = new Connection({
  ready: onReady,
  info: onInfo,
  bestmove: onBestMove,
  error: (m) => showStatus(m.message, 'error'),
  ended: (m) => loseSession(m.message),
  closed: loseSession,
});

// For the console and the browser tests: the raw text channel to the server.
window.tarvik = { send: (text) => connection.send(String(text)), state };

// --- the game -------------------------------------------------------------------------------

const lanMoves = () => state.chess.history({ verbose: true }).map((m) => m.lan);
const turn = () => state.chess.turn();
const plies = () => state.chess.history().length;

// Starts a game once the engine is ready; answers null, or why there is no engine (then
// nothing changes).
async function newGame({ colour, minutes, incrementSeconds, search, fen, level, elo }) {
  const problem = await connection.connect();
  if (problem) return problem;
  stopEngine();
  connection.send({ type: 'newgame' });
  state.chess = new Chess(fen ?? DEFAULT_POSITION);
  state.startFen = fen;
  state.userColour = colour;
  state.minutes = minutes;
  state.incrementMs = Math.round(incrementSeconds * 1000);
  state.search = search;
  state.level = level;
  state.elo = elo;
  state.evals = [];
  state.clockHistory = [];
  state.result = null;
  state.lastScore = null;
  state.mode = 'play';
  clocks.reset(Math.round(minutes * 60000));
  state.game = null;
  state.viewPly = null;
  state.stopped = false;
  clearPremove();
  setBottom(colour);
  clearThinking();
  syncBoard();
  continuePlay();
  persist();
  return null;
}

// Goes on with a game kept from before a reload, once a fresh engine session is ready.
async function resumeGame(saved) {
  restoreGame({ ...saved, result: null, mode: 'play' });
  Object.assign(state, {
    userColour: saved.userColour,
    minutes: saved.minutes,
    incrementMs: saved.incrementMs,
    search: saved.search,
    level: Number.isInteger(saved.level) ? saved.level : null,
    elo: Number.isInteger(saved.elo) ? saved.elo : null,
    stopped: false,
  });
  setBottom(saved.bottom === 'b' ? 'b' : 'w');
  syncBoard();
  render();
  showStatus('Going on with the game: starting the engine…');
  if (!(await connection.connect())) {
    connection.send({ type: 'newgame' });
    continuePlay();
  }
}

// Keeps the game in the browser's storage while it is in progress, and forgets it after. A
// game stopped for want of an engine stays kept.
function persist() {
  if (state.stopped) return;
  const game = state.mode === 'analyse' ? state.game : gameSnapshot();
  if (game.mode !== 'play') {
    forgetGame();
    return;
  }
  const { userColour, minutes, incrementMs, search, level, elo, bottom } = state;
  saveGame({ ...game, userColour, minutes, incrementMs, search, level, elo, bottom });
}

// Starts the clock of the side to move and lets the engine move when it is its turn. Without
// an engine the clocks stay stopped.
function continuePlay() {
  if (endIfFinished()) return;
  if (!engineReady()) {
    clocks.stop();
    render();
    return;
  }
  clocks.start(turn());
  if (turn() !== state.userColour) askEngine();
  else if (state.premove) playPremove();
  else showStatus('Your move');
  render();
}

// Plays a move in the game; the board shows it with an animation unless the user has just made
// it there (then the board is brought up to date when the input ends).
function playMove(move, boardHasIt = false) {
  const side = turn();
  state.clockHistory.push(clocks.snapshot());
  const played = state.chess.move(move);
  if (state.mode === 'play') clocks.add(side, state.incrementMs);
  state.evals.length = plies() + 1;
  if (!boardHasIt) syncBoard(true);
  if (state.mode === 'play') persist();
  return played;
}

// --- premoves: one move queued during the engine's turn, played as soon as it has moved ---------

const mayPremove = () => state.mode === 'play' && state.engineReady && state.viewPly === null && turn() !== state.userColour;

function setPremove(from, to) {
  clearPremove();
  state.premove = { from, to };
  board.addMarker(MARKER_TYPE.framePrimary, from);
  board.addMarker(MARKER_TYPE.framePrimary, to);
  showStatus(`Premove ${from}-${to}: played when ${state.engineName} has moved (click an empty square to cancel).`);
}

function clearPremove() {
  state.premove = null;
  board.removeMarkers(MARKER_TYPE.framePrimary);
}

// Plays the queued move if it is legal now (a pawn reaching the last rank becomes a queen).
function playPremove() {
  const { from, to } = state.premove;
  clearPremove();
  const move = state.chess.moves({ verbose: true }).find((m) => m.from === from && m.to === to && (!m.promotion || m.promotion === 'q'));
  if (!move) {
    showStatus(`The premove ${from}-${to} is not legal now and is dropped. Your move.`);
    return;
  }
  onUserMove({ from, to, promotion: move.promotion });
}

// A press on a square without a piece of the user's cancels the premove.
function onBoardPointerDown(event) {
  if (!state.premove) return;
  const square = event.target.closest?.('[data-square]')?.dataset.square;
  const piece = square && state.chess.get(square);
  if (square && (!piece || piece.color !== state.userColour)) {
    clearPremove();
    showStatus(`${state.engineName} is thinking…`);
  }
}

function onUserMove(move, boardHasIt) {
  playMove(move, boardHasIt);
  if (state.mode === 'analyse') {
    analyse();
    render();
  } else continuePlay();
}

function askEngine() {
  if (!engineReady()) return;
  state.searchId += 1;
  state.thinking = true;
  state.bookMove = false;
  state.evalOfSearch = undefined;
  connection.send({
    type: 'go',
    id: state.searchId,
    fen: state.startFen,
    moves: lanMoves(),
    search: state.search,
    wtime: clocks.remaining('w'),
    btime: clocks.remaining('b'),
    winc: state.incrementMs,
    binc: state.incrementMs,
    elo: state.elo,
  });
  showStatus(`${state.engineName} is thinking…`);
  $('think-pv').textContent = '\u00a0';
}

function analyse() {
  stopEngine();
  if (state.chess.isGameOver()) {
    showStatus('The game is over in this position.');
    return;
  }
  connection.connect();
  if (!engineReady()) return;
  state.searchId += 1;
  state.thinking = true;
  state.bookMove = false;
  connection.send({ type: 'analyse', id: state.searchId, fen: state.startFen, moves: lanMoves(), search: state.search });
}

// Whether searches can be asked for; otherwise says why. A session that is still starting
// asks for the search itself once it is ready.
function engineReady() {
  if (connection.open && state.engineReady) return true;
  if (connection.socket) showStatus('Waiting for the engine…');
  else showStatus('No engine: press New game to start a fresh session.', 'error');
  return false;
}

// The session is gone (the server is full, stopped, or ended it): a game stops with its clocks
// and no result.
function loseSession(reason) {
  state.engineReady = false;
  state.thinking = false;
  $('engine-name').textContent = `${state.engineName}: no session`;
  if (state.mode === 'play') {
    clocks.stop();
    persist();
    state.stopped = true;
    state.mode = 'over';
    showStatus(`${reason} The game is stopped; press New game to go on with a fresh engine.`, 'error');
  } else showStatus(reason, 'error');
  render();
}

// Forgets the running search: its late answers carry an old id and are ignored.
function stopEngine() {
  if (state.thinking) connection.send({ type: 'stop' });
  state.thinking = false;
  state.searchId += 1;
}

function onBestMove({ id, move }) {
  if (id !== state.searchId) return;
  state.thinking = false;
  if (state.mode !== 'play' || turn() === state.userColour) return;
  let played;
  try {
    played = playMove(moveObject(move));
  } catch {
    showStatus(`${state.engineName} sent an illegal move: ${move}`, 'error');
    return;
  }
  if (state.evalOfSearch !== undefined) state.evals[plies()] = state.evalOfSearch;
  state.evalOfSearch = undefined;
  if (state.bookMove) $('think-pv').textContent = `${played.san} from the opening book`;
  continuePlay();
}

function onInfo(info) {
  if (info.id !== state.searchId) return;
  if (info.string === 'book move') state.bookMove = true;
  // A book move has no score worth drawing.
  if (!info.score || state.bookMove) return;
  const fen = state.chess.fen();
  const score = whiteScore(info.score, turn());
  state.lastScore = info.score;
  // In a game the score belongs to the move the engine is about to make; in analysis to the
  // position on the board.
  const ply = state.mode === 'play' ? plies() + 1 : plies();
  state.evalOfSearch = graphValue(score);
  state.evals[ply] = state.evalOfSearch;
  $('think-score').textContent = formatScore(score);
  const sign = Math.sign(score.mate ?? score.cp);
  $('think-score').className = `score ${sign > 0 ? 'plus' : sign < 0 ? 'minus' : ''}`;
  $('think-depth').textContent = info.depth ?? '–';
  $('think-nps').textContent = info.nps !== undefined ? formatCount(info.nps) : '–';
  $('think-nodes').textContent = info.nodes !== undefined ? formatCount(info.nodes) : '–';
  $('think-pv').textContent = info.pv?.length ? pvToSan(fen, info.pv) : '\u00a0';
  renderGraph();
}

function clearThinking() {
  $('think-score').textContent = '0.00';
  $('think-score').className = 'score';
  for (const id of ['think-depth', 'think-nps', 'think-nodes']) $(id).textContent = '–';
  $('think-pv').textContent = '\u00a0';
}

// Ends the game when the position decides it; answers whether it did.
function endIfFinished() {
  const chess = state.chess;
  let result = null;
  const winner = turn() === 'w' ? '0-1' : '1-0';
  if (chess.isCheckmate()) result = { score: winner, reason: 'checkmate' };
  else if (chess.isStalemate()) result = { score: '1/2-1/2', reason: 'stalemate' };
  else if (chess.isInsufficientMaterial()) result = { score: '1/2-1/2', reason: 'insufficient material' };
  else if (chess.isThreefoldRepetition()) result = { score: '1/2-1/2', reason: 'threefold repetition' };
  else if (chess.isDrawByFiftyMoves()) result = { score: '1/2-1/2', reason: 'fifty-move rule' };
  if (!result) return false;
  finish(result);
  return true;
}

function finish(result) {
  stopEngine();
  clearPremove();
  clocks.stop();
  state.result = result;
  state.mode = 'over';
  forgetGame();
  showStatus(resultText(result));
  render();
}

function resultText({ score, reason }) {
  if (score === '1/2-1/2') return `Draw: ${reason}.`;
  const userWon = (score === '1-0') === (state.userColour === 'w');
  return `${userWon ? 'You win' : `${state.engineName} wins`}: ${reason}.`;
}

// Losing on time is a draw when the other side cannot mate by any series of legal moves.
function onFlag(side) {
  if (state.mode !== 'play') return;
  const who = side === state.userColour ? 'you' : state.engineName;
  const other = side === state.userColour ? state.engineName : 'you';
  if (cannotMate(state.chess, side === 'w' ? 'b' : 'w')) {
    finish({ score: '1/2-1/2', reason: `${who} ran out of time, and ${other} cannot mate`, termination: 'time forfeit' });
  } else finish({ score: side === 'w' ? '0-1' : '1-0', reason: `${who} ran out of time`, termination: 'time forfeit' });
}

// Takes back the engine's reply and the user's move (or, while the engine thinks, the user's
// move), so that it is the user's turn in the position before.
function takeBack() {
  if (state.mode === 'analyse') {
    if (!plies()) return;
    undoPly();
    analyse();
    render();
    return;
  }
  if (!plies()) return;
  stopEngine();
  clearPremove();
  do undoPly();
  while (plies() && turn() !== state.userColour);
  state.result = null;
  state.mode = 'play';
  state.viewPly = null;
  clearThinking();
  continuePlay();
  persist();
}

function undoPly() {
  state.chess.undo();
  clocks.restore(state.clockHistory.pop());
  state.evals.length = plies() + 1;
  syncBoard();
}

function offerDraw() {
  if (state.mode !== 'play') return;
  const score = state.lastScore;
  const cp = score ? (score.mate !== undefined ? Math.sign(score.mate) * 100000 : score.cp) : 0;
  // The stored score is from the side the engine searched for, which is the engine's side.
  const accepts = cp <= DRAW_ACCEPT_BEHIND_CP || (plies() >= DRAW_ACCEPT_LEVEL_AFTER_PLIES && Math.abs(cp) <= DRAW_ACCEPT_LEVEL_CP);
  if (accepts) finish({ score: '1/2-1/2', reason: 'agreed' });
  else showStatus(`${state.engineName} declines the draw.`);
}

function resign() {
  if (state.mode !== 'play') return;
  finish({ score: state.userColour === 'w' ? '0-1' : '1-0', reason: 'you resigned' });
}

// The game as it stands, kept while the board is analysed.
function gameSnapshot() {
  return {
    startFen: state.startFen,
    moves: lanMoves(),
    clockHistory: [...state.clockHistory],
    evals: [...state.evals],
    result: state.result,
    mode: state.mode,
    clocks: clocks.snapshot(),
  };
}

function restoreGame(game) {
  state.startFen = game.startFen;
  state.chess = replay(game.startFen, game.moves);
  state.clockHistory = game.clockHistory;
  state.evals = game.evals;
  state.result = game.result;
  state.mode = game.mode;
  clocks.restore(game.clocks);
}

function enterAnalysis() {
  stopEngine();
  clearPremove();
  state.viewPly = null;
  clocks.stop();
  state.game ??= gameSnapshot();
  state.mode = 'analyse';
  state.lastScore = null;
  showStatus('Analysis: move pieces of either side; the engine analyses the board.');
  clearThinking();
}

// Analysis ends where the game stood before it: its moves, clocks and result.
function toggleAnalysis() {
  if (state.mode !== 'analyse') {
    enterAnalysis();
    analyse();
  } else {
    stopEngine();
    state.lastScore = null;
    restoreGame(state.game);
    state.game = null;
    state.viewPly = null;
    clearThinking();
    if (state.mode === 'play') continuePlay();
    else showStatus(state.result ? resultText(state.result) : 'Press New game to start a game.');
  }
  syncBoard();
  render();
}

function analysePosition(fen) {
  const problem = startProblem(fen, { forGame: false });
  if (problem) {
    showStatus(problem, 'error');
    return;
  }
  enterAnalysis();
  state.chess = new Chess(fen);
  state.startFen = fen === DEFAULT_POSITION ? null : fen;
  state.evals = [];
  state.clockHistory = [];
  syncBoard();
  showStatus('Analysis of the position set up.');
  analyse();
  render();
}

// --- the board ------------------------------------------------------------------------------

function userMayMove() {
  if (state.viewPly !== null) return false;
  if (state.mode === 'analyse') return !state.chess.isGameOver();
  return state.mode === 'play' && state.engineReady && turn() === state.userColour;
}

function onBoardInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      // While the engine thinks the user may pick up a piece of theirs: a premove, or a move that
      // the engine's reply has made possible by the time it is dropped.
      if (mayPremove()) return state.chess.get(event.squareFrom)?.color === state.userColour;
      if (!userMayMove()) return false;
      const moves = state.chess.moves({ square: event.squareFrom, verbose: true });
      for (const move of moves) board.addMarker(MARKER_TYPE.dot, move.to);
      return moves.length > 0;
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      if (mayPremove()) {
        if (event.squareFrom !== event.squareTo) setPremove(event.squareFrom, event.squareTo);
        return false;
      }
      if (!userMayMove()) return false;
      const move = state.chess.moves({ square: event.squareFrom, verbose: true }).find((m) => m.to === event.squareTo);
      if (!move) return false;
      if (move.promotion) {
        board.showPromotionDialog(event.squareTo, move.color, (result) => {
          if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
            onUserMove({ from: move.from, to: move.to, promotion: result.piece.charAt(1) });
          } else syncBoard();
        });
        return true;
      }
      onUserMove({ from: move.from, to: move.to }, true);
      return true;
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
      board.removeMarkers(MARKER_TYPE.dot);
      return true;
    case INPUT_EVENT_TYPE.moveInputFinished:
      board.removeMarkers(MARKER_TYPE.dot);
      // Castling, en passant and promotion change more than the board moved by itself.
      if (event.legalMove && !board.isPromotionDialogShown()) syncBoard();
      return true;
  }
  return true;
}

// A move typed in SAN or coordinates, for play without a mouse.
function onTypedMove(event) {
  event.preventDefault();
  const input = $('move-input');
  const text = input.value.trim();
  if (!text) return;
  if (!userMayMove()) {
    showStatus('It is not your move.', 'error');
    return;
  }
  const legal = state.chess.moves({ verbose: true });
  const move = legal.find((m) => m.san.replace(/[+#]/g, '') === text.replace(/[+#!?]/g, '') || m.lan === text.toLowerCase());
  if (!move) {
    showStatus(`Not a legal move here: ${text}`, 'error');
    return;
  }
  input.value = '';
  onUserMove({ from: move.from, to: move.to, promotion: move.promotion });
}

// The position after the first `ply` moves of the game.
function positionAt(ply) {
  return replay(state.startFen, lanMoves().slice(0, ply));
}

// Shows the game's position (or the one browsed to), with the last move and a king in check
// marked.
function syncBoard(animated = false) {
  const shown = state.viewPly === null ? state.chess : positionAt(state.viewPly);
  const last = shown.history({ verbose: true }).at(-1);
  board.setPosition(shown.fen(), animated && state.viewPly === null);
  board.removeMarkers(MARKER_TYPE.square);
  board.removeMarkers(MARKER_TYPE.circleDanger);
  if (last) {
    board.addMarker(MARKER_TYPE.square, last.from);
    board.addMarker(MARKER_TYPE.square, last.to);
  }
  if (shown.inCheck()) {
    const king = shown.findPiece({ type: 'k', color: shown.turn() })[0];
    if (king) board.addMarker(MARKER_TYPE.circleDanger, king);
  }
}

// --- browsing: any earlier position, while the game goes on -------------------------------------

// Shows the position after `ply` moves; the live position at the last ply or beyond.
function browseTo(ply) {
  const last = plies();
  const next = ply >= last ? null : Math.max(0, ply);
  if (next === state.viewPly) return;
  state.viewPly = next;
  syncBoard();
  render();
}

const BROWSE_KEYS = {
  ArrowLeft: () => (state.viewPly ?? plies()) - 1,
  ArrowRight: () => (state.viewPly ?? plies()) + 1,
  Home: () => 0,
  End: () => plies(),
};

function onKey(event) {
  // Escape hands the keys from the move box back to browsing.
  if (event.key === 'Escape' && event.target === $('move-input')) event.target.blur();
  const typing = ['INPUT', 'SELECT', 'TEXTAREA'].includes(event.target.tagName);
  const key = BROWSE_KEYS[event.key];
  if (!key || typing || $('setup').open) return;
  event.preventDefault();
  browseTo(key());
}

function onMoveListClick(event) {
  const ply = event.target.closest('.san[data-ply]')?.dataset.ply;
  if (ply !== undefined) browseTo(Number(ply));
}

// --- rendering ------------------------------------------------------------------------------

function renderClocks() {
  const bottom = state.bottom;
  for (const [where, side] of [['bottom', bottom], ['top', bottom === 'w' ? 'b' : 'w']]) {
    const clock = $(`clock-${where}`);
    const ms = clocks.remaining(side);
    clock.textContent = formatClock(ms);
    clock.classList.toggle('running', clocks.running === side);
    clock.classList.toggle('low', ms < 20000 && state.mode === 'play');
    clock.dataset.side = side;
    const who = side === state.userColour ? 'You' : `${state.engineName}, ${engineStrength()}`;
    $(`player-${where}`).querySelector('.player-name').textContent = `${side === 'w' ? '○' : '●'} ${who}`;
  }
}

function renderMoves() {
  const list = $('moves');
  const history = state.chess.history({ verbose: true });
  const firstBlack = history.length && history[0].color === 'b';
  const startNumber = new Chess(state.startFen ?? DEFAULT_POSITION).moveNumber();
  list.replaceChildren();
  let row = null;
  history.forEach((move, index) => {
    if (move.color === 'w' || !row) {
      row = document.createElement('li');
      const number = document.createElement('span');
      number.className = 'move-number';
      number.textContent = `${startNumber + Math.floor((index + (firstBlack ? 1 : 0)) / 2)}.`;
      row.append(number);
      if (move.color === 'b') row.append(Object.assign(document.createElement('span'), { className: 'san', textContent: '…' }));
      list.append(row);
    }
    const san = document.createElement('span');
    san.className = `san${index === history.length - 1 ? ' last' : ''}${index + 1 === state.viewPly ? ' viewed' : ''}`;
    san.dataset.ply = index + 1;
    san.textContent = move.san;
    row.append(san);
  });
  list.dataset.plies = history.length;
  $('result').textContent = state.result ? `${state.result.score} (${state.result.reason})` : '';
  // The list follows its last row and the result line under it, unless a move is browsed.
  if (state.viewPly === null) list.parentElement.scrollTop = list.parentElement.scrollHeight;
  else list.querySelector('.viewed')?.scrollIntoView({ block: 'nearest' });
}

function renderGraph() {
  drawGraph($('graph'), state.evals, plies());
}

function render() {
  renderClocks();
  renderMoves();
  renderGraph();
  $('fen').value = state.chess.fen();
  $('mode').textContent = state.mode === 'analyse' ? `Analysis: ${turn() === 'w' ? 'White' : 'Black'} to move` : 'Game';
  $('mode').classList.toggle('analysis', state.mode === 'analyse');
  $('analyse').textContent = state.mode === 'analyse' ? 'Back to game' : 'Analyse';
  $('draw').disabled = state.mode !== 'play';
  $('resign').disabled = state.mode !== 'play';
  $('take-back').disabled = plies() === 0;
  document.body.dataset.mode = state.mode;
  document.body.dataset.browsing = state.viewPly === null ? '' : 'past';
  $('browse-note').hidden = state.viewPly === null;
  $('browse-note').textContent = `An earlier position (ply ${state.viewPly ?? 0} of ${plies()}): → or End returns to the game.`;
  document.body.dataset.turn = userMayMove() ? 'user' : 'engine';
}

function showStatus(text, kind = '') {
  const status = $('status');
  status.textContent = text;
  status.className = `status ${kind}`;
}

// --- PGN --------------------------------------------------------------------------------------

// The game's PGN; in analysis, that of the game analysed.
function pgn() {
  const game = state.mode === 'analyse' ? state.game : gameSnapshot();
  const colours = new Chess(game.startFen ?? DEFAULT_POSITION).turn() === 'w' ? ['w', 'b'] : ['b', 'w'];
  const clocksAfter = game.moves.map((_, i) => game.clockHistory[i] && game.clockHistory[i][colours[i % 2]] + state.incrementMs);
  const engine = `${state.engineName} (${engineStrength()})`;
  const headers = {
    Event: 'Tarvik web game',
    Site: location.host,
    Date: new Date().toISOString().slice(0, 10).replaceAll('-', '.'),
    White: state.userColour === 'w' ? 'You' : engine,
    Black: state.userColour === 'b' ? 'You' : engine,
    Result: game.result?.score ?? '*',
    TimeControl: `${Math.round(state.minutes * 60)}+${state.incrementMs / 1000}`,
    Termination: game.result ? (game.result.termination ?? 'normal') : 'unterminated',
  };
  return gamePgn({ startFen: game.startFen, moves: game.moves, clocksAfter, headers });
}

async function copyPgn() {
  const text = pgn();
  try {
    await navigator.clipboard.writeText(text);
    showStatus('PGN copied to the clipboard.');
  } catch {
    window.prompt('The clipboard is not available; copy the PGN from here:', text);
  }
}

function downloadPgn() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([pgn() + '\n'], { type: 'application/x-chess-pgn' }));
  link.download = `tarvik-${new Date().toISOString().slice(0, 19).replaceAll(':', '-')}.pgn`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// --- the engine session -------------------------------------------------------------------------

// "level 4, 1700 Elo", or the search at full strength.
function engineStrength() {
  if (state.elo === null || state.level === null) return `${state.search}, full strength`;
  return `level ${state.level}, ${state.elo} Elo`;
}

function showEngine({ engine, searches, elo }) {
  state.engineName = engine.split(' ')[0];
  state.searches = searches;
  $('engine-name').textContent = engine;
  offerSearches(searches);
  offerLevels(elo ?? null);
  if (!searches.includes(state.search)) state.search = searches[0];
}

function onReady(identity) {
  state.engineReady = true;
  showEngine(identity);
  render();
  if (state.mode === 'analyse') analyse();
  else if (state.mode === 'play' && !state.thinking) continuePlay();
}

// --- start ----------------------------------------------------------------------------------

function setBottom(side) {
  state.bottom = side;
  board.setOrientation(side === 'w' ? COLOR.white : COLOR.black);
  renderClocks();
}

const flip = () => setBottom(state.bottom === 'w' ? 'b' : 'w');

$('new-game').addEventListener('click', () => $('setup').showModal());
$('take-back').addEventListener('click', takeBack);
$('flip').addEventListener('click', flip);
$('draw').addEventListener('click', offerDraw);
$('resign').addEventListener('click', resign);
$('analyse').addEventListener('click', toggleAnalysis);
$('load-fen').addEventListener('click', () => analysePosition($('fen').value.trim().replace(/\s+/g, ' ')));
$('copy-pgn').addEventListener('click', copyPgn);
$('download-pgn').addEventListener('click', downloadPgn);
$('move-form').addEventListener('submit', onTypedMove);
$('moves').addEventListener('click', onMoveListClick);
document.addEventListener('keydown', onKey);
// A game in progress survives a reload; closing the tab asks first.
addEventListener('pagehide', persist);
addEventListener('beforeunload', (event) => {
  if (state.mode === 'play' && plies() > 0) event.preventDefault();
});
setUpDialog(newGame);
board.enableMoveInput(onBoardInput);
$('board').addEventListener('pointerdown', onBoardPointerDown);
state.mode = 'over';
clocks.reset(state.minutes * 60000);
render();
const saved = loadGame();
if (saved) resumeGame(saved);
else {
  showStatus('Press New game to start a game, or Analyse to study a position.');
  $('setup').showModal();
}
// The engine's name and searches, without a session: one starts with the first game or analysis.
fetch('/engine')
  .then((response) => response.json())
  .then((info) => (info.error ? showStatus(info.error, 'error') : showEngine(info)))
  .catch(() => showStatus('The server cannot be reached.', 'error'));
