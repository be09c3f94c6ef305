// The web game against a bare page of ours that draws the same pictures on every animation frame,
// both in Debian's headless Chromium at 390x844 (device ratio 3), served by the notice server with
// its compression: bytes downloaded (compressed, as they came over the wire) up to the first frame
// with its pictures, the time from navigation to the first frame (the game's: of its main scene;
// also to its first picture of any scene, and to its first frame with every picture of the
// screen, as the bare page's first frame is), and the page's CPU
// over 20 s with the pet asleep (Chromium's own TaskDuration and ScriptDuration). Run by bench/web.sh.
//   node bench/web_bench.mjs BASE_URL [STARTS] [IDLE_RUNS] [IDLE_SECONDS]
// The browser tests' Playwright, installed by tests/web/run or bench/web.sh.
const { chromium } = await import(new URL('../tests/web/node_modules/playwright-core/index.mjs', import.meta.url));

const [base, startsArg, idleArg, secondsArg] = process.argv.slice(2);
const starts = Number(startsArg || 5), idleRuns = Number(idleArg || 3), idleSeconds = Number(secondsArg || 20);
const game = `${base}play/index.html`;
const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: flags });

async function newPage() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                             hasTouch: true, locale: 'en-US' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  let bytes = 0;
  const urls = new Map(), byKind = {};
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
  cdp.on('Network.loadingFinished', (e) => {
    bytes += e.encodedDataLength;
    const kind = ((urls.get(e.requestId) || '').match(/\.(\w+)(\?|$)/) || [, 'other'])[1];
    byKind[kind] = (byKind[kind] || 0) + e.encodedDataLength;
  });
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  return { context, page, cdp, log, bytes: () => bytes, byKind };
}

// From navigation: the page's own first-frame mark, and when the last picture it asked for came.
async function start(url, mark) {
  const p = await newPage();
  await p.page.goto(url);
  // Nothing is evaluated in the page before its bytes are counted: Playwright's calls count as a
  // touch of the page, and the game fetches its sounds at the first touch.
  await p.page.waitForTimeout(3000);
  const bytes = p.bytes(), byKind = { ...p.byKind };
  const t = await p.page.evaluate((m) => ({
    firstFrame: window[m],
    // The game's first picture of any scene: a first launch passes through a short scene first.
    firstPicture: m === 'hamsterFirstFrameMs' ? window.hamsterFirstPictureMs : window[m],
    wholeFrame: m === 'hamsterFirstFrameMs' ? window.hamsterWholeFrameMs : window[m],
    pictures: Math.max(0, ...performance.getEntriesByType('resource').filter((r) => /\.svg(\?|$)/.test(r.name)).map((r) => r.responseEnd)),
    // The first screen's, for the bare page: those asked for before the frame that showed them all
    // (the game fetches the pet's other poses after it).
    svgs: performance.getEntriesByType('resource')
      .filter((r) => /\.svg(\?|$)/.test(r.name) && r.startTime <= (m === 'hamsterFirstFrameMs' ? window.hamsterWholeFrameMs : window[m]))
      .map((r) => new URL(r.name).pathname),
  }), mark);
  if (t.firstFrame === undefined) throw new Error(`${url}: no first frame within 3 s`);
  t.bytes = bytes;
  t.byKind = byKind;
  // A returning player: the same page again, its files revalidated rather than downloaded.
  await p.page.reload();
  await p.page.waitForFunction((m) => window[m] !== undefined, mark, { timeout: 60000 });
  await p.page.waitForTimeout(1000);
  t.again = await p.page.evaluate((m) => window[m], mark);
  t.pictureAgain = await p.page.evaluate((m) => (m === 'hamsterFirstFrameMs' ? window.hamsterFirstPictureMs : window[m]), mark);
  t.wholeAgain = await p.page.evaluate((m) => (m === 'hamsterFirstFrameMs' ? window.hamsterWholeFrameMs : window[m]), mark);
  await p.context.close();
  return t;
}

async function cpuOver(page, cdp, seconds) {
  const read = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await read();
  await page.waitForTimeout(seconds * 1000);
  const after = await read();
  return { task: after.TaskDuration - before.TaskDuration, script: after.ScriptDuration - before.ScriptDuration };
}

// A pet that sleeps: a start of an existing pet falls asleep one time in ten, for an hour.
async function sleepingGame() {
  const p = await newPage();
  await p.page.goto(game);
  await p.page.waitForFunction(() => window.hamsterFirstFrameMs !== undefined, null, { timeout: 60000 });
  for (let attempt = 0; attempt < 80; ++attempt) {
    p.log.length = 0;
    await p.page.reload();
    await p.page.waitForFunction(() => window.hamsterFirstFrameMs !== undefined, null, { timeout: 60000 });
    await p.page.waitForTimeout(300);
    const first = p.log.find((l) => l.startsWith('SetPlayerAnimation:'));
    if (first === 'SetPlayerAnimation:Sleep') break;
  }
  await p.page.waitForTimeout(4000);   // the start's dialogs are up and still; the pet keeps sleeping
  return p;
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const r = { game: [], bare: [] };
const first = await start(game, 'hamsterFirstFrameMs');
const pictures = [...new Set(first.svgs)].map((s) => s.replace(/^\/play\//, '../'));
const bare = `${base}play/bare/index.html?pictures=${encodeURIComponent(pictures.join(','))}`;
for (let i = 0; i < starts; ++i) {
  r.game.push(await start(game, 'hamsterFirstFrameMs'));
  r.bare.push(await start(bare, 'bareFirstFrameMs'));
}
const idle = { game: [], bare: [] };
for (let i = 0; i < idleRuns; ++i) {
  const g = await sleepingGame();
  const asleep = g.log.some((l) => l === 'SetPlayerAnimation:Sleep') && !g.log.some((l) => /SetPlayerAnimation:(Walk|Dash|Stay)/.test(l));
  idle.game.push({ ...(await cpuOver(g.page, g.cdp, idleSeconds)), asleep });
  await g.context.close();
  const b = await newPage();
  await b.page.goto(bare);
  await b.page.waitForFunction(() => window.bareFirstFrameMs !== undefined, null, { timeout: 60000 });
  idle.bare.push(await cpuOver(b.page, b.cdp, idleSeconds));
  await b.context.close();
}
await browser.close();

const out = {
  pictures: pictures.length,
  bytesByKind: { game: r.game[0].byKind, bare: r.bare[0].byKind },
  bytes: { game: median(r.game.map((x) => x.bytes)), bare: median(r.bare.map((x) => x.bytes)) },
  firstPictureMs: { game: median(r.game.map((x) => x.firstPicture)), bare: median(r.bare.map((x) => x.firstPicture)) },
  firstPictureAgainMs: { game: median(r.game.map((x) => x.pictureAgain)), bare: median(r.bare.map((x) => x.pictureAgain)) },
  firstFrameMs: { game: median(r.game.map((x) => x.firstFrame)), bare: median(r.bare.map((x) => x.firstFrame)) },
  firstFrameAgainMs: { game: median(r.game.map((x) => x.again)), bare: median(r.bare.map((x) => x.again)) },
  wholeFrameMs: { game: median(r.game.map((x) => x.wholeFrame)), bare: median(r.bare.map((x) => x.wholeFrame)) },
  wholeFrameAgainMs: { game: median(r.game.map((x) => x.wholeAgain)), bare: median(r.bare.map((x) => x.wholeAgain)) },
  picturesInMs: { game: median(r.game.map((x) => x.pictures)), bare: median(r.bare.map((x) => x.pictures)) },
  idleTaskSeconds: { game: median(idle.game.map((x) => x.task)), bare: median(idle.bare.map((x) => x.task)) },
  idleScriptSeconds: { game: median(idle.game.map((x) => x.script)), bare: median(idle.bare.map((x) => x.script)) },
  asleep: idle.game.map((x) => x.asleep),
  runs: { starts, idleRuns, idleSeconds, firstFrames: r, idle },
};
console.log(JSON.stringify(out, null, 1));
