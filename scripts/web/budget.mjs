// The page's budgets, measured in one run (make web-budget; CORES=4,5 pins both sides):
//  - download: index.js + index.wasm + index.data, gzip -9 as a server sends them; at most 5 MB;
//  - start-up: page load (navigation start) to the first frame drawn (its pixels there: the
//    page reads one back) in headless Chromium, against the desktop build's start-up (exec of
//    `critter-fusion shot --level 1 --at 0` to its exit: data, context, first frame, its
//    read-back, the PNG written, exit); at most 1.5 times. Both from warm caches: the desktop's
//    files and Mesa's shaders; the page's files, V8's compiled code and the GPU process's
//    shaders kept by the browser from an earlier visit. A first visit (a fresh browser, nothing
//    kept) is measured and printed too. Medians of alternating runs, so all see the same load.
//   node scripts/web/budget.mjs build/web build/release/critter-fusion [runs]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from './serve.mjs';
import { Browser } from '../../tests/web/Browser.mjs';

const [dir = 'build/web', desktop = 'build/release/critter-fusion', runsArg = '5'] = process.argv.slice(2);
const runs = Number(runsArg);
// Long enough for V8 to keep the code of this build (20 s was not, for a smaller one).
const earlierVisitMs = 60000;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const files = ['index.js', 'index.wasm', 'index.data'];
let download = 0;
for (const f of files) {
  const raw = readFileSync(join(dir, f));
  const zipped = gzipSync(raw, { level: 9 }).length;
  download += zipped;
  console.log(`download: ${f} ${(raw.length / 1e6).toFixed(2)} MB, gzip ${(zipped / 1e6).toFixed(2)} MB`);
}

const scratch = mkdtempSync(join(tmpdir(), 'cf-budget-'));
function desktopStartMs() {
  const t0 = process.hrtime.bigint();
  execFileSync(desktop, ['shot', '--out', join(scratch, 'first.png'), '--level', '1', '--at', '0'], {
    stdio: 'ignore', env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' },
  });
  return Number(process.hrtime.bigint() - t0) / 1e6;
}

const server = await serve(dir);
const url = `http://127.0.0.1:${server.address().port}/`;
// A returning player's browser keeps what the visits before left (the files, answered 304 by
// the server; V8's compiled code; the GPU process's shaders). A first visit is a browser of its
// own with nothing kept: one that shared the other's profile would make V8 drop the code it keeps.
const browser = await Browser.launch();
// A player comes to the game in a tab that is open already. A tab opened and sent to the page in
// the same moment has the browser animate the new tab in its tab strip through the page's start
// (a frame composited every 16 ms on the same cores), which no visit of a player's pays for.
const tabOpenMs = 1000;
async function visit(b, returning, mains, stayMs = 0) {
  const page = await b.newPage();
  await new Promise((ok) => setTimeout(ok, tabOpenMs));
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: !returning });
  await page.send('Emulation.setDeviceMetricsOverride', { width: 360, height: 640, deviceScaleFactor: 1.5, mobile: true });
  await page.send('Page.navigate', { url });
  const at = await page.waitFor('the first frame', () => page.evaluate('typeof Module !== "undefined" && Module.cfFirstFrameAt'), 120000, 10);
  // Where it went: the code and data in hand (main() starts), then the game's own start and first frame.
  if (mains) mains.push(await page.evaluate('(performance.getEntriesByName("cf-main")[0] || { startTime: NaN }).startTime'));
  if (stayMs) await new Promise((ok) => setTimeout(ok, stayMs));
  await b.send('Target.closeTarget', { targetId: (await page.send('Target.getTargetInfo')).targetInfo.targetId });
  return at;
}
// Whether the browser's profile holds compiled WebAssembly (Chromium's code cache).
function keptCode(b) {
  const dir = join(b.profile, 'Default', 'Code Cache', 'wasm');
  return existsSync(dir) && readdirSync(dir).some((f) => /_0$/.test(f));
}
async function firstVisit(mains) {
  const fresh = await Browser.launch();
  try {
    // The player's browser was running before they came: its processes are up.
    await fresh.newPage();
    await new Promise((ok) => setTimeout(ok, 2000));
    return await visit(fresh, false, mains);
  } finally {
    await fresh.close();
  }
}

// Alternating, so that all three see the same load.
const native = [], first = [], again = [], firstMain = [], againMain = [];
try {
  desktopStartMs();  // warm the desktop's file and shader caches
  // The visit a returning player comes back from: one that lasted, as a minute at the start
  // screen does. V8 keeps a page's compiled WebAssembly only once enough of it has been
  // optimised, well into a visit; visits that close at their first frame never get there.
  await visit(browser, true, null, earlierVisitMs);
  console.log(`V8 kept the page's compiled code for the returning visits: ${keptCode(browser) ? 'yes' : 'no'}`);
  await visit(browser, true);
  for (let i = 0; i < runs; i++) {
    native.push(desktopStartMs());
    first.push(await firstVisit(firstMain));
    again.push(await visit(browser, true, againMain));
  }
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
const ms = (xs) => xs.map((x) => x.toFixed(0)).join(' ');
console.log(`download: ${(download / 1e6).toFixed(2)} MB gzip (budget 5 MB)`);
console.log(`start-up to the first drawn frame, medians of ${runs} runs each:`);
console.log(`  desktop ${median(native).toFixed(0)} ms (runs ${ms(native)})`);
for (const [name, xs, mains] of [['page, returning visit', again, againMain], ['page, first visit', first, firstMain]])
  console.log(`  ${name} ${median(xs).toFixed(0)} ms = ${(median(xs) / median(native)).toFixed(2)}x; ` +
    `main() at ${median(mains).toFixed(0)} ms (runs ${ms(xs)})`);
// Like for like: the desktop runs from warm caches (its files, Mesa's shaders), so does a returning visit.
const ratio = median(again) / median(native);
console.log(`start-up: returning visit against the desktop ${ratio.toFixed(2)}x (budget 1.5x); a first visit ${(median(first) / median(native)).toFixed(2)}x`);
const ok = download <= 5e6 && ratio <= 1.5;
console.log(ok ? 'budgets met' : 'budget exceeded');
process.exit(ok ? 0 : 1);
