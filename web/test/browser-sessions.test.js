// Browser tests of what happens around a game: the engine session starts only with a game, a
// full or stopped server never leaves a game running without an engine, the dialog refuses
// positions the server would refuse, and a flag against a lone king is a draw.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { createApp } from '../server/app.js';
import { launchBrowser, openPage, plies, startGame, text, waitFor } from './browser-helpers.js';
import { DATA_DIR, ENGINE } from './helpers.js';

const runningClocks = (page) => page.$$eval('.clock.running', (els) => els.length);

describe('sessions and refusals in Chromium', () => {
  let chromium;
  const errors = [];
  const apps = [];

  const startApp = async (options = {}) => {
    const app = createApp({ enginePath: ENGINE, engineCwd: DATA_DIR, maxSessions: 1, idleMs: 600000, ...options });
    apps.push(app);
    return { app, port: await app.listen(0) };
  };

  before(async () => (chromium = await launchBrowser()));
  after(async () => {
    await chromium?.close();
    for (const app of apps) await app.close();
    assert.deepEqual(errors, []);
  });

  it('takes a session only with a game, and a page without one gets no game and says why in front', async () => {
    const { app, port } = await startApp();
    const first = await openPage(chromium.browser, port, errors);
    const second = await openPage(chromium.browser, port, errors);
    await waitFor(second, () => document.querySelector('#engine-name').textContent.startsWith('Tarvik'));
    assert.equal(app.sessionCount(), 0, 'an open page took a session');
    const searches = await second.$$eval('#search option', (els) => els.map((el) => el.value));
    assert.ok(searches.includes('modern'), `the dialog offers only ${searches}`);

    await startGame(first);
    await waitFor(first, () => !document.querySelector('#setup').open);
    assert.equal(app.sessionCount(), 1);

    await startGame(second);
    await waitFor(second, () => /already runs 1 session/.test(document.querySelector('#setup-error').textContent));
    assert.ok(await second.$eval('#setup', (el) => el.open), 'the dialog closed without an engine');
    assert.equal(await runningClocks(second), 0);
    assert.equal(await plies(second), 0);
    await first.close();
    await second.close();
  });

  it('stops the game with its clocks and no result when the server stops', async () => {
    const { app, port } = await startApp();
    const page = await openPage(chromium.browser, port, errors);
    await startGame(page);
    await waitFor(page, () => document.body.dataset.turn === 'user');
    await app.close();
    await waitFor(page, () => /stopped/.test(document.querySelector('#status').textContent));
    assert.equal(await runningClocks(page), 0);
    assert.equal(await text(page, '#result'), '');
    const clock = await text(page, '#clock-bottom');
    await new Promise((resolve) => setTimeout(resolve, 1200));
    assert.equal(await text(page, '#clock-bottom'), clock, 'a clock still runs');
    await page.close();
  });

  it('refuses in the dialog every position the server would refuse, with its reason', async () => {
    const { app, port } = await startApp();
    const page = await openPage(chromium.browser, port, errors);
    const refused = [
      ['4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1', /side not to move is in check/],
      ['4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1', /castling right K needs the king on e1 and a rook on h1/],
      ['4k3/8/8/8/8/8/8/R3K3 w - e6 0 1', /en-passant square e6/],
      ['4k3/8/8/8/8/8/8/R3K3 w - - 0', /^Not a valid position: a FEN has six fields/],
    ];
    for (const [fen, reason] of refused) {
      await startGame(page, { fen });
      const shown = await text(page, '#setup-error');
      assert.match(shown, reason, fen);
      assert.doesNotMatch(shown, /Invalid FEN/);
    }
    assert.equal(app.sessionCount(), 0, 'a refused position started a session');
    await page.keyboard.press('Escape');
    assert.match(await text(page, '#status'), /press New game/i);
    await page.close();
  });

  it('draws when the player runs out of time against a lone king', async () => {
    const { port } = await startApp();
    const page = await openPage(chromium.browser, port, errors);
    await startGame(page, { minutes: 0.25, fen: '4k3/8/8/8/8/8/8/3QK3 w - - 0 1' });
    await page.waitForFunction(() => document.querySelector('#result').textContent !== '', { timeout: 40000 });
    assert.match(await text(page, '#result'), /^1\/2-1\/2 \(you ran out of time, and Tarvik cannot mate\)/);
    await page.close();
  });
});
