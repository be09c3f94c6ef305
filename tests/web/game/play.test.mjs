// A player's session in the browser, as on a phone: the first launch's two greetings, a pellet
// dropped and eaten, a water change, the menu, a name typed in Japanese, a reload that keeps the
// pet and brings a notice from the notice server, and a pet moved here from the desktop game with
// a transfer code.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { addNotice, outputDir, screenshot, server, tablet, waitForLogLine } from '../lib/harness.mjs';
import { answerDialogs, at, firstFrame, launchBrowser, openGame, positiveButton, stored, tap, typeIntoField,
         waitForStored } from '../lib/game.mjs';

const hamster = process.env.HAMSTER_BINARY;
let browser;

before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Into the test output, to be looked at (docs/ has them at CSS size).
const keep = (page, name) => screenshot(page, name);

// The share of the middle of the screen in the menu buttons' cream.
async function creamShare(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const x0 = Math.round(c.width / 4), y0 = Math.round(c.height / 4), w = Math.round(c.width / 2), h = Math.round(c.height / 2);
    const d = c.getContext('2d').getImageData(x0, y0, w, h).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 16) if (Math.abs(d[i] - 255) < 12 && Math.abs(d[i + 1] - 243) < 12 && Math.abs(d[i + 2] - 224) < 12) ++n;
    return n / (d.length / 16);
  });
}

// The desktop game's headless driver against the same server: a named pet, fed full, and the
// transfer code it asks for.
function desktopPetWithCode(dataDir, now) {
  const script = ['wait 3', 'answer positive', 'wait 1', 'answer positive', 'wait 1', 'button food', 'wait 6', 'button food',
                  'wait 6', 'button food', 'wait 8', 'button menu', 'wait 1', 'button name', 'wait 1', 'type デスク', 'panel ok', 'wait 1', 'button menu', 'wait 1',
                  'button data_transfer_add', 'frames 1', 'answer positive', 'wait 2', 'print', ''].join('\n');
  const events = execFileSync(hamster, ['--headless', '--data-dir', dataDir, '--server', server.baseUrl, '--now', now,
                                        '--tz', 'UTC', '--lang', 'en', '--script', '-'], { input: script, encoding: 'utf8' })
    .split('\n').filter(Boolean).map((l) => JSON.parse(l));
  const shown = events.find((e) => e.event === 'dialog' && /Transfer code: (\S+)/.test(e.message));
  assert.ok(shown, 'the desktop game showed a transfer code');
  return { code: shown.message.match(/Transfer code: (\S+)/)[1], settings: events.filter((e) => e.event === 'snapshot').pop().settings };
}

// What the driver shows of a device at a moment: the day and the size, by the page's test mode
// (the same driver as `hamster --headless`) over a copy of the game's stored values.
async function shownAt(page, values, now) {
  return page.evaluate(([v, moment]) => {
    hamsterTest.clear();
    for (const [k, value] of Object.entries(v)) localStorage.setItem(`hamster-test:/restored/${k}`, value);
    const events = hamsterTest.run('wait 3\nprint\n', { dataDir: '/restored', now: moment, tz: 'UTC', lang: 'en' });
    return events.filter((e) => e.event === 'snapshot').pop().texts;
  }, [values, now]);
}

test('a session in the browser: greetings, food, water, the menu, a Japanese name, a reload with a notice, and a pet from the desktop', async () => {
  assert.ok(hamster, 'HAMSTER_BINARY must name the desktop game');
  const { context, page, errors } = await openGame(browser);
  await page.waitForTimeout(2000);   // the pictures arrive and the greeting fades in

  // The first launch greets twice.
  const greetings = await answerDialogs(page, { max: 4, onDialog: async (n) => { if (n === 0) await keep(page, 'web-390x844.png'); } });
  assert.equal(greetings, 2);
  assert.equal(await positiveButton(page), null, 'no dialog is left open');

  // A pellet falls into the cage and the pet eats it: the food level goes up by ten.
  assert.equal((await stored(page)).hungryParam ?? '70', '70');
  await tap(page, at.food, 300);
  assert.equal(await waitForStored(page, 'hungryParam', (v) => v === '80'), '80');

  // The water is changed: the screen fades, the change is stored and told.
  const water = (await stored(page)).lastWaterChangeDate;
  await tap(page, at.water, 2000);
  assert.equal(await answerDialogs(page, { max: 1 }), 1);
  assert.notEqual((await stored(page)).lastWaterChangeDate, water);

  // The menu opens over the cage and closes again.
  const closed = await creamShare(page);
  await tap(page, at.menu);
  const open = await creamShare(page);
  assert.ok(open > closed + 0.05, `menu cream ${closed} -> ${open}`);
  await keep(page, 'web-menu-390x844.png');

  // A name typed in Japanese, as an input method commits it.
  await tap(page, at.menuName);
  await typeIntoField(page, 'ハム太郎');
  await tap(page, at.panelOk);
  assert.equal(await waitForStored(page, 'playerName', (v) => v === 'ハム太郎'), 'ハム太郎');
  const pet = await stored(page);

  // A notice published meanwhile comes with the next start; the reload keeps the pet.
  await addNotice('41', 'The web game is open!');
  await page.reload();
  await firstFrame(page);
  await page.waitForTimeout(1500);
  const afterReload = await answerDialogs(page, { max: 4, onDialog: async (n) => { if (n === 1) await keep(page, 'web-notice-390x844.png'); } });
  assert.ok(afterReload >= 2, `dialogs after the reload: ${afterReload}`);   // the growth report, then the notice
  assert.ok(await waitForLogLine(/ GET \/ 200 /), 'the notice was asked of the server');
  const again = await stored(page);
  assert.equal(again.playerName, 'ハム太郎');
  assert.equal(again.firstSaveDate, pet.firstSaveDate);

  // A pet of the desktop game, born three days ago, comes over with its transfer code.
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'hamster-desktop-'));
  const threeDaysAgo = new Date(Date.now() - 3 * 86400000).toISOString().replace(/\.\d+Z$/, 'Z');
  const desktop = desktopPetWithCode(dataDir, threeDaysAgo);
  await tap(page, at.menu);
  await tap(page, at.menuEnterCode);
  await typeIntoField(page, desktop.code);
  await tap(page, at.panelOk, 2000);
  assert.ok(await answerDialogs(page, { max: 3 }) >= 1);   // restored; the reloaded scene's report
  const restored = await stored(page);
  assert.equal(restored.playerName, desktop.settings.playerName);
  assert.equal(restored.firstSaveDate, desktop.settings.firstSaveDate);
  await keep(page, 'web-restored-390x844.png');
  assert.deepEqual(errors, []);

  // Age and size: the same day and centimetres as the desktop pet at one moment.
  const moment = new Date().toISOString().replace(/\.\d+Z$/, 'Z');
  const values = await page.evaluate(() => Object.fromEntries(Object.entries(localStorage).filter(([k]) => k.startsWith('hamster/')).map(([k, v]) => [k.slice(8), v])));
  await page.goto(`${server.baseUrl}play/index.html?test=1`);
  await page.waitForFunction(() => window.hamsterTest && window.hamsterTest.ready(), null, { timeout: 30000 });
  const web = await shownAt(page, values, moment);
  await context.close();
  // The desktop device at that moment, its pet unchanged by handing out the code.
  const shownOnDesktop = execFileSync(hamster, ['--headless', '--data-dir', dataDir, '--now', moment, '--tz', 'UTC',
                                                '--lang', 'en', '--script', '-'], { input: 'wait 3\nprint\n', encoding: 'utf8' })
    .split('\n').filter(Boolean).map((l) => JSON.parse(l)).filter((e) => e.event === 'snapshot').pop().texts;
  fs.rmSync(dataDir, { recursive: true, force: true });
  assert.equal(web.name, desktop.settings.playerName);
  assert.equal(shownOnDesktop.name, desktop.settings.playerName);
  assert.equal(web.day, shownOnDesktop.day);
  assert.equal(web.day, 'Day 4');
  assert.ok(Math.abs(parseFloat(web.size) - parseFloat(shownOnDesktop.size)) < 1e-5, `${web.size} and ${shownOnDesktop.size}`);
});

test('the first launch at a tablet size, 768x1024', async () => {
  const { context, page, errors } = await openGame(browser, { viewport: tablet });
  await page.waitForTimeout(2500);
  assert.notEqual(await positiveButton(page), null, 'the greeting is open');
  const file = await keep(page, 'web-768x1024.png');
  await context.close();
  assert.deepEqual(errors, []);
  assert.ok(fs.statSync(file).size > 10000);
  assert.ok(outputDir);
});
