// Where the page's start-up goes, from the page's own marks (performance.mark("cf-..."))
// and a trace of the browser (DevTools' Tracing domain) over the same protocol the test
// speaks. For each visit, in ms from navigation start: when each file arrived, when the
// code was compiled and instantiated, the data unpacked, the save restored, main() run and
// the first frame drawn; then, from the trace, the time each kind of work took on the
// page's main thread (the game's start, the first frame, V8 compiling WebAssembly lazily),
// V8's background compiles and the GPU process (WebGL's commands, the compositor's frames).
//   node scripts/web/profile.mjs [build/web] [runs] [first|returning]
// A returning visit comes after a visit that stayed a minute (budget.mjs says why); a first
// visit is a fresh browser. The GL renderer (SwiftShader through ANGLE here) is printed too.
import { serve } from './serve.mjs';
import { Browser } from '../../tests/web/Browser.mjs';

const [dir = 'build/web', runsArg = '3', kind = 'returning'] = process.argv.slice(2);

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

const categories = ['toplevel', 'devtools.timeline', 'blink.user_timing', 'v8', 'v8.wasm', 'gpu', 'viz', 'loading'];

// Busy time of the trace's complete events within [from, to], clipped to it, for the
// rows `what(event, thread)` names (null skips an event). Nested events are not summed
// twice as long as `what` names only one level of them.
function sums(events, threads, from, to, what, out = new Map()) {
  for (const e of events) {
    if (e.ph !== 'X') continue;
    const took = Math.min(e.ts + e.dur, to) - Math.max(e.ts, from);
    if (took <= 0) continue;
    const row = what(e, threads.get(`${e.pid}:${e.tid}`) || '');
    if (row) out.set(row, (out.get(row) || 0) + took / 1000);
  }
  return out;
}

// What each thread that matters did from navigation to the first frame drawn, in ms.
function summarise(events, marks) {
  const threads = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') threads.set(`${e.pid}:${e.tid}`, e.args.name);
  const nav = Math.max(...events.filter((e) => e.name === 'navigationStart').map((e) => e.ts));
  const at = (name) => nav + marks[name] * 1000;
  const mainTask = (e, thread) => thread === 'CrRendererMain' && e.name === 'ThreadControllerImpl::RunTask';
  const out = new Map();
  sums(events, threads, nav, at('cf-main'), (e, t) => mainTask(e, t) && 'main thread, before main(): page scripts, unpacking, compiling', out);
  sums(events, threads, at('cf-main'), at('cf-first-frame-recorded'), (e, t) => mainTask(e, t) && 'main thread, main() to the first frame recorded: the game\'s start', out);
  sums(events, threads, at('cf-first-frame-recorded'), at('first frame drawn'), (e, t) => mainTask(e, t) && 'main thread, waiting for the first frame\'s pixels', out);
  sums(events, threads, nav, at('first frame drawn'), (e, thread) => {
    if (thread === 'CrRendererMain' && e.name === 'wasm.CompileLazy') return '  of which V8 compiling functions at their first call';
    if (/ThreadPool/.test(thread) && e.name === 'wasm.TopTierCompilation') return 'V8 workers optimising WebAssembly';
    if (thread === 'CrGpuMain' && e.name === 'SkiaOutputSurfaceImplOnGpu::SwapBuffers') return 'GPU process: the compositor\'s frames (headless reads each back)';
    if (thread === 'CrGpuMain' && e.name === 'GpuChannel::ExecuteDeferredRequest') return 'GPU process: WebGL\'s commands';
    return null;
  }, out);
  // The frames the browser composited meanwhile (a headless one does so at 60 Hz through the
  // start, whether the loading overlay is shown or not).
  const frames = events.filter((e) => e.ph === 'X' && e.name === 'SkiaOutputSurfaceImplOnGpu::SwapBuffers' && e.ts >= nav && e.ts <= at('first frame drawn')).length;
  out.set(`compositor frames before the first frame drawn: ${frames}`, NaN);
  return [...out];
}

async function visit(browser, returning, url, trace) {
  const page = await browser.newPage();
  // The tab is open before the visit, as a player's is (budget.mjs says why).
  await new Promise((ok) => setTimeout(ok, 1000));
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: !returning });
  await page.send('Page.enable');
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: hooks });
  await page.send('Emulation.setDeviceMetricsOverride', { width: 360, height: 640, deviceScaleFactor: 1.5, mobile: true });
  const events = [];
  let complete;
  if (trace) {
    const done = new Promise((ok) => { complete = ok; });
    browser.on((m) => {
      if (m.method === 'Tracing.dataCollected') events.push(...m.params.value);
      if (m.method === 'Tracing.tracingComplete') complete();
    });
    await browser.send('Tracing.start', { transferMode: 'ReportEvents', traceConfig: { includedCategories: categories } });
    complete.done = done;
  }
  await page.send('Page.navigate', { url });
  const at = await page.waitFor('the first frame', () => page.evaluate('typeof Module !== "undefined" && Module.cfFirstFrameAt'), 120000, 10);
  await new Promise((ok) => setTimeout(ok, 300));
  if (trace) {
    await browser.send('Tracing.end');
    await complete.done;
  }
  const rows = await page.evaluate(`[
    ...performance.getEntriesByType('resource').map((e) => [e.name.replace(/.*\\//, '') + ' fetched', e.responseEnd, e.responseEnd - e.requestStart]),
    ...performance.getEntriesByType('mark').map((e) => [e.name, e.startTime, 0]),
    ['first frame drawn', Module.cfFirstFrameAt, 0],
  ].sort((a, b) => a[1] - b[1])`);
  const renderer = await page.evaluate(`(() => { const g = Module.canvas.getContext('webgl2'); const i = g.getExtension('WEBGL_debug_renderer_info');
    return i ? g.getParameter(i.UNMASKED_RENDERER_WEBGL) : g.getParameter(g.RENDERER); })()`);
  await browser.send('Target.closeTarget', { targetId: (await page.send('Target.getTargetInfo')).targetInfo.targetId });
  return { at, rows, renderer, events };
}

const server = await serve(dir);
const url = `http://127.0.0.1:${server.address().port}/`;
let browser = await Browser.launch();
try {
  if (kind === 'returning') {
    // The visit before stays, so that V8 keeps its compiled code (budget.mjs).
    const page = await browser.newPage();
    await page.send('Page.navigate', { url });
    await new Promise((ok) => setTimeout(ok, 60000));
    await browser.send('Target.closeTarget', { targetId: (await page.send('Target.getTargetInfo')).targetInfo.targetId });
  }
  for (let run = 0; run < Number(runsArg); run++) {
    if (kind !== 'returning') {
      await browser.close();
      browser = await Browser.launch();
      await browser.newPage();
      await new Promise((ok) => setTimeout(ok, 2000));
    }
    const r = await visit(browser, kind === 'returning', url, true);
    console.log(`${kind} visit ${run + 1} (${r.renderer})`);
    for (const [name, at, took] of r.rows) console.log(`  ${at.toFixed(0).padStart(6)} ms  ${name}${took ? ` (${took.toFixed(0)} ms)` : ''}`);
    console.log('  work before the first frame, from the trace (ms):');
    const marks = Object.fromEntries(r.rows.map(([name, time]) => [name, time]));
    for (const [name, ms] of summarise(r.events, marks)) console.log(`  ${Number.isNaN(ms) ? '      ' : ms.toFixed(0).padStart(6)}     ${name}`);
  }
} finally {
  await browser.close();
  server.close();
}
