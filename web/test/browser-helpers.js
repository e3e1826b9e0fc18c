// Shared by the browser tests: Debian's Chromium through puppeteer-core, and the page actions
// a player takes.

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
export const WAIT_MS = 30000;

// Starts a headless Chromium with a fresh profile; close() ends it and removes the profile.
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'tarvik-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page of the server at `port`, with its script errors collected in `errors`.
export async function openPage(browser, port, errors, viewport = { width: 1280, height: 860 }) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
  await page.setViewport(viewport);
  await page.goto(`http://127.0.0.1:${port}/`, { waitUntil: 'networkidle0' });
  return page;
}

// Polls by timer, not by animation frame, which a page in the background does not get.
export const waitFor = (page, fn, ...args) => page.waitForFunction(fn, { timeout: WAIT_MS, polling: 50 }, ...args);

// The centre of a board square in the page, read from the live board: the board redraws its
// squares when a game starts, so a handle taken earlier may belong to a square that is gone.
export async function squareCentre(page, square) {
  const centre = await page.waitForFunction((name) => {
    const rect = document.querySelector(`.cm-chessboard rect[data-square="${name}"]`);
    const box = rect?.getBoundingClientRect();
    return box && box.width > 0 ? { x: box.x + box.width / 2, y: box.y + box.height / 2 } : null;
  }, { timeout: WAIT_MS }, square);
  return centre.jsonValue();
}

export async function clickSquare(page, square) {
  const { x, y } = await squareCentre(page, square);
  await page.mouse.click(x, y);
}

// Opens the new-game dialog unless it is open, fills it in and presses Play: colour 'w' or 'b',
// a preset's label, a FEN, a level (full strength unless given).
export async function startGame(page, { colour = 'w', preset = '1 + 0', minutes, fen = '', level = 8 } = {}) {
  await page.bringToFront();
  if (!(await page.$eval('#setup', (el) => el.open))) await page.click('#new-game');
  await page.click(`input[name="colour"][value="${colour}"]`);
  await page.$$eval('.preset', (buttons, label) => buttons.find((b) => b.textContent === label).click(), preset);
  if (minutes !== undefined) await page.$eval('#minutes', (el, value) => (el.value = value), String(minutes));
  await page.$eval('#setup-fen', (el, value) => (el.value = value), fen);
  await page.waitForFunction((n) => [...document.querySelectorAll('#level option')].some((o) => o.value === n), { timeout: WAIT_MS }, String(level));
  await page.select('#level', String(level));
  await page.click('#start');
}

export const plies = (page) => page.$eval('#moves', (el) => Number(el.dataset.plies));
export const text = (page, selector) => page.$eval(selector, (el) => el.textContent);

// The pieces the board shows, as sorted 'e4:wp' entries, and the same for a chess.js position.
export const boardPieces = (page) =>
  page.$$eval('.cm-chessboard .pieces g[data-square]', (els) => els.map((el) => `${el.dataset.square}:${el.dataset.piece}`).sort());
export const piecesOf = (chess) =>
  chess.board().flat().filter(Boolean).map((p) => `${p.square}:${p.color}${p.type}`).sort();

// Waits until the board shows the pieces of a chess.js position (the board redraws after a
// short queue of animations); answers what it shows then.
export async function boardShows(page, chess) {
  const expected = piecesOf(chess);
  let shown = [];
  for (let i = 0; i < 100; i++) {
    shown = await boardPieces(page);
    if (shown.join() === expected.join()) break;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return { shown, expected };
}
