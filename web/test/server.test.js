// Server tests without a browser: files, validation of every message, sessions and their limit,
// idle sessions, and engines that fail.

import assert from 'node:assert/strict';
import { request } from 'node:http';
import { after, before, describe, it } from 'node:test';
import { Chess } from 'chess.js';
import { createApp } from '../server/app.js';
import { fenProblem } from '../shared/fen.js';
import { parseMessage } from '../server/messages.js';
import { DATA_DIR, ENGINE, FAKE, connect } from './helpers.js';

const GO = { type: 'go', id: 1, fen: null, moves: [], search: 'classic', wtime: 2000, btime: 2000, winc: 0, binc: 0, elo: null };

async function startApp(options = {}) {
  const app = createApp({ enginePath: ENGINE, engineCwd: DATA_DIR, maxSessions: 4, idleMs: 60000, ...options });
  const port = await app.listen(0);
  return { app, port };
}

async function readySession(port) {
  const client = connect(port);
  await client.opened;
  const ready = await client.next('ready');
  return { client, ready };
}

const until = async (test) => {
  for (let i = 0; i < 200 && !test(); i++) await new Promise((r) => setTimeout(r, 25));
  assert.ok(test());
};

describe('FEN check', () => {
  // Each FEN with null when it is sound, or the words its refusal must hold.
  const cases = [
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', null],
    ['rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2', null],
    ['4k3/8/8/8/8/8/8/4K2R w K - 12 40', null],
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -', /six fields/],
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1', /8 ranks of 8 squares/], // short rank
    ['rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', /8 ranks of 8 squares/], // bad digit
    ['rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', /8 ranks of 8 squares/], // digits in a row
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQQBNR w kq - 0 1', /exactly one king/],
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w kq - 0 1', /exactly one king/],
    ['Pnbqkbnr/1ppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQk - 0 1', /pawn stands on a8/],
    ['4k3/8/8/8/8/8/8/4K3 w K - 0 1', /right K needs the king on e1 and a rook on h1/],
    ['4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1', /right K needs/],
    ['4k3/8/8/8/8/8/8/R3K2R w QK - 0 1', /in that order/],
    ['4k3/8/8/8/4P3/8/8/4K3 w - e3 0 1', /en-passant square e3/], // for the wrong side
    ['4k3/8/8/8/8/8/8/R3K3 w - e6 0 1', /en-passant square e6/], // without the pawn
    ['4k3/8/8/8/8/8/8/4K3 x - - 0 1', /side to move/],
    ['4k3/8/8/8/8/8/8/4K3 w - - 01 1', /halfmove clock/], // leading zero
    ['4k3/8/8/8/8/8/8/4K3 w - - 0 0', /move number/],
    ['4k3/8/8/8/8/8/8/4K3  w - - 0 1', /six fields/], // double space
    ['4k3/8/8/8/8/8/8/4K3 w - - 0 1; quit', /six fields/],
  ];
  for (const [fen, problem] of cases) {
    it(`${problem ? 'refuses' : 'accepts'} ${fen}`, () => {
      if (problem) assert.match(fenProblem(fen) ?? 'accepted', problem);
      else assert.equal(fenProblem(fen), null);
    });
  }
});

describe('message check', () => {
  const refused = [
    ['not JSON', 'e2e4', /not JSON/],
    ['an array', '[1]', /JSON object/],
    ['an unknown type', { type: 'quit' }, /unknown message type/],
    ['a raw UCI line', { type: 'uci' }, /unknown message type/],
    ['an extra field', { type: 'stop', line: 'quit' }, /unexpected field "line"/],
    ['a missing field', { ...GO, binc: undefined }, /missing field "binc"/],
    ['a move with a command after it', { ...GO, moves: ['e2e4 quit'] }, /moves must be/],
    ['a move with a new line', { ...GO, moves: ['e2e4\nquit'] }, /moves must be/],
    ['a move of the wrong shape', { ...GO, moves: ['e9e4'] }, /moves must be/],
    ['a capital promotion', { ...GO, moves: ['e7e8Q'] }, /moves must be/],
    ['an illegal move', { ...GO, moves: ['e2e4', 'e7e4'] }, /illegal move e7e4/],
    ['a promotion letter on a plain move', { ...GO, moves: ['e2e4q'] }, /illegal move e2e4q/],
    ['a broken FEN', { ...GO, fen: '8/8/8/8 w - - 0 1' }, /fen is not/],
    ['a FEN with the side not to move in check', { ...GO, fen: '4k3/8/8/8/8/8/4R3/4K3 w - - 0 1' }, /not to move is in check/],
    ['an unknown search', { ...GO, search: 'turbo' }, /search must be/],
    ['a negative clock', { ...GO, wtime: -5 }, /wtime/],
    ['a fractional clock', { ...GO, btime: 1.5 }, /btime/],
    ['a text id', { ...GO, id: '1' }, /id must be/],
    ['a text strength', { ...GO, elo: '1500' }, /elo must be/],
  ];
  for (const [name, message, error] of refused) {
    it(`refuses ${name}`, () => {
      const text = typeof message === 'string' ? message : JSON.stringify(message);
      assert.match(parseMessage(text).error, error);
    });
  }
  it('accepts a game with a promotion', () => {
    const fen = '4k3/P7/8/8/8/8/8/4K3 w - - 0 1';
    assert.deepEqual(parseMessage(JSON.stringify({ ...GO, fen, moves: ['a7a8n'] })).error, undefined);
  });
});

describe('server', () => {
  let app;
  let port;
  before(async () => ({ app, port } = await startApp({ maxSessions: 2 })));
  after(() => app.close());

  it('serves the page and its packages, and nothing else', async () => {
    // node:http rather than fetch, which would not send a foreign Host header.
    const get = (path, headers = {}) =>
      new Promise((resolve, reject) => {
        const req = request({ host: '127.0.0.1', port, path, headers }, (res) => {
          res.resume();
          resolve({ status: res.statusCode });
        });
        req.on('error', reject).end();
      });
    assert.equal((await get('/')).status, 200);
    assert.equal((await get('/vendor/chess.js/chess.js')).status, 200);
    assert.equal((await get('/vendor/cm-chessboard/src/Chessboard.js')).status, 200);
    for (const path of ['/../package.json', '/vendor/chess.js/..%2f..%2f..%2fpackage.json', '/%2e%2e/server/app.js', '/nothing.html']) {
      assert.equal((await get(path)).status, 404, path);
    }
    assert.equal((await get('/', { Host: 'evil.example' })).status, 403);
  });

  it('tells the engine and its searches without taking a session', async () => {
    const info = await (await fetch(`http://127.0.0.1:${port}/engine`)).json();
    assert.match(info.engine, /^Tarvik/);
    assert.ok(info.searches.includes('classic'));
    assert.equal(info.maxSessions, 2);
    assert.equal(app.sessionCount(), 0);
  });

  it('refuses a WebSocket from another site', async () => {
    const client = connect(port, { origin: 'http://evil.example' });
    await assert.rejects(client.opened);
  });

  it('plays a legal move from the engine, with thinking lines', async () => {
    const { client, ready } = await readySession(port);
    assert.match(ready.engine, /^Tarvik/);
    assert.ok(ready.searches.includes('classic'));
    const moves = ['e2e4', 'c7c5', 'g1f3'];
    client.send({ ...GO, id: 7, moves, fen: null });
    const best = await client.next('bestmove');
    assert.equal(best.id, 7);
    const chess = new Chess();
    moves.forEach((m) => chess.move(m, { strict: false }));
    assert.ok(chess.moves({ verbose: true }).some((m) => m.lan === best.move), best.move);
    client.ws.close();
    await client.closed;
  });

  it('analyses until stopped', async () => {
    const { client } = await readySession(port);
    client.send({ type: 'analyse', id: 3, fen: '4k3/8/8/8/8/8/3Q4/4K3 w - - 0 1', moves: [], search: 'classic' });
    const info = await client.next('info');
    assert.equal(info.id, 3);
    assert.ok(Number.isInteger(info.depth) && info.pv.length > 0 && info.score);
    client.send({ type: 'stop' });
    assert.equal((await client.next('bestmove')).id, 3);
    client.ws.close();
    await client.closed;
  });

  it('answers bad input with an error and goes on working', async () => {
    const { client } = await readySession(port);
    const bad = ['{', '{"type":"go","moves":["e2e4; quit"]}', JSON.stringify({ ...GO, moves: ['e1e8'] })];
    for (const text of bad) {
      client.send(text);
      assert.match((await client.next('error')).message, /^refused: /);
    }
    client.ws.send(Buffer.from([1, 2, 3]), { binary: true });
    assert.match((await client.next('error')).message, /binary/);
    client.send({ ...GO, id: 9 });
    assert.equal((await client.next('bestmove')).id, 9);
    client.ws.close();
    await client.closed;
  });

  it('limits the sessions and ends the engine of a closed page', async () => {
    const first = await readySession(port);
    const second = await readySession(port);
    const third = connect(port);
    assert.match((await third.next('ended')).message, /already runs 2 sessions/);
    await third.closed;
    first.client.ws.close();
    await until(() => app.sessionCount() === 1);
    const fourth = await readySession(port);
    for (const { client } of [second, fourth]) client.ws.close();
    await until(() => app.sessionCount() === 0);
  });
});

describe('sessions that end', () => {
  it('ends an idle session', async () => {
    const { app, port } = await startApp({ idleMs: 300 });
    const { client } = await readySession(port);
    assert.match((await client.next('ended')).message, /idle/);
    await client.closed;
    await app.close();
  });

  it('ends the session of an engine that crashes, and the server carries on', async () => {
    const { app, port } = await startApp({ enginePath: FAKE('crashing_engine') });
    const { client } = await readySession(port);
    client.send(GO);
    assert.match((await client.next('ended')).message, /stopped unexpectedly \(exit status 3\)/);
    await client.closed;
    await readySession(port);
    await app.close();
  });

  it('ends the session when the engine cannot start, and says so to the page', async () => {
    const { app, port } = await startApp({ enginePath: FAKE('no_such_engine') });
    assert.match((await (await fetch(`http://127.0.0.1:${port}/engine`)).json()).error, /does not start/);
    const client = connect(port);
    assert.match((await client.next('ended')).message, /stopped unexpectedly/);
    assert.equal(app.sessionCount(), 0);
    await app.close();
  });

  it('offers the modern search when the engine has one, and sets it', async () => {
    const { app, port } = await startApp({ enginePath: FAKE('two_search_engine') });
    const { client, ready } = await readySession(port);
    assert.deepEqual(ready.searches, ['classic', 'modern']);
    client.send({ ...GO, search: 'modern' });
    assert.equal((await client.next('bestmove')).move, 'h7h6');
    client.send({ ...GO, id: 2, search: 'classic' });
    assert.equal((await client.next('bestmove')).move, 'a7a6');
    await app.close();
  });

  it('sets the strength of each game move, and refuses one the engine has not', async () => {
    const { app, port } = await startApp({ enginePath: FAKE('two_search_engine') });
    const { client, ready } = await readySession(port);
    assert.deepEqual(ready.elo, { min: 800, max: 2800 });
    const strengths = [
      [1100, 'strength true 1100'],
      [1100, 'strength true 1100'],
      [null, 'strength false 1100'],
    ];
    for (const [i, [elo, said]] of strengths.entries()) {
      client.send({ ...GO, id: i + 1, elo });
      let info;
      do info = await client.next('info');
      while (info.id !== i + 1 || info.string === undefined);
      assert.equal(info.string, said);
      await client.next('bestmove');
    }
    client.send({ ...GO, id: 9, elo: 3000 });
    assert.match((await client.next('error')).message, /plays from 800 to 2800 Elo/);
    await app.close();
  });

  it('refuses the modern search when the engine has none', async () => {
    const { app, port } = await startApp();
    const { client, ready } = await readySession(port);
    if (!ready.searches.includes('modern')) {
      client.send({ ...GO, search: 'modern' });
      assert.match((await client.next('error')).message, /no modern search/);
    }
    await app.close();
  });
});
