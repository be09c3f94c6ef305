// What every browser test shares: Debian's Chromium through Playwright, a phone-sized page with
// touch, and the notice server that tests/web/run started for this run.
import { execFile } from 'node:child_process';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';

const run = promisify(execFile);

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: start the browser tests with tests/web/run`);
  return value;
}

export const server = {
  // "http://127.0.0.1:PORT/", the notice server's root; the game is under play/.
  baseUrl: required('WEB_BASE_URL'),
  binary: required('NOTICE_SERVER'),
  store: required('NOTICE_STORE'),
  log: required('NOTICE_SERVER_LOG'),
};

export const outputDir = required('WEB_TEST_OUT');

// This closed network has nothing for the browser to call home to.
const chromiumFlags = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

// Playwright gives each launch a new empty profile of its own and adds --no-sandbox.
export function launchBrowser() {
  return chromium.launch({ executablePath: required('CHROMIUM'), headless: true, args: chromiumFlags });
}

export const phone = { width: 390, height: 844 };
export const tablet = { width: 768, height: 1024 };

export function touchContext(browser, viewport = phone) {
  return browser.newContext({ viewport, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
}

export async function addNotice(id, text) {
  await run(server.binary, ['notice', 'add', '--store', server.store, '--id', id, '--text', text]);
}

// The server's request lines so far ("TIME ADDRESS METHOD PATH STATUS BYTES"); it flushes them
// within a fifth of a second, so a caller waiting for a line polls.
export async function serverLogLines() {
  return (await readFile(server.log, 'utf8')).split('\n').filter(Boolean);
}

export async function waitForLogLine(pattern, timeoutMs = 5000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const lines = await serverLogLines();
    const hit = lines.find((line) => pattern.test(line));
    if (hit || Date.now() > until) return hit;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

export async function screenshot(page, name) {
  await mkdir(outputDir, { recursive: true });
  const file = path.join(outputDir, name);
  await page.screenshot({ path: file });
  return file;
}

// Width and height from a PNG's header.
export async function pngSize(file) {
  const bytes = await readFile(file);
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}
