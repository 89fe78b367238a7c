// The browser test: the page from a local server in headless Chromium, played
// the way a phone player would. START with the mouse, a creature, the merge
// button and Next with touches, each at its place on the screen; the duel's
// outcome on the console and its panel; then a reload keeps the coins.
//   node tests/web/page_test.mjs [build/web]    (make web-test)
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { serve } from '../../scripts/web/serve.mjs';
import { Browser } from './Browser.mjs';

const dir = process.argv[2] || 'build/web';
const shots = process.env.CF_WEB_SHOTS || join(dir, '..', 'web-test');
// Level 1 is a duel: the orangutan's Giant beats the giant.
const pick = process.env.CF_WEB_PICK || 'Orangutan';
const outcomeLines = { win: '巨人死亡，玩家胜利', lose: '游戏失败' };
// A phone: 360x640 CSS pixels at 1.5 device pixels each, touch.
const phone = { width: 360, height: 640, deviceScaleFactor: 1.5, mobile: true };

let passed = 0, failed = 0;
const check = (name, ok, detail = '') => {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
};

// The game's log lines reach the console as "HH:MM:SS.mmm level text".
const logged = (page, text) => page.console.some((line) => line === text || line.endsWith(` ${text}`));

async function gameState(page) {
  return JSON.parse(await page.evaluate('typeof Module !== "undefined" && Module.calledRun ? UTF8ToString(Module._cf_page_state()) : "{}"'));
}

// The game's pixels (origin bottom left) to the page's CSS pixels (origin top left).
async function toPage(page, [x, y]) {
  return page.evaluate(`(() => { const c = Module.canvas, r = c.getBoundingClientRect();
    return [r.left + ${x} / c.width * r.width, r.top + (1 - ${y} / c.height) * r.height]; })()`);
}

function waitFirstFrame(page, timeoutMs) {
  return page.waitFor('the first frame', () => page.evaluate('typeof Module !== "undefined" && Module.cfFirstFrameAt'), timeoutMs);
}

// Where WebGL 2 is missing the page says so, and never starts the game.
async function withoutWebGL(url) {
  const browser = await Browser.launch({ args: ['--disable-webgl', '--disable-3d-apis'] });
  try {
    const page = await browser.newPage();
    await page.send('Runtime.enable');
    await page.send('Page.navigate', { url });
    const text = await page.waitFor('the page\'s message', () => page.evaluate(
      'document.readyState === "complete" && document.getElementById("message").textContent'), 20000);
    const loaded = await page.evaluate('typeof Module !== "undefined" && !!Module.calledRun');
    check('no WebGL 2: the page says so and loads no game', /WebGL 2/.test(text) && !loaded, text);
  } catch (e) {
    check('no WebGL 2: the page says so', false, e.message);
  } finally {
    await browser.close();
  }
}

async function main() {
  mkdirSync(shots, { recursive: true });
  const server = await serve(dir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Emulation.setDeviceMetricsOverride', phone);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    await page.send('Page.navigate', { url });

    const firstFrame = await waitFirstFrame(page, 120000);
    check('first frame drawn', firstFrame > 0, `${firstFrame.toFixed(0)} ms after page load`);
    const size = await page.evaluate('[Module.canvas.width, Module.canvas.height]');
    check('canvas at the device pixel ratio', size[0] === 540 && size[1] === 960, size.join('x'));
    let s = await page.waitFor('the START button', async () => { const g = await gameState(page); return g.start && g; }, 30000);
    const coinsAtStart = s.coinText;
    writeFileSync(join(shots, 'start.png'), await page.screenshot());

    const [sx, sy] = await toPage(page, s.start);
    await page.mouseClick(sx, sy);
    s = await page.waitFor('the start button to take the click', async () => { const g = await gameState(page); return g.started && g; }, 10000);
    check('START clicked with the mouse', s.started);

    s = await page.waitFor(`${pick} in the row`, async () => { const g = await gameState(page); return g.picks && g.picks[pick] && g; }, 10000);
    const [px, py] = await toPage(page, s.picks[pick]);
    await page.touchTap(px, py);
    s = await page.waitFor('the merge button to become clickable', async () => { const g = await gameState(page); return g.mergeClickable && g; }, 10000);
    check(`${pick} tapped onto a table`, s.mergeClickable);
    writeFileSync(join(shots, 'picked.png'), await page.screenshot());

    const [mx, my] = await toPage(page, s.merge);
    await page.touchTap(mx, my);
    await page.waitFor('the merge', () => logged(page, '巴啦啦能量，合体'), 10000);
    check('merge button tapped', true);

    s = await page.waitFor('the win or lose panel', async () => { const g = await gameState(page); return (g.win || g.lose) && g; }, 120000, 250);
    const outcome = s.win ? 'win' : 'lose';
    writeFileSync(join(shots, `${outcome}.png`), await page.screenshot());
    check(`outcome "${outcomeLines[outcome]}" on the console`, logged(page, outcomeLines[outcome]));
    check(`${pick} wins the duel`, outcome === 'win', outcome);
    if (outcome !== 'win') throw new Error('no win: no coins to keep');

    const [nx, ny] = await toPage(page, s.next);
    await page.touchTap(nx, ny);
    const before = Number(coinsAtStart);
    s = await page.waitFor('the 100 coins to land', async () => {
      const g = await gameState(page);
      return Number(g.coinText) >= before + 100 && g;
    }, 20000);
    check('Next paid 100 coins', Number(s.coinText) === before + 100, `${before} -> ${s.coinText}`);
    await page.waitFor('the save to reach IndexedDB', () => page.evaluate('Module.cfPersistIdle()'), 10000);

    page.console.length = 0;
    // Loading the page again (navigate answers once the new document is there).
    await page.send('Page.navigate', { url });
    await waitFirstFrame(page, 120000);
    s = await page.waitFor('the coin counter', async () => { const g = await gameState(page); return g.coinText !== undefined && g; }, 30000);
    writeFileSync(join(shots, 'reloaded.png'), await page.screenshot());
    check('coins kept over a reload', s.coinText === String(before + 100), `shows ${s.coinText}`);
    // The page's own complaints (a save not restored or not kept) count too.
    const complaints = page.console.filter((line) => /could not be (read|written)/.test(line));
    check('no page errors', page.errors.length === 0 && complaints.length === 0, [...page.errors, ...complaints].join('; '));
  } catch (e) {
    check('browser test ran through', false, e.message);
  } finally {
    await browser.close();
  }
  await withoutWebGL(url);
  server.close();
  console.log(`web: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
