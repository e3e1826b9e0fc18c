// Starts the web server: node server/main.js --engine PATH [--data DIR] [--port N]
// [--max-sessions N] [--idle-minutes N]. It listens on 127.0.0.1 only and stops on Ctrl-C.

import { resolve } from 'node:path';
import { createApp } from './app.js';

const DEFAULTS = { port: 0, 'max-sessions': 4, 'idle-minutes': 30 };
const USAGE = 'usage: main.js --engine PATH [--data DIR] [--port N] [--max-sessions N] [--idle-minutes N]';

function parseArgs(argv) {
  const options = { ...DEFAULTS, data: '.' };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i]?.replace(/^--/, '');
    const value = argv[i + 1];
    if (!argv[i]?.startsWith('--') || !(name in options || name === 'engine') || value === undefined) return null;
    if (name in DEFAULTS) {
      if (!/^\d+$/.test(value)) return null;
      options[name] = Number(value);
    } else {
      options[name] = value;
    }
  }
  const valid = options.engine && options.port <= 65535 && options['max-sessions'] >= 1 && options['idle-minutes'] >= 1;
  return valid ? options : null;
}

const options = parseArgs(process.argv.slice(2));
if (!options) {
  console.error(USAGE);
  process.exit(2);
}

const app = createApp({
  enginePath: resolve(options.engine),
  engineCwd: resolve(options.data),
  maxSessions: options['max-sessions'],
  idleMs: options['idle-minutes'] * 60 * 1000,
});

try {
  const port = await app.listen(options.port);
  console.log(`Tarvik is ready: open http://127.0.0.1:${port}/ in a browser (Ctrl-C stops the server)`);
} catch (err) {
  console.error(`Cannot listen on port ${options.port}: ${err.message}`);
  process.exit(1);
}

const shutdown = async () => {
  console.log('\nStopping: ending every session');
  await app.close();
  process.exit(0);
};
process.on('SIGINT', shutdown);
process.on('SIGTERM', shutdown);
