// The web server: the page and its packages as static files, and one WebSocket session (with
// its own engine) per open page, up to a limit.

import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { WebSocketServer } from 'ws';
import { probeEngine } from './probe.js';
import { startSession } from './session.js';

const WEB_DIR = fileURLToPath(new URL('..', import.meta.url));
const MAX_MESSAGE_BYTES = 64 * 1024;
// The engine's name and searches, as JSON, for the page before it opens a session.
const ENGINE_INFO_PATH = '/engine';

// URL prefixes and the folders they are served from; nothing outside them is served.
const ROOTS = [
  ['/vendor/cm-chessboard/', join(WEB_DIR, 'node_modules/cm-chessboard')],
  ['/vendor/chess.js/', join(WEB_DIR, 'node_modules/chess.js/dist/esm')],
  ['/shared/', join(WEB_DIR, 'shared')],
  ['/', join(WEB_DIR, 'public')],
];

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// The file for a URL path, or null when it is outside the served folders or not a file.
function fileFor(urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (path.endsWith('/')) path += 'index.html';
  for (const [prefix, dir] of ROOTS) {
    if (!path.startsWith(prefix)) continue;
    const file = normalize(join(dir, path.slice(prefix.length)));
    if (!file.startsWith(dir + sep) || !TYPES[extname(file)]) return null;
    try {
      return statSync(file).isFile() ? file : null;
    } catch {
      return null;
    }
  }
  return null;
}

// Pages from other sites may not use the server: the Host must be this machine, and a browser's
// Origin must be this server.
function isLocalRequest(req) {
  const host = req.headers.host || '';
  if (!/^(127\.0\.0\.1|localhost)(:\d+)?$/.test(host)) return false;
  const origin = req.headers.origin;
  return origin === undefined || origin === `http://${host}`;
}

function serveFile(req, res, engineInfo) {
  if (!isLocalRequest(req)) {
    res.writeHead(403).end('Forbidden\n');
    return;
  }
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  const path = new URL(req.url, 'http://localhost').pathname;
  if (path === ENGINE_INFO_PATH) {
    engineInfo().then((info) => {
      res.writeHead(200, { 'Content-Type': 'application/json', 'Cache-Control': 'no-cache' });
      res.end(req.method === 'HEAD' ? undefined : JSON.stringify(info));
    });
    return;
  }
  const file = fileFor(path);
  if (!file) {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found\n');
    return;
  }
  res.writeHead(200, { 'Content-Type': TYPES[extname(file)], 'Cache-Control': 'no-cache' });
  if (req.method === 'HEAD') res.end();
  else createReadStream(file).pipe(res);
}

// Creates the server; call listen(port) to start it and close() to end every session and stop.
export function createApp({ enginePath, engineCwd, maxSessions, idleMs }) {
  // Asked once, at the first request; a failed probe is asked again at the next.
  let probe = null;
  const engineInfo = () => {
    probe ??= probeEngine({ path: enginePath, cwd: engineCwd }).then((info) => {
      if (info.error) probe = null;
      return { ...info, maxSessions };
    });
    return probe;
  };
  const server = createServer((req, res) => serveFile(req, res, engineInfo));
  const wss = new WebSocketServer({ noServer: true, maxPayload: MAX_MESSAGE_BYTES });
  const sessions = new Set();

  server.on('upgrade', (req, socket, head) => {
    if (new URL(req.url, 'http://localhost').pathname !== '/ws' || !isLocalRequest(req)) {
      socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
      return;
    }
    wss.handleUpgrade(req, socket, head, (ws) => {
      if (sessions.size >= maxSessions) {
        ws.send(JSON.stringify({ type: 'ended', message: `The server already runs ${maxSessions} sessions; close another page and try again.` }));
        ws.close();
        return;
      }
      const session = startSession(ws, { enginePath, engineCwd, idleMs, onEnd: () => sessions.delete(session) });
      sessions.add(session);
    });
  });

  return {
    server,
    sessionCount: () => sessions.size,
    listen(port, host = '127.0.0.1') {
      return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, host, () => resolve(server.address().port));
      });
    },
    close() {
      for (const session of [...sessions]) session.end('The server is shutting down.');
      wss.close();
      const closed = new Promise((resolve) => server.close(() => resolve()));
      server.closeAllConnections();
      return closed;
    },
  };
}
