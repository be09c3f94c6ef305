// What the game's browser tests share beyond the harness: the page's places a player taps at a
// 390x844 phone, the game's stored values, and the dialog's answer buttons found on the canvas.
import { launchBrowser, phone, server } from './harness.mjs';

export const playUrl = `${server.baseUrl}play/index.html`;

// Where the game puts its controls on a 390x844 screen, in CSS pixels.
export const at = {
  food: [43, 670], water: [119, 670], camera: [195, 670], menu: [345, 670],
  menuName: [99, 315], menuKind: [291, 315], menuShare: [99, 383], menuPolicy: [99, 519], menuEnterCode: [291, 587], menuClose: [195, 655],
  panelField: [195, 415], panelOk: [267, 501],
  shareCopy: [111, 647], shareDownload: [278, 647], shareClose: [195, 701],
};

export async function openGame(browser, { viewport = phone, query = '', permissions = [] } = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                                             locale: 'en-US', permissions });
  const page = await context.newPage();
  const console = [];
  const errors = [];
  page.on('console', (m) => console.push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(playUrl + query);
  await firstFrame(page);
  return { context, page, console, errors };
}

export async function firstFrame(page) {
  await page.waitForFunction(() => window.hamsterFirstFrameMs !== undefined, null, { timeout: 30000 });
}

export async function tap(page, [x, y], settleMs = 1200) {
  await page.touchscreen.tap(x, y);
  await page.waitForTimeout(settleMs);
}

// The game's stored values ("hamster/KEY" -> "i:80", "s:Hamster", ...), without their prefixes.
export async function stored(page) {
  const all = await page.evaluate(() => ({ ...localStorage }));
  const out = {};
  for (const [k, v] of Object.entries(all)) if (k.startsWith('hamster/')) out[k.slice(8)] = v.slice(2);
  return out;
}

export async function waitForStored(page, key, predicate, timeoutMs = 15000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = (await stored(page))[key];
    if (predicate(value) || Date.now() > until) return value;
    await page.waitForTimeout(200);
  }
}

// The dialog's answer labels are the only text in the game's accent blue: the positive one is the
// rightmost group (a message has only it). Null when no dialog is open.
export async function positiveButton(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const { width, height } = canvas;
    const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    const columns = new Map();
    for (let y = 0; y < height; y += 2) {
      for (let x = 0; x < width; x += 2) {
        const i = (y * width + x) * 4;
        if (Math.abs(data[i] - 0) < 24 && Math.abs(data[i + 1] - 120) < 24 && Math.abs(data[i + 2] - 191) < 24) {
          const c = columns.get(x) || [];
          c.push(y);
          columns.set(x, c);
        }
      }
    }
    const xs = [...columns.keys()].sort((a, b) => a - b);
    if (xs.length < 4) return null;
    let start = xs.length - 1;
    while (start > 0 && xs[start] - xs[start - 1] <= 40) --start;
    const group = xs.slice(start);
    const ys = group.flatMap((x) => columns.get(x));
    const d = window.devicePixelRatio;
    return [(group[0] + group[group.length - 1]) / 2 / d, ys.reduce((a, b) => a + b, 0) / ys.length / d];
  });
}

// Answers every dialog that opens within the wait, each after a moment to be seen; how many.
export async function answerDialogs(page, { max = 6, waitMs = 2500, onDialog } = {}) {
  let answered = 0;
  for (; answered < max; ++answered) {
    const until = Date.now() + waitMs;
    let button = null;
    while (!(button = await positiveButton(page)) && Date.now() < until) await page.waitForTimeout(200);
    if (!button) break;
    await page.waitForTimeout(400);   // the dialog has faded in
    if (onDialog) await onDialog(answered);
    await tap(page, button, 700);
  }
  return answered;
}

// Types into the game's focused text field as a phone's keyboard does: erasing, then text committed
// by an input method.
export async function typeIntoField(page, text, erase = 12) {
  await tap(page, at.panelField, 500);
  // One key a frame, as fingers type.
  for (let i = 0; i < erase; ++i) {
    await page.keyboard.press('Backspace');
    await page.waitForTimeout(50);
  }
  await page.keyboard.insertText(text);
  await page.waitForTimeout(500);
}

export { launchBrowser };
