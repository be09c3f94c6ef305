// The browser's services under the game: HTTP over fetch with the desktop's limits against a real
// loopback server, links in a new tab of their own, the system share sheet (the one fake: this
// machine's browser has none), and reminders through the Notification API.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import { execFile } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { server, serverLogLines } from '../lib/harness.mjs';

const run = promisify(execFile);
import { answerDialogs, at, launchBrowser, openGame, playUrl, positiveButton, tap } from '../lib/game.mjs';

let browser;
let other;            // a server of another origin that allows every origin
const aborted = new Set();

before(async () => {
  browser = await launchBrowser();
  other = http.createServer((req, res) => {
    const cors = { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain' };
    req.on('close', () => { if (!res.writableEnded) aborted.add(req.url); });
    if (req.url === '/ok') return res.writeHead(200, cors).end('hello');
    if (req.url === '/missing') return res.writeHead(404, cors).end('no such thing');
    if (req.url === '/redirect') return res.writeHead(302, { ...cors, Location: '/ok' }).end();
    if (req.url === '/big') return res.writeHead(200, cors).end('x'.repeat(300 * 1024));
    if (req.url === '/slow-head') return setTimeout(() => res.writeHead(200, cors).end('late'), 3000);
    if (req.url === '/slow-body') {
      res.writeHead(200, cors);
      const drip = setInterval(() => res.write('.'), 100);
      res.on('close', () => clearInterval(drip));
      return setTimeout(() => { clearInterval(drip); res.end(); }, 4000);
    }
    res.writeHead(500, cors).end();
  });
  await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
});

after(async () => {
  await browser?.close();
  other?.close();
});

test('GETs over fetch are bounded in time and size, follow no redirect, and fetch only http and https', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${server.baseUrl}play/index.html?test=1`);
  await page.waitForFunction(() => window.hamsterTest && window.hamsterTest.ready(), null, { timeout: 30000 });
  const base = `http://127.0.0.1:${other.address().port}`;
  const cases = [
    { path: '/ok', status: 200, body: 'hello' },
    { path: '/missing', status: 404, body: 'no such thing' },
    { path: '/redirect', status: null, error: /redirect, which is not followed/ },
    { path: '/big', status: null, error: /^reply larger than 1000 bytes$/ },
    { path: '/slow-head', status: null, error: /^no reply within 500 ms$/ },
    { path: '/slow-body', status: null, error: /^timed out after 1500 ms$/ },
    { url: 'ftp://127.0.0.1/file', status: null, error: /only http and https/ },
  ];
  const answers = await page.evaluate(async ([list]) => {
    for (const url of list) Module.ccall('hamsterTestHttpGet', null, ['string', 'number', 'number', 'number'], [url, 500, 1500, 1000]);
    const got = [];
    for (let i = 0; i < 60 && got.length < list.length; ++i) {
      await new Promise((r) => setTimeout(r, 100));
      got.push(...JSON.parse(Module.ccall('hamsterTestHttpPoll', 'string', [], [])));
    }
    return got;
  }, [cases.map((c) => c.url ?? base + c.path)]);
  await context.close();
  assert.deepEqual(errors, []);
  for (const c of cases) {
    const url = c.url ?? base + c.path;
    const a = answers.find((r) => r.url === url);
    assert.ok(a, `an answer for ${url}`);
    assert.equal(a.status, c.status, url);
    if (c.body !== undefined) assert.equal(a.body, c.body, url);
    if (c.error) assert.match(a.error, c.error, url);
    else assert.equal(a.error, '', url);
  }
  // What ran out of time was dropped, not left to run on.
  await new Promise((r) => setTimeout(r, 300));
  assert.ok(aborted.has('/slow-body') && aborted.has('/slow-head'), [...aborted].join(' '));
});

async function settledGame(options) {
  const game = await openGame(browser, options);
  await game.page.waitForTimeout(2000);
  await answerDialogs(game.page, { max: 3 });
  return game;
}

test('a link from the menu opens in a new tab that cannot reach back into the game', async () => {
  const { context, page, errors } = await settledGame();
  // The policy lives outside this closed network; its address is answered here.
  await context.route(/policy/, (r) => r.fulfill({ contentType: 'text/html', body: '<p>policy</p>' }));
  await tap(page, at.menu);
  const [tab] = await Promise.all([context.waitForEvent('page'), tap(page, at.menuPolicy, 300)]);
  await tab.waitForLoadState('domcontentloaded').catch(() => {});
  assert.match(tab.url(), /^https?:\/\/.*policy/);
  assert.equal(await tab.evaluate(() => window.opener), null);
  await context.close();
  assert.deepEqual(errors, []);
});

test('where the browser has a share sheet, the picture and the text go to it', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  // The stand-in for the system's sheet records what it is handed.
  await context.addInitScript(() => {
    window.shared = [];
    navigator.canShare = (data) => !data.files || data.files.every((f) => f.type === 'image/png');
    navigator.share = async (data) => {
      const files = await Promise.all((data.files || []).map(async (f) => ({ name: f.name, type: f.type,
        head: Array.from(new Uint8Array(await f.arrayBuffer()).slice(1, 4)) })));
      window.shared.push({ text: data.text, url: data.url, files });
    };
  });
  const page = await context.newPage();
  await page.goto(`${server.baseUrl}play/index.html`);
  await page.waitForFunction(() => window.hamsterFirstFrameMs !== undefined, null, { timeout: 30000 });
  await page.waitForTimeout(2000);
  await answerDialogs(page, { max: 3 });
  await tap(page, at.camera, 2500);
  const shared = await page.evaluate(() => window.shared);
  await context.close();
  assert.equal(shared.length, 1);
  assert.ok(shared[0].text.length > 0);
  assert.deepEqual(shared[0].files, [{ name: 'hamster.png', type: 'image/png', head: [0x50, 0x4e, 0x47] }]);
});

test('without a share sheet the game\'s own panel copies the text and downloads the picture', async () => {
  const { context, page, errors } = await settledGame({ permissions: ['clipboard-read', 'clipboard-write'] });
  assert.equal(await page.evaluate(() => typeof navigator.share), 'undefined');
  await tap(page, at.camera, 2500);
  await tap(page, at.shareCopy, 800);
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(copied, /^See my Hamster\n/);
  const [download] = await Promise.all([page.waitForEvent('download'), tap(page, at.shareDownload, 300)]);
  assert.match(download.suggestedFilename(), /^hamster-\d{4}-\d{2}-\d{2}-\d{6}\.png$/);
  const bytes = fs.readFileSync(await download.path());
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  assert.deepEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [1170, 2532]);
  await page.waitForTimeout(500);
  await tap(page, at.shareClose, 800);
  assert.equal(await positiveButton(page), null, 'the panel is closed');
  await context.close();
  assert.deepEqual(errors, []);
});

test('reminders are shown by the page in the background and cleared when the player comes back', async () => {
  // Every delay a hundred-thousandth as long: a day's reminder comes within a second.
  const { context, page, console, errors } = await settledGame({ query: '?reminder-scale=0.00001', permissions: ['notifications'] });
  assert.equal(await page.evaluate(() => Notification.permission), 'granted');
  await page.evaluate(() => Module._hamsterWebVisibility(1));
  const until = Date.now() + 15000;
  while (!console.some((l) => /^notification \d+ shown$/.test(l)) && Date.now() < until) await page.waitForTimeout(200);
  assert.ok(console.some((l) => /^notification \d+ shown$/.test(l)), console.filter((l) => l.includes('notif')).join('\n'));
  await page.evaluate(() => Module._hamsterWebVisibility(0));
  await page.waitForTimeout(300);
  const cleared = console.filter((l) => l.startsWith('notifications cleared: '));
  await context.close();
  assert.ok(cleared.length >= 1);
  assert.match(cleared.pop(), /^notifications cleared: [1-9]\d* to come, \d+ shown$/);
  assert.deepEqual(errors, []);
});

test('the game hears the page go to the background and come back right after the event, not in it', async () => {
  // Not in the event, so that a page going away is gone before its reminders are set up for nothing.
  const { context, page, errors } = await settledGame();
  for (const [state, pause] of [['hidden', 'OnApplicationPause:True'], ['visible', 'OnApplicationPause:False']]) {
    const heard = await page.evaluate(async (s) => {
      const lines = [], log = console.log;
      console.log = (...a) => { lines.push(a.join(' ')); log.apply(console, a); };
      Object.defineProperty(document, 'visibilityState', { value: s, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      const inEvent = [...lines];
      await new Promise((r) => setTimeout(r, 100));
      console.log = log;
      return { inEvent, after: lines };
    }, state);
    assert.ok(!heard.inEvent.includes(pause), `${state}: ${heard.inEvent}`);
    assert.ok(heard.after.includes(pause), `${state}: ${heard.after}`);
  }
  await context.close();
  assert.deepEqual(errors, []);
});

test('the sounds are fetched at the first touch, which lets them sound, and the music then plays', async () => {
  const music = async () => (await serverLogLines()).filter((l) => / GET \/play\/assets\/Audio\/BGM\/bgm1\.wav 200 /.test(l)).length;
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const before = await music();
  await page.goto(playUrl);
  // Nothing is evaluated in the page until the game has started: Playwright's calls count as a touch.
  await page.waitForTimeout(2500);
  await page.waitForTimeout(300);   // the server's log is written within a fifth of a second
  assert.equal(await music(), before, 'no music fetched before the first touch');
  // Not even the audio context is made before the touch: it costs the first frame tens of ms.
  assert.equal(await page.evaluate(() => HamsterAudio.ctx), null);
  await tap(page, [195, 300], 2500);   // on the greeting, which takes it
  assert.equal(await music(), before + 1);
  const playing = await page.evaluate(() => [HamsterAudio.ctx.state, [...HamsterAudio.channels.values()].some((c) => c.loop && c.source)]);
  await context.close();
  assert.deepEqual(playing, ['running', true]);
});

// Last in this file: the server keeps the ad, and every later start shows it.
test('a house ad from the notice server is shown as a banner at the bottom, and its link opens in a new tab', async () => {
  const paint = await browser.newContext({ viewport: { width: 320, height: 50 }, deviceScaleFactor: 1 });
  const painter = await paint.newPage();
  await painter.setContent('<body style="margin:0;background:#ff00ff"></body>');
  const picture = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'house-ad-')), 'banner.png');
  await painter.screenshot({ path: picture });
  await paint.close();
  await run(server.binary, ['ad', 'add', '--store', server.store, '--slot', 'banner', '--image', picture,
                            '--link', 'https://example.com/other-game']);

  const { context, page, console, errors } = await settledGame();
  const magenta = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const top = Math.round(c.height * 0.85), d = c.getContext('2d').getImageData(0, top, c.width, c.height - top).data;
    let n = 0, minY = Infinity;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] > 240 && d[i + 1] < 16 && d[i + 2] > 240) {
        ++n;
        minY = Math.min(minY, top + Math.floor(i / 4 / c.width));
      }
    }
    return { share: n / (d.length / 4), top: minY / window.devicePixelRatio };
  });
  assert.ok(magenta.share > 0.1, `${JSON.stringify(magenta)}\n${console.filter((l) => l.includes('house ad')).join('\n')}`);
  await context.route(/example\.com/, (r) => r.fulfill({ contentType: 'text/html', body: '<p>other game</p>' }));
  const [tab] = await Promise.all([context.waitForEvent('page'), tap(page, [195, magenta.top + 10], 300)]);
  await tab.waitForLoadState('domcontentloaded').catch(() => {});
  assert.equal(tab.url(), 'https://example.com/other-game');
  await context.close();
  assert.deepEqual(errors, []);
});
