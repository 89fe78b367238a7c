// Debian's chromium, headless, driven over its DevTools protocol through a pipe
// (--remote-debugging-pipe: JSON messages ending in a NUL byte on fds 3 and 4),
// so no driver package and no port are needed.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export class Browser {
  static async launch({ binary = process.env.CHROMIUM || 'chromium', args = [] } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'cf-chromium-'));
    const proc = spawn(binary, [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      '--no-first-run', '--no-default-browser-check', '--disable-gpu-sandbox', '--no-sandbox',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', ...args,
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    let stderr = '';
    proc.stderr.on('data', (d) => { stderr = (stderr + d).slice(-4000); });
    const browser = new Browser(proc, profile, () => stderr);
    await browser.send('Target.getTargets');
    return browser;
  }

  constructor(proc, profile, stderr) {
    this.proc = proc;
    this.profile = profile;
    this.stderr = stderr;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffer = Buffer.alloc(0);
    proc.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    this.exited = new Promise((ok) => proc.once('exit', (code, signal) => {
      for (const { fail } of this.pending.values()) fail(new Error(`chromium exited (${code ?? signal}): ${this.stderr()}`));
      this.pending.clear();
      ok();
    }));
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const call = this.pending.get(message.id);
      if (!call) return;
      this.pending.delete(message.id);
      if (message.error) call.fail(new Error(`${call.method}: ${message.error.message}`));
      else call.ok(message.result);
      return;
    }
    for (const listen of this.listeners) listen(message);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((ok, fail) => {
      this.pending.set(id, { ok, fail, method });
      this.proc.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(listen) { this.listeners.push(listen); }

  /// A new tab; its session's send() and events.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId);
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), new Promise((ok) => setTimeout(ok, 3000))]); } catch { /* gone */ }
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    await this.exited;
    // Its helper processes may still be writing there for a moment after it exits.
    for (let tries = 0; ; tries++) {
      try {
        rmSync(this.profile, { recursive: true, force: true });
        break;
      } catch (e) {
        if (tries >= 20) throw e;
        await new Promise((ok) => setTimeout(ok, 100));
      }
    }
  }
}

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];  // every console line since the last navigation, in order
    this.errors = [];
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled')
        this.console.push(m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' '));
      if (m.method === 'Runtime.exceptionThrown') { const d = m.params.exceptionDetails; this.errors.push((d.exception?.description || d.text) + (process.env.CF_WEB_STACKS && d.stackTrace ? ' at ' + d.stackTrace.callFrames.map((f) => f.functionName + ':' + f.lineNumber).join(' < ') : '')); }
    });
  }

  send(method, params) { return this.browser.send(method, params, this.sessionId); }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  /// Polls `test` until it returns a value that is not false/undefined/null.
  async waitFor(what, test, timeoutMs, everyMs = 100) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const value = await test();
      if (value !== false && value !== undefined && value !== null) return value;
      if (Date.now() > until) throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}`);
      await new Promise((ok) => setTimeout(ok, everyMs));
    }
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  async touchTap(x, y) {
    const point = [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    await new Promise((ok) => setTimeout(ok, 60));
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async mouseClick(x, y) {
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
    await new Promise((ok) => setTimeout(ok, 60));
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
  }
}
