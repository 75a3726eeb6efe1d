// What the end-to-end suites share: the local stand-in on its usual port, host calls through the
// page's bridge, waiting for elements and pictures for a person to look at.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { expect } from 'vitest';

export const SERVICE = 'http://127.0.0.1:8787';
export const artifacts = resolve('e2e/artifacts');

async function answers(): Promise<boolean> {
  try {
    await fetch(`${SERVICE}/geo`);
    return true;
  } catch {
    return false;
  }
}

/** The stand-in started with --test and a data folder of its own. */
export class StandIn {
  readonly dataDir: string;
  private child: ChildProcess | null = null;

  constructor(name: string) {
    this.dataDir = mkdtempSync(join(tmpdir(), `ombrelune-${name}-stand-in-`));
  }

  async start(): Promise<void> {
    // Suites of other worktrees share the port: when another stand-in takes it between the
    // check and the start, ours exits and the whole start is tried again.
    for (let attempt = 0; attempt < 20; attempt += 1) {
      if (await this.startOnce()) return;
    }
    throw new Error('the stand-in did not start');
  }

  private async startOnce(): Promise<boolean> {
    // Another suite's stand-in may still be on the port; its state is not ours to use.
    for (let i = 0; i < 600 && (await answers()); i += 1) {
      await new Promise((r) => setTimeout(r, 100));
    }
    const child = spawn(
      'node',
      ['dev-service/dist/main.js', '--test', '--port', '8787', '--data', this.dataDir, '--quiet'],
      { stdio: ['ignore', 'ignore', 'inherit'] },
    );
    this.child = child;
    for (let i = 0; i < 100; i += 1) {
      if (child.exitCode !== null) return false;
      if (await answers()) {
        // The answer may come from another suite's stand-in while ours is failing to listen.
        await new Promise((r) => setTimeout(r, 300));
        if (child.exitCode === null) return true;
        return false;
      }
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error('the stand-in did not start');
  }

  async stop(): Promise<void> {
    const child = this.child;
    this.child = null;
    if (!child || child.exitCode !== null) return;
    await new Promise<void>((done) => {
      child.once('exit', () => done());
      child.kill('SIGTERM');
    });
  }

  /** A POST to one of its /__test/ controls, which must succeed. */
  async control(path: string, body: unknown = {}): Promise<void> {
    const r = await fetch(`${SERVICE}${path}`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(body),
    });
    expect(r.ok, `${path} → ${r.status}`).toBe(true);
  }
}

export type HostReply = { ok: unknown } | { err: string };

/** A host command straight through the bridge, as the page itself would send it. */
export async function hostCall(
  browser: WebdriverIO.Browser,
  cmd: string,
  args: Record<string, unknown> = {},
): Promise<HostReply> {
  return (await browser.executeAsync(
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
  )) as HostReply;
}

/** Like hostCall, but a rejection throws and the reply value is returned. */
export async function hostValue(
  browser: WebdriverIO.Browser,
  cmd: string,
  args: Record<string, unknown> = {},
): Promise<unknown> {
  const reply = await hostCall(browser, cmd, args);
  if ('err' in reply) throw new Error(reply.err);
  return reply.ok;
}

export async function waitFor(browser: WebdriverIO.Browser, testId: string, timeout = 20_000) {
  const el = browser.$(`[data-testid="${testId}"]`);
  await el.waitForDisplayed({ timeout });
  return el;
}

export interface NewUser {
  telegramId: string;
  name: string;
  /** Left empty when undefined. */
  age?: string;
  weight?: string;
  /** A complete health profile (sex and height as well), so Health opens on the day. */
  fullProfile?: { height: string };
}

/**
 * Signs a new user up through the Telegram button: the stand-in confirms the code, then the
 * welcome and the first-run questions are answered.
 */
export async function signUpAs(
  browser: WebdriverIO.Browser,
  standIn: StandIn,
  user: NewUser,
): Promise<void> {
  await waitFor(browser, 'sign-in');
  await browser.$('input[name="age18"]').click();
  await browser.$('input[name="terms"]').click();
  await browser.$('[data-testid="sign-in-telegram"]').click();
  const code = await (await waitFor(browser, 'confirm-code')).getText();
  await standIn.control('/__test/telegram/confirm', {
    confirm_code: code,
    telegram_id: user.telegramId,
    name: user.name,
  });
  await waitFor(browser, 'bot-welcome');
  await browser.$('[data-testid="bot-welcome"] button.primary').click();
  await waitFor(browser, 'onboarding');
  if (user.age !== undefined) await browser.$('input[name="age"]').setValue(user.age);
  if (user.weight !== undefined) await browser.$('input[name="weight"]').setValue(user.weight);
  if (user.fullProfile) {
    await browser.$('input[name="sex"]').click();
    await browser.$('input[name="height"]').setValue(user.fullProfile.height);
  }
  await browser.$('[data-testid="onboarding-next"]').click();
  await browser.$('[data-testid="onboarding-finish"]').click();
  await waitGone(browser, '[data-testid="onboarding"]');
}

/** A picture for a person to look at; not checked. */
export async function screenshot(browser: WebdriverIO.Browser | undefined, name: string) {
  if (!browser) return;
  mkdirSync(artifacts, { recursive: true });
  await browser.saveScreenshot(join(artifacts, `${name}.png`));
}

/**
 * Pictures of the screen as it is in the light and then the dark palette (`<name>-light.png`,
 * `<name>-dark.png`), each taken once the palette is painted; the light palette is restored.
 */
export async function screenshotsInBothThemes(
  browser: WebdriverIO.Browser,
  name: string,
): Promise<void> {
  for (const theme of ['light', 'dark']) {
    await setPalette(browser, theme);
    await nextFrames(browser);
    await screenshot(browser, `${name}-${theme}`);
  }
  await setPalette(browser, 'light');
}

/**
 * Waits until nothing shown matches `selector`. A lookup that races the element's removal
 * (the driver's "stale element") is simply tried again.
 */
export async function waitGone(browser: WebdriverIO.Browser, selector: string, timeout = 20_000) {
  await browser.waitUntil(
    async () => {
      try {
        return !(await browser.$(selector).isDisplayed());
      } catch {
        return false;
      }
    },
    { timeout, timeoutMsg: `${selector} is still shown` },
  );
}

const axeSource = readFileSync(
  createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  'utf8',
);

interface AxeViolation {
  id: string;
  impact: string | null;
  help: string;
  nodes: { target: string[]; failureSummary?: string }[];
}

/** One axe-core run over the whole page as it is now; only the violations. */
async function axeViolations(browser: WebdriverIO.Browser): Promise<AxeViolation[]> {
  // The driver runs scripts in the page's world through automation, outside the page's CSP.
  const loaded = await browser.execute(() => typeof (window as { axe?: unknown }).axe === 'object');
  if (!loaded) await browser.execute(axeSource);
  const reply = (await browser.executeAsync((done: (v: unknown) => void) => {
    const axe = (
      window as unknown as {
        axe: { run(ctx: Document, opts: unknown): Promise<{ violations: unknown[] }> };
      }
    ).axe;
    axe.run(document, { resultTypes: ['violations'] }).then(
      (r) => done({ ok: r.violations }),
      (e: Error) => done({ err: String(e) }),
    );
  })) as { ok: AxeViolation[] } | { err: string };
  if ('err' in reply) throw new Error(`axe-core failed: ${reply.err}`);
  return reply.ok;
}

/** Two frames: whatever changed before is painted by then. */
async function nextFrames(browser: WebdriverIO.Browser): Promise<void> {
  await browser.executeAsync((done: () => void) =>
    requestAnimationFrame(() => requestAnimationFrame(() => done())),
  );
}

async function setPalette(browser: WebdriverIO.Browser, theme: string): Promise<void> {
  await browser.execute((t: string) => {
    document.documentElement.dataset.theme = t;
    document.documentElement.style.colorScheme = t;
  }, theme);
}

const BLOCKING = new Set(['serious', 'critical']);

/**
 * Runs axe-core on the screen shown, in the light and then the dark palette, and fails on any
 * serious or critical violation, listing each with the elements it found. The palette the user
 * chose is put back afterwards.
 */
export async function expectAccessible(browser: WebdriverIO.Browser, label: string): Promise<void> {
  const chosen = await browser.execute(() => document.documentElement.dataset.theme ?? 'light');
  const report: string[] = [];
  const notes: string[] = [];
  try {
    for (const theme of ['light', 'dark']) {
      await setPalette(browser, theme);
      // The new palette must be painted before colours are measured.
      await nextFrames(browser);
      for (const v of await axeViolations(browser)) {
        if (!BLOCKING.has(v.impact ?? '')) {
          notes.push(`[${theme}] ${v.impact} ${v.id} ×${v.nodes.length}`);
          continue;
        }
        report.push(`[${theme}] ${v.impact} ${v.id}: ${v.help}`);
        for (const node of v.nodes.slice(0, 8)) {
          const why = (node.failureSummary ?? '').replace(/\s+/g, ' ').trim();
          report.push(`    ${node.target.join(' ')} — ${why}`);
        }
      }
    }
  } finally {
    await setPalette(browser, chosen);
  }
  // Lesser findings are listed for a person to read; they do not fail the suite.
  if (notes.length > 0) console.info(`axe on ${label}, not blocking: ${notes.join('; ')}`);
  expect(report, `accessibility of ${label}:\n${report.join('\n')}`).toEqual([]);
}
