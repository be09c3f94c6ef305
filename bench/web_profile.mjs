// Where the web game's time goes from navigation to its first frames, for a first visit and a
// reload: the page's files as they came (resource timing), the game's console lines and marks with
// their time from navigation, and the main thread's busiest functions up to the first whole frame
// (a CPU profile with WEB_PROFILE_CPU=1; build with WEB_PROFILING=ON for the module's function
// names). With WEB_PROFILE_TRACE=1, a browser trace of one more reload instead: the renderer main
// thread's longer tasks and steps from the navigation to the first frame, and the module's
// compile events (v8.wasm) on every thread. Run by `bench/web.sh --profile`.
//   node bench/web_profile.mjs BASE_URL [RUNS]
const { chromium } = await import(new URL('../tests/web/node_modules/playwright-core/index.mjs', import.meta.url));

const [base, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 1);
// The profiler slows the page down by half: its timeline is for the shares, not the figures.
const cpu = process.env.WEB_PROFILE_CPU === '1';
const traced = process.env.WEB_PROFILE_TRACE === '1';
const game = `${base}play/index.html`;
const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: flags });

const ms = (x) => Math.round(x * 10) / 10;

// The busiest functions by their own time, from a CDP CPU profile, within [0, untilUs) of its start.
function busiest(profile, top) {
  const self = new Map(), byId = new Map(profile.nodes.map((n) => [n.id, n]));
  for (let i = 0; i < profile.samples.length; ++i) {
    const n = byId.get(profile.samples[i]);
    const f = n.callFrame;
    const key = `${f.functionName || '(anonymous)'} ${f.url.split('/').pop()}:${f.lineNumber}`;
    self.set(key, (self.get(key) || 0) + (profile.timeDeltas[i] || 0) / 1000);
  }
  return [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, top).map(([k, v]) => `${ms(v).toString().padStart(7)} ms  ${k}`);
}

async function visit(page, cdp, load) {
  const lines = [];
  const onConsole = (e) => lines.push({ at: e.timestamp, text: e.args.map((a) => a.value ?? a.description).join(' ') });
  cdp.on('Runtime.consoleAPICalled', onConsole);
  if (cpu) await cdp.send('Profiler.start');
  await load();
  // Nothing is evaluated in the page before its first frames: Playwright's calls count as a touch,
  // and the first touch makes the audio context (tens of ms) and fetches the sounds.
  await page.waitForTimeout(1500);
  await page.waitForFunction(() => window.hamsterWholeFrameMs !== undefined, null, { timeout: 60000 });
  await page.waitForTimeout(300);
  const profile = cpu ? (await cdp.send('Profiler.stop')).profile : null;
  cdp.off('Runtime.consoleAPICalled', onConsole);
  const t = await page.evaluate(() => ({
    origin: performance.timeOrigin,
    nav: performance.getEntriesByType('navigation').map((r) => ({ name: 'page', start: r.startTime, responseEnd: r.responseEnd,
                                                                 dcl: r.domContentLoadedEventEnd })),
    files: performance.getEntriesByType('resource').map((r) => ({ name: new URL(r.name).pathname.split('/').pop(), start: r.startTime,
                                                                  responseStart: r.responseStart, responseEnd: r.responseEnd,
                                                                  bytes: r.transferSize })),
    frames: window.hamsterFrameTimes,
    marks: { firstPicture: window.hamsterFirstPictureMs, firstFrame: window.hamsterFirstFrameMs, wholeFrame: window.hamsterWholeFrameMs },
  }));
  const out = [];
  for (const n of t.nav) out.push(`${ms(n.responseEnd).toString().padStart(7)}  page in; DOMContentLoaded ${ms(n.dcl)}`);
  for (const f of t.files) out.push(`${ms(f.responseEnd).toString().padStart(7)}  ${f.name} in (asked ${ms(f.start)}, first byte ${ms(f.responseStart)}, ${f.bytes} B)`);
  for (const l of lines) if (l.at - t.origin < (t.marks.wholeFrame || 1e9) + 50) out.push(`${ms(l.at - t.origin).toString().padStart(7)}  console: ${l.text.slice(0, 100)}`);
  for (const [at, took] of t.frames) if (at < (t.marks.wholeFrame || 1e9) + 50) out.push(`${ms(at).toString().padStart(7)}  animation frame, ${ms(took)} ms`);
  for (const [k, v] of Object.entries(t.marks)) if (v !== undefined) out.push(`${ms(v).toString().padStart(7)}  mark ${k}`);
  out.sort((a, b) => parseFloat(a) - parseFloat(b));
  return { timeline: out, busiest: profile ? busiest(profile, 25) : [] };
}

// A reload under the browser's tracing: the main thread's steps of 1 ms or more from the
// navigation to the first frame (ms from the navigation, then how long), and the module's events.
async function traceReload(page, cdp) {
  const events = [];
  cdp.on('Tracing.dataCollected', (e) => events.push(...e.value));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: { includedCategories: [
    'devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'blink', 'loading', 'navigation', 'v8',
    'blink.user_timing', 'v8.wasm', 'disabled-by-default-v8.compile', 'disabled-by-default-v8.wasm.detailed'] } });
  await page.reload();
  await page.waitForTimeout(1500);
  const frameMs = await page.evaluate(() => window.hamsterFirstFrameMs);
  await cdp.send('Tracing.end');
  await complete;
  const main = events.find((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain');
  const ours = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X');
  const starts = events.filter((e) => e.name === 'navigationStart' && e.pid === main.pid).map((e) => e.ts);
  const t0 = Math.max(...starts);
  const until = t0 + (frameMs + 50) * 1000;
  const out = [`== a traced reload (tracing slows it): main thread steps of 1 ms or more; first frame at ${ms(frameMs)} ms`];
  for (const e of ours.sort((a, b) => a.ts - b.ts)) {
    if (e.ts < t0 - 30000 || e.ts > until || e.dur < 1000 || /^(RunTask|ThreadControllerImpl::RunTask)$/.test(e.name)) continue;
    const what = e.args?.data?.url || e.args?.data?.functionName || '';
    out.push(`${ms((e.ts - t0) / 1000).toString().padStart(7)} ${ms(e.dur / 1000).toString().padStart(6)}  ${e.name} ${String(what).split('/').pop()}`);
  }
  const wasm = new Map();
  for (const e of events) {
    if (!/wasm/i.test(e.name) && !/wasm/.test(e.cat)) continue;
    const key = `${e.name} (${e.pid === main.pid && e.tid === main.tid ? 'main thread' : 'other threads'})`;
    const w = wasm.get(key) || { n: 0, ms: 0 };
    w.n += 1;
    w.ms += (e.dur || 0) / 1000;
    wasm.set(key, w);
  }
  out.push('-- the module\'s events: count, ms');
  for (const [k, w] of wasm) out.push(`${String(w.n).padStart(4)} ${ms(w.ms).toString().padStart(7)}  ${k}`);
  return out;
}

for (let i = 0; i < runs; ++i) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                                             hasTouch: true, locale: 'en-US' });
  // Each animation frame's start and length, to see the game's frames on the timeline.
  await context.addInitScript(() => {
    const raf = window.requestAnimationFrame.bind(window);
    window.hamsterFrameTimes = [];
    window.requestAnimationFrame = (f) => raf((t) => {
      const begin = performance.now();
      try { return f(t); } finally { window.hamsterFrameTimes.push([begin, performance.now() - begin]); }
    });
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Runtime.enable');
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  const first = await visit(page, cdp, () => page.goto(game));
  const again = await visit(page, cdp, () => page.reload());
  if (traced) console.log((await traceReload(page, cdp)).join('\n'));
  for (const [name, v] of [['first visit', first], ['returning player', again]]) {
    console.log(`== ${name}: ms from navigation`);
    console.log(v.timeline.join('\n'));
    if (cpu) console.log(`-- busiest functions (self time) up to the whole frame and 300 ms after`);
    if (cpu) console.log(v.busiest.join('\n'));
  }
  await context.close();
}
await browser.close();
