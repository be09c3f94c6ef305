// Builds of the web game side by side with the bare page, start by start: each round takes every
// page once in turn (a fresh context, a first visit, 3 s, then the reload, as bench/web_bench.mjs
// does), so that the machine's load falls on all of them alike. Prints each page's medians and
// ranges of a reload's first frame (and a first visit's first picture). Run by bench/web_compare.sh;
// WEB_COMPARE_VISIT_MS sets the first visit's length (3000).
//   node bench/web_compare.mjs BASE_URL ROUNDS NAME...   (the pages are BASE_URL/play/NAME/index.html)
const { chromium } = await import(new URL('../tests/web/node_modules/playwright-core/index.mjs', import.meta.url));

const [base, roundsArg, ...names] = process.argv.slice(2);
const rounds = Number(roundsArg || 11);
// The first visit's time before the reload (web_bench.mjs waits 3 s).
const visitMs = Number(process.env.WEB_COMPARE_VISIT_MS || 3000);
const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: flags });
const pictures = ['bg_cage', 'food', 'water_drop', 'btn_food', 'btn_water', 'btn_picture', 'btn_watch', 'btn_menu',
                  'hamster_walk_0', 'hamster_walk_1'].map((n) => `../${names[0]}/assets/sprites/${n}.svg`);
const url = (name) => (name === 'bare' ? `${base}play/bare/index.html?pictures=${encodeURIComponent(pictures.join(','))}`
                                       : `${base}play/${name}/index.html`);
const marks = (name) => (name === 'bare' ? ['bareFirstFrameMs', 'bareFirstFrameMs', 'bareFirstFrameMs']
                                         : ['hamsterFirstFrameMs', 'hamsterWholeFrameMs', 'hamsterFirstPictureMs']);

async function start(name) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                             hasTouch: true, locale: 'en-US' });
  const page = await context.newPage();
  const [frame, whole, picture] = marks(name);
  await page.goto(url(name));
  await page.waitForTimeout(visitMs);
  const firstPicture = await page.evaluate((m) => window[m], picture);
  await page.reload();
  await page.waitForFunction((m) => window[m] !== undefined, whole, { timeout: 60000 });
  await page.waitForTimeout(500);
  const t = await page.evaluate(([f, w]) => ({ frame: window[f], whole: window[w] }), [frame, whole]);
  await context.close();
  return { firstPicture, ...t };
}

const runs = Object.fromEntries(names.map((n) => [n, []]));
for (let i = 0; i < rounds; ++i) {
  // Each round in another order, so that no page always follows the same one.
  const order = names.map((_, k) => names[(k + i) % names.length]);
  for (const n of order) runs[n].push(await start(n));
}
await browser.close();
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const r1 = (x) => Math.round(x * 10) / 10;
const summary = (xs) => `${r1(median(xs))} (${r1(Math.min(...xs))}-${r1(Math.max(...xs))})`;
for (const n of names) {
  const xs = runs[n];
  console.log(`${n.padEnd(12)} reload first frame ${summary(xs.map((x) => x.frame))}  whole ${summary(xs.map((x) => x.whole))}` +
              `  first visit's first picture ${summary(xs.map((x) => x.firstPicture))}`);
}
console.log(JSON.stringify(runs));
