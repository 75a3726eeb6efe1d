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

  it('opens the embedded page, which reaches the host through the bridge', async () => {
    const { browser } = app;
    expect(await browser.getTitle()).toBe('Ombrelune');
    expect(await browser.getUrl()).toBe('app://main/index.html');
    await expect.poll(async () => browser.$('[data-testid="version"]').getText()).toBe('0.22.0');
  });

  it('shows the host rejection of a database command while no database is open', async () => {
    const { browser } = app;
    await browser.$('[data-testid="command"]').setValue('db_query');
    await browser.$('[data-testid="args"]').setValue('{"sql": "select 1", "params": []}');
    await browser.$('[data-testid="run"]').click();
    const rejection = browser.$('[data-testid="rejection"]');
    await rejection.waitForExist();
    expect(await rejection.getText()).toBe('база данных не открыта');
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
