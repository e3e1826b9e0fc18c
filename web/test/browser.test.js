// Browser test: Debian's Chromium, driven by puppeteer-core, plays a short game against the real
// engine by clicking squares, then checks take-back, a refused message, analysis and a phone-sized
// screen, and saves screenshots in web/test-output/ (and that of a game at a level, a move
// browsed, in $TARVIK_SCREENSHOT).

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import { Chess } from 'chess.js';
import { createApp } from '../server/app.js';
import { WAIT_MS, boardShows, clickSquare as clickOn, launchBrowser, openPage, squareCentre, startGame, text, waitFor } from './browser-helpers.js';
import { DATA_DIR, ENGINE } from './helpers.js';

const OUTPUT = fileURLToPath(new URL('../test-output/', import.meta.url));
// A position out of the book, so that every engine move comes with thinking lines.
const START_FEN = 'r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4';
// Quiet moves for White, tried in this order; the first legal one is played.
const PLAN = ['e1g1', 'd2d3', 'b1c3', 'c1e3', 'h2h3', 'a2a3', 'f1e1', 'b2b3', 'g2g3', 'c2c3'];

// The game's SAN moves in the page's list, and the position after the first n of them.
const listedMoves = (page) => page.$$eval('#moves .san[data-ply]', (els) => els.map((el) => el.textContent));
function positionAfter(sans, n) {
  const chess = new Chess(START_FEN);
  sans.slice(0, n).forEach((san) => chess.move(san));
  return chess;
}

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
    await page.select('#level', '8');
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
    await page.click('#take-back');
    await waitFor((expected) => document.querySelector('#fen').value === expected, before);
    assert.equal(await plies(), pliesBefore);
  });

  it('browses earlier positions by clicks and keys, and moves only at the live one', async () => {
    await waitFor(() => document.body.dataset.turn === 'user');
    const sans = await listedMoves(page);
    const shows = async (n) => {
      const { shown, expected } = await boardShows(page, positionAfter(sans, n));
      assert.deepEqual(shown, expected, `the board after ${n} plies`);
    };
    await page.click('#moves .san[data-ply="2"]');
    await shows(2);
    assert.equal(await page.$eval('body', (el) => el.dataset.browsing), 'past');
    assert.equal(await page.$eval('#browse-note', (el) => el.hidden), false);
    assert.equal(await page.$eval('body', (el) => el.dataset.turn), 'engine', 'moving is possible in the past');
    await page.keyboard.press('ArrowRight');
    await shows(3);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await shows(1);
    await page.keyboard.press('Home');
    await shows(0);
    await page.keyboard.press('End');
    await shows(sans.length);
    assert.equal(await page.$eval('body', (el) => el.dataset.browsing), '');
    await waitFor(() => document.body.dataset.turn === 'user');
  });

  it('goes on with a game in progress after a reload, clocks and moves kept', async () => {
    await waitFor(() => document.body.dataset.turn === 'user');
    const before = { fen: await fen(), plies: await plies(), clock: await text('#clock-top') };
    let asked = null;
    page.once('dialog', (dialog) => {
      asked = dialog.type();
      dialog.accept();
    });
    await page.reload({ waitUntil: 'networkidle0' });
    assert.equal(asked, 'beforeunload', 'leaving a game in progress did not ask first');
    await waitFor(() => document.body.dataset.turn === 'user');
    assert.equal(await fen(), before.fen);
    assert.equal(await plies(), before.plies);
    assert.equal(await text('#clock-top'), before.clock);
    assert.equal(await page.$eval('#setup', (el) => el.open), false);
    await assertMoveListLegal();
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
    const gameFen = await fen();
    await page.click('#analyse');
    await waitFor(() => document.querySelector('#mode').textContent === 'Analysis: White to move');
    await page.$eval('#think-depth', (el) => (el.textContent = '–'));
    await waitFor(() => /^\d+$/.test(document.querySelector('#think-depth').textContent));
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await plies(), pliesBefore, 'the engine moved in analysis');
    // Moves of both sides in analysis, typed; the game is as it was afterwards.
    for (let ply = 1; ply <= 2; ply++) {
      const [move] = new Chess(await fen()).moves({ verbose: true });
      await page.type('#move-input', move.san);
      await page.keyboard.press('Enter');
      await waitFor((n) => Number(document.querySelector('#moves').dataset.plies) === n, pliesBefore + ply);
    }
    await page.click('#analyse');
    await waitFor(() => document.querySelector('#mode').textContent === 'Game');
    assert.equal(await fen(), gameFen);
    assert.equal(await plies(), pliesBefore);
  });

  it('resigns, and the PGN holds the game and its result', async () => {
    await browser.defaultBrowserContext().overridePermissions(new URL(page.url()).origin, ['clipboard-read', 'clipboard-sanitized-write']);
    // A short move list, so that the game's moves overflow it: the result must still be in view.
    await page.addStyleTag({ content: '.moves-card { max-height: 4em; }' });
    await page.click('#resign');
    assert.match(await text('#result'), /^0-1 \(you resigned\)/);
    const inView = await page.$eval('#result', (el) => {
      const card = el.parentElement.getBoundingClientRect();
      const line = el.getBoundingClientRect();
      return line.top >= card.top && line.bottom <= card.bottom + 1;
    });
    assert.ok(inView, 'the result line is scrolled out of view');
    await page.click('#copy-pgn');
    await waitFor(() => /copied/.test(document.querySelector('#status').textContent));
    const pgn = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(pgn, /\[Result "0-1"\]/);
    assert.match(pgn, /\[Termination "normal"\]/);
    assert.match(pgn, /^4\. O-O \{\[%clk 0:00:[0-5]\d\]\} /m);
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

describe('analysis and move input in Chromium', () => {
  let app;
  let chromium;
  let page;
  const errors = [];

  before(async () => {
    app = createApp({ enginePath: ENGINE, engineCwd: DATA_DIR, maxSessions: 2, idleMs: 600000 });
    const port = await app.listen(0);
    chromium = await launchBrowser();
    page = await openPage(chromium.browser, port, errors);
    mkdirSync(OUTPUT, { recursive: true });
  });

  after(async () => {
    await chromium?.close();
    await app?.close();
    assert.deepEqual(errors, []);
  });

  const fen = () => page.$eval('#fen', (el) => el.value);
  const thinkingShown = () => waitFor(page, () => /^\d+$/.test(document.querySelector('#think-depth').textContent));
  const analyseFen = async (position) => {
    await page.$eval('#fen', (el, value) => (el.value = value), position);
    await page.$eval('#think-depth', (el) => (el.textContent = '–'));
    await page.click('#load-fen');
    await thinkingShown();
  };

  it('offers the levels, a middle one first, and plays at the one chosen', async () => {
    await waitFor(page, () => document.querySelectorAll('#level option').length === 8);
    const offered = await page.$$eval('#level option', (els) => els.map((el) => el.textContent));
    assert.equal(offered[0], 'Level 1 (800 Elo)');
    assert.equal(offered.at(-1), 'Level 8 (full strength)');
    assert.equal(await page.$eval('#level', (el) => el.value), '4');
    await startGame(page, { colour: 'w', preset: '5 + 3', fen: START_FEN, level: 3 });
    await waitFor(page, () => document.body.dataset.turn === 'user');
    assert.match(await text(page, '#player-top'), /level 3, 1400 Elo/);
    for (let ply = 2; ply <= 8; ply += 2) {
      const legal = new Chess(await fen()).moves({ verbose: true }).map((m) => m.lan);
      await page.type('#move-input', PLAN.find((m) => legal.includes(m)) ?? legal[0]);
      await page.keyboard.press('Enter');
      await waitFor(page, (n) => document.querySelector('#moves').dataset.plies === String(n), ply);
    }
    // The arrow keys browse once Escape has taken them from the move box.
    await page.keyboard.press('Escape');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await waitFor(page, () => document.body.dataset.browsing === 'past');
    const { shown, expected } = await boardShows(page, positionAfter(await listedMoves(page), 6));
    assert.deepEqual(shown, expected);
    await new Promise((resolve) => setTimeout(resolve, 600)); // the board's animations end
    await page.screenshot({ path: join(OUTPUT, 'level-game.png') });
    if (process.env.TARVIK_SCREENSHOT) await page.screenshot({ path: process.env.TARVIK_SCREENSHOT });
    await page.keyboard.press('End');
    await page.click('#resign');
  });

  it('shows the analysis of the position after the engine played a book move', async () => {
    await startGame(page, { colour: 'b' });
    await waitFor(page, () => document.querySelector('#moves').dataset.plies === '1');
    assert.match(await text(page, '#think-pv'), /from the opening book/);
    await page.click('#analyse');
    await thinkingShown();
    assert.notEqual((await text(page, '#think-pv')).trim(), '');
  });

  it('analyses a set-up position with castling rights, and colours every score by its side', async () => {
    await analyseFen('4k3/8/8/8/8/8/8/R3K3 w Q - 0 1');
    assert.doesNotMatch(await text(page, '#status'), /over/);
    // Black mates at once: a mate for Black is shown like any score for Black.
    await analyseFen('r5k1/8/8/8/8/8/6PP/7K b - - 0 1');
    await waitFor(page, () => document.querySelector('#think-score').textContent === '#-1');
    assert.equal(await page.$eval('#think-score', (el) => el.className), 'score minus');
    assert.equal(await text(page, '#mode'), 'Analysis: Black to move');
    await page.click('#analyse');
  });

  it('draws the coordinates with a contrast of at least 4.5:1 on both square colours', async () => {
    const contrasts = await page.evaluate(() => {
      const luminance = (colour) => {
        const [r, g, b] = colour.match(/\d+/g).map((c) => {
          const v = Number(c) / 255;
          return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      const ratio = (a, b) => (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
      const fill = (el) => luminance(getComputedStyle(el).fill);
      const squares = ['white', 'black'].map((c) => fill(document.querySelector(`.cm-chessboard .square.${c}`)));
      return [...document.querySelectorAll('.cm-chessboard .coordinate')].flatMap((el) => squares.map((s) => ratio(fill(el), s)));
    });
    assert.ok(contrasts.length > 0);
    assert.ok(Math.min(...contrasts) >= 4.5, `a contrast of ${Math.min(...contrasts).toFixed(1)}:1`);
  });

  it('keeps a premove, and a move picked up before the reply and dropped right after it', async () => {
    // At 3 + 2 Tarvik thinks some seconds a move, long enough for two clicks on a loaded machine.
    await startGame(page, { colour: 'w', preset: '3 + 2', fen: START_FEN });
    await waitFor(page, () => document.body.dataset.turn === 'user');
    const replyAfter = (n) => page.evaluate((count) => new Promise((resolve) => {
      const check = () => (Number(document.querySelector('#moves').dataset.plies) >= count ? resolve() : setTimeout(check, 1));
      check();
    }), n);

    await page.type('#move-input', 'O-O');
    await page.keyboard.press('Enter');
    // The premove is made during Tarvik's think, once the castling stands on the board.
    await waitFor(page, () => document.body.dataset.turn === 'engine');
    const castled = await boardShows(page, positionAfter(['O-O'], 1));
    assert.deepEqual(castled.shown, castled.expected);
    await clickOn(page, 'd2');
    await clickOn(page, 'd3');
    assert.match(await text(page, '#status'), /Premove d2-d3/);
    await waitFor(page, () => document.querySelector('#moves').dataset.plies === '3');
    assert.match(await page.$eval('#moves', (el) => el.textContent), /d3/);

    await clickOn(page, 'b1');
    await replyAfter(4);
    await clickOn(page, 'c3');
    await waitFor(page, () => document.querySelector('#moves').dataset.plies === '5');
    assert.match(await page.$eval('#moves', (el) => el.textContent), /Nc3/);
    await page.click('#resign');
  });
});
