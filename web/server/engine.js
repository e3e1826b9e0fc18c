// One engine process spoken to in UCI: starts it, reads its output line by line, writes
// commands, and stops it.

import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

// How long the engine may take to leave after `quit` before it is killed.
const QUIT_GRACE_MS = 1000;

// Starts the engine; onLine gets every output line, onExit (code, signal) once when it ends.
export function startEngine({ path, cwd, onLine, onExit }) {
  // In its own process group, so that Ctrl-C reaches the server, which then ends the engine
  // with `quit`; an engine left behind by a killed server ends when its input closes.
  const child = spawn(path, [], { cwd, stdio: ['pipe', 'pipe', 'ignore'], detached: true });
  let exited = false;
  const finish = (code, signal) => {
    if (exited) return;
    exited = true;
    onExit(code, signal);
  };
  child.on('error', (err) => finish(null, err.code || 'spawn error'));
  child.on('exit', finish);
  // A write to an engine that has just died must not take the server with it.
  child.stdin.on('error', () => {});
  createInterface({ input: child.stdout }).on('line', onLine);

  return {
    send(line) {
      if (!exited && child.stdin.writable) child.stdin.write(line + '\n');
    },
    quit() {
      if (exited) return;
      this.send('quit');
      child.stdin.end();
      const timer = setTimeout(() => child.kill('SIGKILL'), QUIT_GRACE_MS);
      child.on('exit', () => clearTimeout(timer));
    },
    get running() {
      return !exited;
    },
  };
}
