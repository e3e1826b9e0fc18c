// Asks the engine once who it is and which searches it has, so that the page can fill in its
// new-game dialog without taking one of the sessions; a session starts only with a game.

import { startEngine } from './engine.js';
import { UCI_TIMEOUT_MS, newIdentity, offeredSearches, readIdentity, strengthRange } from './uci.js';

// Resolves with { engine, searches, elo } (elo: the range of its playing strengths, or null), or
// { error } when the engine does not start or answer.
export function probeEngine({ path, cwd }) {
  return new Promise((resolve) => {
    const identity = newIdentity();
    let settled = false;
    const settle = (answer) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      engine.quit();
      resolve(answer);
    };
    const engine = startEngine({
      path,
      cwd,
      onLine: (line) => {
        readIdentity(identity, line);
        if (line === 'uciok') settle({ engine: identity.engine, searches: offeredSearches(identity), elo: strengthRange(identity) });
      },
      onExit: () => settle({ error: 'The engine does not start.' }),
    });
    const timer = setTimeout(() => settle({ error: 'The engine did not answer "uci".' }), UCI_TIMEOUT_MS);
    engine.send('uci');
  });
}
