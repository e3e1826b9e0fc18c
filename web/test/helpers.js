// Shared by the tests: where the engine is, and a WebSocket client that waits for messages.

import { fileURLToPath } from 'node:url';
import WebSocket from 'ws';

const REPO = fileURLToPath(new URL('../..', import.meta.url));
export const ENGINE = process.env.TARVIK_ENGINE || `${REPO}build/release/tarvik`;
export const DATA_DIR = `${REPO}data`;
export const FAKE = (name) => fileURLToPath(new URL(`fake/${name}`, import.meta.url));
const WAIT_MS = 20000;

// Opens a session; next(type) resolves with the next message of that type (earlier messages of
// other types are kept in `seen`).
export function connect(port, options = {}) {
  const ws = new WebSocket(`ws://127.0.0.1:${port}/ws`, options);
  const queue = [];
  const seen = [];
  const waiters = [];
  const deliver = () => {
    for (let i = 0; i < waiters.length; i++) {
      const index = queue.findIndex((m) => m.type === waiters[i].type);
      if (index < 0) continue;
      const [message] = queue.splice(index, 1);
      waiters.splice(i--, 1)[0].resolve(message);
    }
  };
  ws.on('message', (data) => {
    const message = JSON.parse(data.toString());
    seen.push(message);
    queue.push(message);
    deliver();
  });
  const closed = new Promise((resolve) => ws.on('close', resolve));
  return {
    ws,
    seen,
    closed,
    opened: new Promise((resolve, reject) => {
      ws.on('open', resolve);
      ws.on('error', reject);
    }),
    send: (message) => ws.send(typeof message === 'string' ? message : JSON.stringify(message)),
    next(type) {
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no "${type}" message within ${WAIT_MS} ms`)), WAIT_MS);
        waiters.push({ type, resolve: (m) => (clearTimeout(timer), resolve(m)) });
        deliver();
      });
    },
  };
}
