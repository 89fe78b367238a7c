// Where the page's start-up goes: each run loads the page cold (no HTTP cache)
// in headless Chromium and prints, in ms from navigation start, when each file
// arrived, when the wasm was compiled and instantiated, when main() ran, and
// the first drawn frame. The page's own marks are performance.mark("cf-...").
//   node scripts/web/profile.mjs [build/web] [runs]
import { serve } from './serve.mjs';
import { Browser } from '../../tests/web/Browser.mjs';

const [dir = 'build/web', runsArg = '3'] = process.argv.slice(2);

// Wraps WebAssembly's entry points before the page's scripts run.
const hooks = `(() => {
  const mark = (n) => performance.mark('wasm-' + n);
  for (const name of ['instantiateStreaming', 'compileStreaming', 'instantiate', 'compile']) {
    const real = WebAssembly[name];
    if (!real) continue;
    WebAssembly[name] = function (...args) {
      mark(name + '-start');
      return real.apply(this, args).then((r) => { mark(name + '-end'); return r; });
    };
  }
})();`;

const server = await serve(dir);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await Browser.launch();
try {
  for (let run = 0; run < Number(runsArg); run++) {
    const page = await browser.newPage();
    await page.send('Network.enable');
    await page.send('Network.setCacheDisabled', { cacheDisabled: true });
    await page.send('Page.enable');
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: hooks });
    await page.send('Emulation.setDeviceMetricsOverride', { width: 360, height: 640, deviceScaleFactor: 1.5, mobile: true });
    await page.send('Page.navigate', { url });
    await page.waitFor('the first frame', () => page.evaluate('typeof Module !== "undefined" && Module.cfFirstFrameAt'), 120000);
    await new Promise((ok) => setTimeout(ok, 300));
    const rows = await page.evaluate(`[
      ...performance.getEntriesByType('resource').map((e) => [e.name.replace(/.*\\//, '') + ' fetched', e.responseEnd, e.responseEnd - e.requestStart]),
      ...performance.getEntriesByType('mark').map((e) => [e.name, e.startTime, 0]),
      ['first frame', Module.cfFirstFrameAt, 0],
    ].sort((a, b) => a[1] - b[1])`);
    console.log(`run ${run + 1}`);
    for (const [name, at, took] of rows) console.log(`  ${at.toFixed(0).padStart(6)} ms  ${name}${took ? ` (${took.toFixed(0)} ms)` : ''}`);
    await browser.send('Target.closeTarget', { targetId: (await page.send('Target.getTargetInfo')).targetInfo.targetId });
  }
} finally {
  await browser.close();
  server.close();
}
