// The harness itself, against a small page served by the real notice server: what the browser
// sees of the server's types, compression and caching, touch at a phone's size, and a picture.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { addNotice, launchBrowser, phone, pngSize, screenshot, server, touchContext, waitForLogLine } from '../lib/harness.mjs';

const notice = 'お知らせ: the harness notice';
let browser;

before(async () => {
  await addNotice('harness-1', notice);
  browser = await launchBrowser();
});
after(() => browser?.close());

async function openFixture(context) {
  const page = await context.newPage();
  const responses = new Map();
  // The first answer for each file: a later one may come from the browser's memory cache.
  page.on('response', (r) => {
    const file = new URL(r.url()).pathname;
    if (!responses.has(file)) responses.set(file, r);
  });
  // The bare address is redirected to the folder's index.
  await page.goto(new URL('play', server.baseUrl).href);
  await page.waitForSelector('body[data-ready="1"]');
  return { page, responses };
}

test('the page gets each file with its type, the texts gzipped, and a notice from its own origin', async () => {
  const context = await touchContext(browser);
  const { page, responses } = await openFixture(context);
  assert.equal(new URL(page.url()).pathname, '/play/');
  const expected = {
    '/play/': ['text/html; charset=utf-8', 'gzip'],
    '/play/app.js': ['text/javascript; charset=utf-8', 'gzip'],
    '/play/style.css': ['text/css; charset=utf-8', 'gzip'],
    '/play/pet.svg': ['image/svg+xml', 'gzip'],
    '/play/add.wasm': ['application/wasm', undefined],   // too small to gain from gzip
  };
  for (const [file, [type, encoding]] of Object.entries(expected)) {
    const response = responses.get(file);
    assert.ok(response, `${file} was fetched`);
    const headers = await response.allHeaders();
    assert.equal(headers['content-type'], type, file);
    assert.equal(headers['content-encoding'], encoding, file);
    assert.equal(headers['cache-control'], 'no-cache', file);
    assert.match(headers.etag, /^"[0-9a-f]+-[0-9a-f]+(-gz)?"$/, file);
  }
  const state = await page.evaluate(() => window.harness);
  assert.deepEqual(state.errors, []);
  assert.equal(state.wasm, 5);
  assert.equal(state.notice, notice);
  assert.equal(await page.textContent('#notice'), notice);
  await context.close();
});

test('a reload asks again with the tags and the server answers not modified', async () => {
  const context = await touchContext(browser);
  const { page } = await openFixture(context);
  const revalidations = [];
  page.on('request', async (r) => {
    const h = await r.allHeaders();
    if (h['if-none-match']) revalidations.push(new URL(r.url()).pathname);
  });
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]');
  assert.ok(revalidations.includes('/play/app.js'), `revalidated: ${revalidations.join(', ')}`);
  assert.ok(await waitForLogLine(/ GET \/play\/app\.js 304 0$/), 'the server sent a 304 for app.js');
  assert.equal((await page.evaluate(() => window.harness)).wasm, 5);
  await context.close();
});

test('touch reaches the page as touch, and a screenshot is the phone at its pixel ratio', async () => {
  const context = await touchContext(browser);
  const { page } = await openFixture(context);
  const metrics = await page.evaluate(() => ({
    width: innerWidth, height: innerHeight, ratio: devicePixelRatio,
    coarse: matchMedia('(pointer: coarse)').matches,
    canvas: [document.getElementById('screen').width, document.getElementById('screen').height],
  }));
  assert.deepEqual([metrics.width, metrics.height, metrics.ratio, metrics.coarse], [phone.width, phone.height, 3, true]);
  assert.equal(metrics.canvas[0], phone.width * 3);
  await page.tap('#screen');
  assert.equal(await page.evaluate(() => window.harness.pointerType), 'touch');
  // The canvas was drawn: the sky at the top, the pet's fur in the middle.
  const pixels = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const g = c.getContext('2d');
    const at = (x, y) => Array.from(g.getImageData(Math.round(x * c.width), Math.round(y * c.height), 1, 1).data);
    return { sky: at(0.05, 0.2), pet: at(0.5, 0.66) };
  });
  assert.deepEqual(pixels.sky, [0xcf, 0xe8, 0xf0, 255]);
  assert.notDeepEqual(pixels.pet, pixels.sky);
  const file = await screenshot(page, 'harness-390x844.png');
  assert.deepEqual(await pngSize(file), { width: phone.width * 3, height: phone.height * 3 });
  await context.close();
});
