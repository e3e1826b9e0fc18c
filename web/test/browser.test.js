// Browser test: Debian's Chromium, driven by puppeteer-core, plays a short game against the real
// engine by clicking squares, then checks take-back, a refused message, analysis and a phone-sized
// screen, and saves screenshots in web/test-output/ (and the game's in $TARVIK_SCREENSHOT).

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { Chess } from 'chess.js';
import { createApp } from '../server/app.js';
import { WAIT_MS, clickSquare as clickOn, launchBrowser, openPage, squareCentre } from './browser-helpers.js';
import { DATA_DIR, ENGINE } from './helpers.js';

const OUTPUT = fileURLToPath(new URL('../test-output/', import.meta.url));
// A position out of the book, so that every engine move comes with thinking lines.
const START_FEN = 'r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4';
// Quiet moves for White, tried in this order; the first legal one is played.
const PLAN = ['e1g1', 'd2d3', 'b1c3', 'c1e3', 'h2h3', 'a2a3', 'f1e1', 'b2b3', 'g2g3', 'c2c3'];

describe('the page in Chromium', () => {
  let app;
  let chromium;
  let browser;
  let page;
  const pageErrors = [];

  before(async () => {
    app = createApp({ enginePath: ENGINE, engineCwd: DATA_DIR, maxSessions: 2, idleMs: 600000 });
    const port = await app.listen(0);
    chromium = await launchBrowser();
    browser = chromium.browser;
    page = await openPage(browser, port, pageErrors);
    mkdirSync(OUTPUT, { recursive: true });
  });

  after(async () => {
    await chromium?.close();
    await app?.close();
  });

  const text = (selector) => page.$eval(selector, (el) => el.textContent);
  const fen = () => page.$eval('#fen', (el) => el.value);
  const plies = () => page.$eval('#moves', (el) => Number(el.dataset.plies));
  const graphPoints = () => page.$eval('#graph', (el) => Number(el.dataset.points));
  const waitFor = (fn, ...args) => page.waitForFunction(fn, { timeout: WAIT_MS }, ...args);

  const clickSquare = (square) => clickOn(page, square);

  // Plays the first legal move of the plan by clicking its two squares; answers the position
  // before it.
  async function playPlannedMove() {
    await waitFor(() => document.body.dataset.turn === 'user');
    const before = await fen();
    const legal = new Chess(before).moves({ verbose: true }).map((m) => m.lan);
    const move = PLAN.find((m) => legal.includes(m));
    assert.ok(move, `no planned move is legal in ${before}`);
    await clickSquare(move.slice(0, 2));
    await page.waitForSelector('.marker-dot', { timeout: WAIT_MS });
    await clickSquare(move.slice(2, 4));
    return before;
  }

  // The game's moves, in SAN from the move list, must replay legally from the start.
  async function assertMoveListLegal() {
    const sans = await page.$$eval('#moves .san', (els) => els.map((el) => el.textContent).filter((t) => t !== '…'));
    const chess = new Chess(START_FEN);
    for (const san of sans) assert.doesNotThrow(() => chess.move(san), `illegal move ${san} in the list`);
    assert.equal(chess.fen(), await fen());
  }

  it('plays a game: legal engine moves, running clocks, growing move list and graph', async () => {
    await waitFor(() => document.querySelector('#engine-name').textContent.startsWith('Tarvik'));
    await page.click('input[name="colour"][value="w"]');
    await page.$$eval('.preset', (buttons) => buttons.find((b) => b.textContent === '1 + 0').click());
    await page.type('#setup-fen', START_FEN);
    await page.click('#start');

    let lastPoints = 0;
    for (let move = 1; move <= 4; move++) {
      const pliesBefore = await plies();
      await playPlannedMove();
      await waitFor((n) => Number(document.querySelector('#moves').dataset.plies) === n + 2, pliesBefore);
      await assertMoveListLegal();
      const points = await graphPoints();
      assert.ok(points > lastPoints, `the graph has ${points} points after move ${move}`);
      lastPoints = points;
    }
    assert.match(await text('#think-depth'), /^\d+$/);
    assert.notEqual((await text('#think-pv')).trim(), '');

    await waitFor(() => document.body.dataset.turn === 'user');
    const engineClock = await text('#clock-top');
    assert.notEqual(engineClock, '1:00', 'the engine clock has not moved');
    const first = await text('#clock-bottom');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.notEqual(await text('#clock-bottom'), first, 'the player clock is not running');
    assert.equal(await text('#clock-top'), engineClock, 'the engine clock runs on the player\'s turn');
  });

  it('takes back the last move pair and restores the position', async () => {
    const before = await playPlannedMove();
    const pliesBefore = (await plies()) - 1;
    await waitFor((n) => Number(document.querySelector('#moves').dataset.plies) === n + 2, pliesBefore);
    await page.screenshot({ path: join(OUTPUT, 'game.png') });
    if (process.env.TARVIK_SCREENSHOT) await page.screenshot({ path: process.env.TARVIK_SCREENSHOT });
    await page.click('#take-back');
    await waitFor((expected) => document.querySelector('#fen').value === expected, before);
    assert.equal(await plies(), pliesBefore);
  });

  it('shows the refusal of a malformed message, and the game goes on', async () => {
    await page.evaluate(() => window.tarvik.send('{"type":"go","moves":["e2e4; quit"]}'));
    await waitFor(() => /refused/.test(document.querySelector('#status.error')?.textContent ?? ''));
    const pliesBefore = await plies();
    await playPlannedMove();
    await waitFor((n) => Number(document.querySelector('#moves').dataset.plies) === n + 2, pliesBefore);
    await assertMoveListLegal();
  });

  it('analyses the board without playing', async () => {
    await waitFor(() => document.body.dataset.turn === 'user');
    const pliesBefore = await plies();
    await page.click('#analyse');
    await waitFor(() => document.querySelector('#mode').textContent.startsWith('Analysis'));
    await page.$eval('#think-depth', (el) => (el.textContent = '–'));
    await waitFor(() => /^\d+$/.test(document.querySelector('#think-depth').textContent));
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await plies(), pliesBefore, 'the engine moved in analysis');
    await page.click('#analyse');
    await waitFor(() => document.querySelector('#mode').textContent === 'Game');
  });

  it('resigns, and the PGN holds the game and its result', async () => {
    await browser.defaultBrowserContext().overridePermissions(new URL(page.url()).origin, ['clipboard-read', 'clipboard-sanitized-write']);
    await page.click('#resign');
    assert.match(await text('#result'), /^0-1 \(you resigned\)/);
    await page.click('#copy-pgn');
    await waitFor(() => /copied/.test(document.querySelector('#status').textContent));
    const pgn = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(pgn, /\[Result "0-1"\]/);
    assert.match(pgn, new RegExp(`\\[FEN "${START_FEN}"\\]`));
    const chess = new Chess();
    chess.loadPgn(pgn);
    assert.equal(chess.fen(), await fen());
  });

  it('fits a phone-sized screen', async () => {
    const phone = await browser.newPage();
    phone.on('pageerror', (error) => pageErrors.push(error.message));
    await phone.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await phone.goto(page.url(), { waitUntil: 'networkidle0' });
    await phone.waitForFunction(() => document.querySelector('#engine-name').textContent.startsWith('Tarvik'), { timeout: WAIT_MS });
    await phone.click('#start');
    await phone.waitForFunction(() => document.body.dataset.turn === 'user', { timeout: WAIT_MS });
    const widths = await phone.evaluate(() => ({
      page: document.documentElement.scrollWidth,
      board: document.querySelector('#board').getBoundingClientRect().width,
    }));
    assert.ok(widths.page <= 390, `the page is ${widths.page} px wide`);
    assert.ok(widths.board >= 300, `the board is only ${widths.board} px wide`);
    const tap = async (square) => {
      const { x, y } = await squareCentre(phone, square);
      await phone.touchscreen.tap(x, y);
    };
    await tap('e2');
    await phone.waitForSelector('.marker-dot', { timeout: WAIT_MS });
    await tap('e4');
    await phone.waitForFunction(() => document.querySelector('#moves').dataset.plies === '2', { timeout: WAIT_MS });
    await phone.screenshot({ path: join(OUTPUT, 'phone.png'), fullPage: true });
    await phone.click('#flip');
    assert.equal(await phone.$eval('#clock-bottom', (el) => el.dataset.side), 'b');
    assert.match(await phone.$eval('#player-bottom', (el) => el.textContent), /Tarvik/);
    await phone.close();
    assert.deepEqual(pageErrors, []);
  });
});
