import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { appBinary, openApp, type AppSession } from './driver';

const run = promisify(execFile);

async function countAppProcesses(): Promise<number> {
  try {
    const { stdout } = await run('pgrep', ['-x', 'ombrelune']);
    return stdout.trim().split('\n').filter(Boolean).length;
  } catch {
    return 0;
  }
}

describe('the main window', () => {
  let app: AppSession;
  beforeAll(async () => {
    app = await openApp();
  });
  afterAll(async () => {
    await app?.close();
  });

  /** A host command straight through the bridge, as the page itself sends it. */
  const hostCall = (cmd: string, args: Record<string, unknown> = {}) =>
    app.browser.executeAsync(
      (c: string, a: Record<string, unknown>, done: (v: unknown) => void) => {
        const bridge = (
          window as unknown as {
            webkit: { messageHandlers: { bridge: { postMessage(m: unknown): Promise<unknown> } } };
          }
        ).webkit.messageHandlers.bridge;
        bridge.postMessage({ cmd: c, args: a }).then(
          (v) => done({ ok: v }),
          (e: Error) => done({ err: e.message }),
        );
      },
      cmd,
      args,
    );

  it('opens the embedded page, which reaches the host through the bridge', async () => {
    const { browser } = app;
    expect(await browser.getTitle()).toBe('Ombrelune');
    expect(await browser.getUrl()).toBe('app://main/index.html');
    // Without a stored session the interface settles on the sign-in screen.
    await browser.$('[data-testid="sign-in"]').waitForDisplayed({ timeout: 20_000 });
    expect(await hostCall('app_version')).toEqual({ ok: '0.22.0' });
  });

  it('applies the bundled stylesheets and fonts', async () => {
    const { browser } = app;
    const sheets = await browser.execute(() =>
      Array.from(document.styleSheets).map((s) => ({ href: s.href, rules: s.cssRules.length })),
    );
    const linked = sheets.filter((s) => s.href?.startsWith('app://main/'));
    expect(linked.length).toBeGreaterThan(0);
    for (const sheet of linked) expect(sheet.rules).toBeGreaterThan(0);
    const family = await browser.execute(() => getComputedStyle(document.body).fontFamily);
    expect(family).toMatch(/Manrope/);
  });

  it('shows the host rejection of a database command while no database is open', async () => {
    expect(await hostCall('db_query', { sql: 'select 1', params: [] })).toEqual({
      err: 'база данных не открыта',
    });
  });

  it('refuses navigation away from the embedded interface', async () => {
    const { browser } = app;
    await browser.execute(() => {
      window.location.href = 'http://127.0.0.1:9/elsewhere';
    });
    await new Promise((r) => setTimeout(r, 500));
    expect(await browser.getUrl()).toBe('app://main/index.html');
  });

  it('cannot be made smaller than 1024 × 680', async () => {
    const { browser } = app;
    await browser.setWindowSize(800, 500);
    const size = await browser.getWindowSize();
    expect(size.width).toBeGreaterThanOrEqual(1024);
    expect(size.height).toBeGreaterThanOrEqual(680);
  });

  it('leaves one process when started a second time', async () => {
    expect(await countAppProcesses()).toBe(1);
    await run(appBinary, [], { timeout: 20_000 });
    expect(await countAppProcesses()).toBe(1);
    // The first window still answers.
    expect(await app.browser.getTitle()).toBe('Ombrelune');
  });
});
