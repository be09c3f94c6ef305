// The web build in Debian's headless chromium: the page's test mode against the headless driver,
// the first launch at a phone's size, drawing only changed frames, saved state across a reload,
// and a storage that cannot take the game's writes. Run by tests/web/run (HAMSTER_BINARY names
// the desktop game, for the headless driver's side).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, outputDir as outDir, phone, server } from '../lib/harness.mjs';
import { at, positiveButton, tap } from '../lib/game.mjs';

const hamster = process.env.HAMSTER_BINARY;
const here = path.dirname(new URL(import.meta.url).pathname);
// The game as a player opens it: served by the notice server under /play/.
const origin = `${server.baseUrl}play`;
let browser;

before(async () => {
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

async function phonePage(options = {}) {
  const context = await browser.newContext({ viewport: phone, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true, locale: 'en-US', ...options });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  return { context, page, errors };
}

async function testModePage(options) {
  const p = await phonePage(options);
  if (options?.fullStorage) {
    await p.page.addInitScript(() => {
      Storage.prototype.setItem = function() { throw new DOMException('full', 'QuotaExceededError'); };
    });
  }
  await p.page.goto(`${origin}/index.html?test=1`);
  await p.page.waitForFunction(() => window.hamsterTest && window.hamsterTest.ready(), null, { timeout: 30000 });
  return p;
}

// The store's own line names its file or storage; everything else must be the same.
const comparable = events => events.filter(e => !(e.event === 'log' && e.text.startsWith('settings: opened ')));

test('the test mode plays a script as the headless driver does, event for event', async () => {
  assert.ok(hamster, 'HAMSTER_BINARY must name the desktop game');
  const script = fs.readFileSync(path.join(here, 'fixtures/days.script'), 'utf8');
  const launch = { now: '2024-03-09T12:00:00Z', tz: 'America/New_York', lang: 'ja', seed: 7 };
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'hamster-headless-'));
  const headless = execFileSync(hamster, ['--headless', '--data-dir', dataDir, '--now', launch.now, '--tz', launch.tz,
                                          '--lang', launch.lang, '--seed', String(launch.seed), '--script', '-'],
                                { input: script, encoding: 'utf8' })
    .split('\n').filter(l => l).map(l => JSON.parse(l));
  fs.rmSync(dataDir, { recursive: true, force: true });
  const { context, page, errors } = await testModePage();
  const web = await page.evaluate(([s, o]) => { hamsterTest.clear(); return hamsterTest.run(s, o); },
                                  [script, { ...launch, dataDir: '/device' }]);
  await context.close();
  assert.deepEqual(errors, []);
  assert.ok(headless.filter(e => e.event === 'snapshot').length >= 4);
  assert.deepEqual(comparable(web), comparable(headless));
});

test('a storage that takes no writes is told to the player once, and the game plays on', async () => {
  const { context, page } = await testModePage({ fullStorage: true });
  const events = await page.evaluate(() => hamsterTest.run('wait 3\nanswer positive\nwait 1\nanswer positive\nwait 1\nprint\n',
                                                           { now: '2024-01-01T00:00:00Z' }));
  await context.close();
  const told = events.filter(e => e.event === 'dialog' && e.title === 'Progress cannot be saved');
  assert.equal(told.length, 1);
  assert.match(told[0].message, /the browser's storage for this site is full/);
  const snapshot = events.filter(e => e.event === 'snapshot').pop();
  assert.equal(snapshot.settings.firstBootFlag, 1);   // kept in memory
  assert.deepEqual(snapshot.dialogs_open, [3]);         // the second greeting follows the first
});

test('a first launch at 390x844 shows the cage and the greeting, and draws only frames that change', async () => {
  const { context, page, errors } = await phonePage();
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => window.hamsterFirstFrameMs !== undefined, null, { timeout: 30000 });
  await page.waitForTimeout(2500);   // the pictures arrive and the greeting fades in
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  assert.deepEqual(size, [1170, 2532]);   // CSS pixels times the device's ratio
  const shot = path.join(outDir, 'web-first-launch-390x844.png');
  await page.screenshot({ path: shot });
  const counts = () => page.evaluate(() => [Module._hamsterWebFramesRun(), Module._hamsterWebFramesDrawn(),
                                             HamsterCanvas.framesDrawn]);
  const [run0, drawn0] = await counts();
  await page.waitForTimeout(6000);   // the pet walks about and stops under the open greeting
  const [run1, drawn1, canvasFrames] = await counts();
  await context.close();
  assert.deepEqual(errors, []);
  const run = run1 - run0, drawn = drawn1 - drawn0;
  assert.ok(run >= 300, `frames run in 6 s: ${run}`);   // 60 a second, less a slow machine's stalls
  // The canvas is touched only in the frames the engine presents, and a pet standing still is no
  // change: some of them are skipped.
  assert.equal(canvasFrames, drawn1);
  assert.ok(drawn > 0 && drawn <= run - 30, `frames drawn in 6 s: ${drawn} of ${run}`);
  console.log(`screenshot: ${shot}; in 6 s frames run ${run}, drawn ${drawn}`);
});

test('the first screen\'s pictures are fetched once, by the page, and a frame shows them all', async () => {
  const { context, page, errors } = await phonePage();
  const look = () => page.evaluate(() => ({
    picture: window.hamsterFirstPictureMs,
    first: window.hamsterFirstFrameMs,
    whole: window.hamsterWholeFrameMs,
    early: [...window.hamsterPictures.keys()],
    loaded: [...window.hamsterPictures.values()].every((img) => img.complete && img.naturalWidth > 0),
    fetched: performance.getEntriesByType('resource').map((r) => ({ path: new URL(r.name).pathname, at: r.startTime })),
  }));
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => window.hamsterWholeFrameMs !== undefined, null, { timeout: 30000 });
  const seen = await look();
  // A returning player's pictures are asked for while the module comes, before anything is drawn.
  await page.reload();
  await page.waitForFunction(() => window.hamsterWholeFrameMs !== undefined, null, { timeout: 30000 });
  const again = await look();
  await context.close();
  assert.deepEqual(errors, []);
  assert.ok(seen.early.length > 0 && seen.loaded && again.loaded);
  assert.ok(seen.whole >= seen.first, `first frame ${seen.first} ms, whole ${seen.whole} ms`);
  // A first launch draws the short scene first; the main scene's pictures are asked for once it is drawn.
  assert.ok(seen.picture < seen.first, `first picture ${seen.picture} ms, first frame of the main scene ${seen.first} ms`);
  for (const [name, visit, when] of [['first visit', seen, (at) => at >= seen.picture],
                                     ['reload', again, (at) => at < again.picture]]) {
    // The game's canvas takes the page's images instead of asking for each again.
    for (const url of visit.early) {
      const asked = visit.fetched.filter((f) => f.path.endsWith('/' + url));
      assert.equal(asked.length, 1, url);
      assert.ok(when(asked[0].at), `${name}: ${url} asked at ${asked[0].at} ms, first picture at ${visit.picture} ms`);
    }
  }
});

test('a returning player\'s frames are whole: the pet in its own coat and its poses, the first tap\'s spark, the menu and the kinds opened the first time', async () => {
  const { context, page, errors } = await phonePage();
  // Every frame after the first whole one that left out a picture the canvas had not got yet (the
  // first may wait for one on a slow machine).
  await page.addInitScript(() => {
    const raf = window.requestAnimationFrame.bind(window);
    window.framesWithout = [];
    window.requestAnimationFrame = (f) => raf((t) => {
      const after = window.hamsterWholeFrameMs !== undefined, before = after ? HamsterCanvas.framesDrawn : 0;
      try { return f(t); } finally {
        if (after && before !== HamsterCanvas.framesDrawn && HamsterCanvas.missing) {
          window.framesWithout.push([...HamsterCanvas.images].filter(([, img]) => !img.complete).map(([url]) => url).join(' '));
        }
      }
    });
  });
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => window.hamsterWholeFrameMs !== undefined, null, { timeout: 30000 });
  await page.evaluate(() => localStorage.setItem('hamster/playerType', 'i:3'));
  await page.reload();
  await page.waitForFunction(() => window.hamsterWholeFrameMs !== undefined, null, { timeout: 30000 });
  const early = await page.evaluate(() => [...window.hamsterPictures.keys()]);
  // Long enough for the pet to stop in a pose of its own and (a start in ten) to turn in its sleep.
  await page.waitForTimeout(9000);
  const ok = await positiveButton(page);   // the growth report of every start
  assert.ok(ok, 'the growth report is open');
  await tap(page, ok, 800);
  await tap(page, at.menu, 1500);
  assert.ok(await positiveButton(page) === null && (await page.evaluate(() => HamsterCanvas.images.has('assets/sprites/menu_button.svg'))),
            'the menu is open');
  await tap(page, at.menuKind, 1500);   // a picture of each kind
  const without = await page.evaluate(() => window.framesWithout);
  await context.close();
  assert.deepEqual(errors, []);
  // A returning pet starts walking or, a start in ten, asleep: both first frames come with the page.
  for (const frame of ['hamster_walk_0', 'hamster_walk_1', 'hamster_sleep_0']) {
    assert.ok(early.includes(`assets/sprites/coat_3/${frame}.svg`), `${frame}: ${early.join(' ')}`);
  }
  assert.ok(!early.some((url) => /sprites\/hamster_/.test(url)), early.join(' '));
  assert.deepEqual(without, [], 'frames drawn without a picture');
});

test('a returning player\'s module, script and pictures come from the browser\'s cache without asking again', async () => {
  const { context, page, errors } = await phonePage();
  const files = () => page.evaluate(() => performance.getEntriesByType('resource')
    .filter((r) => /\/(hamster\.(js|wasm)|assets\/.*\.svg)(\?|$)/.test(r.name))
    .map((r) => ({ url: new URL(r.name), fromServer: r.transferSize > 0 })));
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => window.hamsterWholeFrameMs !== undefined, null, { timeout: 30000 });
  // The pet's other frames and the game's other pictures, fetched after the first screen.
  await page.waitForFunction(() => window.hamsterPicturesLater.every((url) => HamsterCanvas.images.has(url))
                                   && [...HamsterCanvas.images.values()].every((img) => img.complete), null, { timeout: 30000 });
  const first = await files();
  await page.reload();
  await page.waitForFunction(() => window.hamsterWholeFrameMs !== undefined, null, { timeout: 30000 });
  const again = await files();
  const versions = await page.evaluate(() => window.hamsterVersions);
  await context.close();
  assert.deepEqual(errors, []);
  // A file the reload asks for that the first visit never did (none, today) alone comes from the
  // server.
  const seen = new Set(first.map((f) => f.url.pathname));
  for (const [name, list] of [['first visit', first], ['reload', again]]) {
    assert.ok(list.length >= 3, `${name}: ${list.length} files`);
    for (const f of list) {
      // Each asked for under its version, the start of the SHA-256 of the bytes the server has.
      const key = decodeURIComponent(f.url.pathname).replace(/^.*?\/play\//, '');
      assert.equal(f.url.searchParams.get('v'), versions[key], `${name}: ${f.url}`);
      const fromServer = list === first || !seen.has(f.url.pathname);
      assert.equal(f.fromServer, fromServer, `${name}: ${f.url} from the server`);
    }
  }
  for (const f of ['hamster.js', 'hamster.wasm']) {
    assert.ok(again.some((r) => r.url.pathname.endsWith('/' + f)), `reload: ${f} asked for`);
  }
});

test('a module served under another type than application/wasm is compiled whole, and the game starts', async () => {
  const { context, page, errors } = await phonePage();
  const console = [];
  page.on('console', (m) => console.push(m.text()));
  await page.route(/\/hamster\.wasm(\?|$)/, async (route) => {
    const response = await route.fetch();
    await route.fulfill({ response, headers: { ...response.headers(), 'content-type': 'application/octet-stream' } });
  });
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => window.hamsterWholeFrameMs !== undefined, null, { timeout: 30000 });
  await context.close();
  assert.deepEqual(errors, []);
  assert.ok(console.some((l) => l.startsWith('the module could not be compiled while it streamed')), console.join('\n'));
});

test('the pet is kept over a reload of the page', async () => {
  const { context, page } = await phonePage();
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => window.hamsterFirstFrameMs !== undefined, null, { timeout: 30000 });
  await page.waitForTimeout(1500);
  const stored = await page.evaluate(() => ({ ...localStorage }));
  assert.equal(stored['hamster/firstBootFlag'], 'i:1');
  assert.ok(stored['hamster/firstSaveDate'].startsWith('s:'));
  await page.reload();
  await page.waitForFunction(() => window.hamsterFirstFrameMs !== undefined, null, { timeout: 30000 });
  await page.waitForTimeout(1000);
  const again = await page.evaluate(() => ({ ...localStorage }));
  await context.close();
  assert.equal(again['hamster/firstSaveDate'], stored['hamster/firstSaveDate']);   // the same pet, not a new one
});

test('the camera button captures the canvas as a PNG of its full resolution', async () => {
  const { context, page, errors } = await phonePage();
  await page.goto(`${origin}/index.html`);
  await page.waitForFunction(() => window.hamsterFirstFrameMs !== undefined, null, { timeout: 30000 });
  await page.waitForTimeout(2500);
  // The two greetings' OK buttons, then the camera: by touch, where a 390x844 phone shows them.
  for (const [x, y] of [[195, 520], [195, 510], [195, 670]]) {
    await page.touchscreen.tap(x, y);
    await page.waitForTimeout(1500);
  }
  const header = await page.evaluate(() => Array.from(FS.readFile('/data/screenShotNormal.png').slice(0, 24)));
  await context.close();
  assert.deepEqual(errors, []);
  assert.deepEqual(header.slice(1, 4), [0x50, 0x4e, 0x47]);   // "PNG"
  const be32 = at => ((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]) >>> 0;
  assert.deepEqual([be32(16), be32(20)], [1170, 2532]);
});
