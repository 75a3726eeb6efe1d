// Starts WebKitWebDriver and opens a WebDriver session on the real app window.
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';
import { resolve } from 'node:path';
import { remote } from 'webdriverio';

export const buildDir = resolve(process.env.OMBRELUNE_BUILD ?? 'build');
export const appBinary = resolve(buildDir, 'ombrelune');

async function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => done(port));
    });
  });
}

async function waitForPort(port: number, child: ChildProcess): Promise<void> {
  for (let i = 0; i < 100; i += 1) {
    if (child.exitCode !== null) throw new Error('WebKitWebDriver exited early');
    try {
      const res = await fetch(`http://127.0.0.1:${port}/status`);
      if (res.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('WebKitWebDriver did not start');
}

/** Stops a detached child with everything it started, and waits for the child to exit. */
async function stopGroup(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null || child.pid === undefined) return;
  const exited = new Promise<void>((done) => child.once('exit', () => done()));
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {
    return; // already gone
  }
  const timer = setTimeout(() => {
    try {
      process.kill(-child.pid!, 'SIGKILL');
    } catch {
      // gone meanwhile
    }
  }, 5000);
  await exited;
  clearTimeout(timer);
}

export interface AppSession {
  browser: WebdriverIO.Browser;
  close(): Promise<void>;
}

export interface OpenOptions {
  /**
   * Run the app in a desktop session of its own (HOME, XDG folders, display, D-Bus session and
   * keyring), as a second installation would: the app is single-instance per session bus, so a
   * second window on the shared bus would only activate the first one.
   */
  ownSession?: boolean;
}

const sessionScript = resolve('scripts/with-desktop-session');

export async function openApp(options: OpenOptions = {}): Promise<AppSession> {
  const port = await freePort();
  const args = [`--port=${port}`, '--host=127.0.0.1'];
  let driver: ChildProcess;
  if (options.ownSession) {
    const env = { ...process.env };
    delete env.OMBRELUNE_IN_SESSION;
    // A group of its own, so closing stops the display and the bus along with the driver.
    driver = spawn(sessionScript, ['WebKitWebDriver', ...args], {
      stdio: ['ignore', 'ignore', 'inherit'],
      env,
      detached: true,
    });
  } else {
    driver = spawn('WebKitWebDriver', args, { stdio: ['ignore', 'ignore', 'inherit'] });
  }
  await waitForPort(port, driver);
  const browser = await remote({
    hostname: '127.0.0.1',
    port,
    logLevel: 'error',
    capabilities: {
      'webkitgtk:browserOptions': { binary: appBinary, args: ['--automation'] },
    } as WebdriverIO.Capabilities,
  });
  // The program restores its last window size, and an earlier suite may have left it narrow
  // (the menu then folds into a drawer): every suite starts from the same wide window.
  await browser.setWindowSize(1280, 800);
  return {
    browser,
    async close() {
      try {
        await browser.deleteSession();
      } finally {
        if (options.ownSession) await stopGroup(driver);
        else driver.kill();
      }
    },
  };
}
