// The page's budgets, measured in one run (make web-budget):
//  - download: index.js + index.wasm + index.data, gzip -9 as a server sends them; at most 5 MB;
//  - start-up: page load to the first drawn frame in headless Chromium, against the desktop
//    build's start-up (exec of `critter-fusion shot --level 1 --at 0` to its exit: data, context,
//    first frame); at most 1.5 times. Medians of alternating runs, so both see the same load.
//   node scripts/web/budget.mjs build/web build/release/critter-fusion [runs]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from './serve.mjs';
import { Browser } from '../../tests/web/Browser.mjs';

const [dir = 'build/web', desktop = 'build/release/critter-fusion', runsArg = '5'] = process.argv.slice(2);
const runs = Number(runsArg);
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
const browser = await Browser.launch();
async function pageFirstFrameMs() {
  const page = await browser.newPage();
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: true });
  await page.send('Emulation.setDeviceMetricsOverride', { width: 360, height: 640, deviceScaleFactor: 1.5, mobile: true });
  await page.send('Page.navigate', { url });
  const at = await page.waitFor('the first frame', () => page.evaluate('typeof Module !== "undefined" && Module.cfFirstFrameAt'), 120000);
  await browser.send('Target.closeTarget', { targetId: (await page.send('Target.getTargetInfo')).targetInfo.targetId });
  return at;
}

const web = [], native = [];
try {
  desktopStartMs();  // warm the file cache for both
  await pageFirstFrameMs();
  for (let i = 0; i < runs; i++) {
    native.push(desktopStartMs());
    web.push(await pageFirstFrameMs());
  }
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
const ratio = median(web) / median(native);
console.log(`download: ${(download / 1e6).toFixed(2)} MB gzip (budget 5 MB)`);
console.log(`start-up: page ${median(web).toFixed(0)} ms / desktop ${median(native).toFixed(0)} ms = ${ratio.toFixed(2)}x (budget 1.5x; ${runs} runs each)`);
const ok = download <= 5e6 && ratio <= 1.5;
console.log(ok ? 'budgets met' : 'budget exceeded');
process.exit(ok ? 0 : 1);
