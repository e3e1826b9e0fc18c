// One browser session: its own engine process, the page's messages checked and turned into
// UCI commands, the engine's answers passed back as JSON.

import { startEngine } from './engine.js';
import { parseMessage } from './messages.js';
import { ELO_OPTION, LIMIT_STRENGTH_OPTION, SEARCH_OPTION, UCI_TIMEOUT_MS, goCommand, newIdentity, offeredSearches, parseInfo, positionCommand, readIdentity, strengthRange } from './uci.js';

export function startSession(socket, { enginePath, engineCwd, idleMs, onEnd }) {
  let ended = false;
  let ready = false;
  const identity = newIdentity();
  let currentSearch = null;
  let currentElo = null; // the strength set in the engine, null: full
  // Ids of the searches started and not yet answered with `bestmove`, oldest first.
  const pending = [];
  // Whether the newest search has been asked to stop already.
  let stopSent = false;
  let idleTimer = null;

  const sendToPage = (message) => {
    if (socket.readyState === socket.OPEN) socket.send(JSON.stringify(message));
  };

  const end = (reason) => {
    if (ended) return;
    ended = true;
    clearTimeout(idleTimer);
    clearTimeout(uciTimer);
    if (reason) sendToPage({ type: 'ended', message: reason });
    engine.quit();
    socket.close();
    onEnd();
  };

  const touch = () => {
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => end('The session was idle for too long and has ended.'), idleMs);
  };

  const searches = () => offeredSearches(identity);

  const onEngineLine = (line) => {
    if (ended) return;
    if (!ready) {
      readIdentity(identity, line);
      if (line === 'uciok') {
        ready = true;
        currentSearch = identity.defaultSearch;
        clearTimeout(uciTimer);
        sendToPage({ type: 'ready', engine: identity.engine, searches: searches(), elo: strengthRange(identity) });
      }
      return;
    }
    if (line.startsWith('info ')) {
      const info = parseInfo(line);
      if (!info) return;
      if (info.string !== undefined && /^Error/.test(info.string)) {
        sendToPage({ type: 'error', message: `engine: ${info.string}` });
      } else if (pending.length === 1) {
        sendToPage({ type: 'info', id: pending[0], ...info });
      }
    } else if (line.startsWith('bestmove ')) {
      const id = pending.shift();
      // Only the newest search is of interest; older ones were stopped on purpose.
      if (id !== undefined && pending.length === 0) sendToPage({ type: 'bestmove', id, move: line.split(' ')[1] });
    }
  };

  const onEngineExit = (code, signal) => {
    const how = signal ? `signal ${signal}` : `exit status ${code}`;
    end(`The engine stopped unexpectedly (${how}). Start a new game to get a fresh engine.`);
  };

  const stopSearch = () => {
    if (pending.length && !stopSent) engine.send('stop');
    stopSent = true;
  };

  // Sets the strength a game move is played at; false, with an error for the page, when the
  // engine cannot play at it.
  const setStrength = (elo) => {
    if (elo === currentElo) return true;
    const range = strengthRange(identity);
    if (elo !== null && !(range && elo >= range.min && elo <= range.max)) {
      sendToPage({ type: 'error', message: range ? `this engine plays from ${range.min} to ${range.max} Elo` : 'this engine has no strength levels' });
      return false;
    }
    engine.send(`setoption name ${LIMIT_STRENGTH_OPTION} value ${elo !== null}`);
    if (elo !== null) engine.send(`setoption name ${ELO_OPTION} value ${elo}`);
    currentElo = elo;
    return true;
  };

  const startSearch = (message, goLine) => {
    if (!searches().includes(message.search)) {
      sendToPage({ type: 'error', message: `this engine has no ${message.search} search` });
      return;
    }
    stopSearch();
    if (message.type === 'go' && !setStrength(message.elo)) return;
    if (identity.searchOption && message.search !== currentSearch) {
      engine.send(`setoption name ${SEARCH_OPTION} value ${message.search}`);
      currentSearch = message.search;
    }
    engine.send(positionCommand(message.fen, message.moves));
    engine.send(goLine);
    pending.push(message.id);
    stopSent = false;
  };

  const onPageMessage = (data, isBinary) => {
    if (ended) return;
    touch();
    const { message, error } = isBinary ? { error: 'binary messages are not understood' } : parseMessage(data.toString());
    if (error) {
      sendToPage({ type: 'error', message: `refused: ${error}` });
      return;
    }
    if (!ready) {
      sendToPage({ type: 'error', message: 'the engine is still starting' });
      return;
    }
    if (message.type === 'go') startSearch(message, goCommand(message));
    else if (message.type === 'analyse') startSearch(message, 'go infinite');
    else if (message.type === 'stop') stopSearch();
    else if (message.type === 'newgame') {
      stopSearch();
      engine.send('ucinewgame');
    }
  };

  const engine = startEngine({ path: enginePath, cwd: engineCwd, onLine: onEngineLine, onExit: onEngineExit });
  const uciTimer = setTimeout(() => end('The engine did not answer "uci".'), UCI_TIMEOUT_MS);
  engine.send('uci');
  socket.on('message', onPageMessage);
  socket.on('close', () => end(null));
  socket.on('error', () => end(null));
  touch();
  return { end };
}
