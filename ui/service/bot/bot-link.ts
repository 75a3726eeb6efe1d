// The bot link's jobs: registration, the pushes (schedule, snapshots, recent entries, foods) and
// the inbox drain, with their schedule. Every failure here is silent; the next trigger retries.

import {
  EMPTY_INBOX_STATS,
  buildSchedule,
  decodeInboxPayload,
  planDrain,
  previewSnapshot,
  recentOff,
  registrationStep,
  todaySnapshot,
  type FixedReminder,
  type InboxItem,
  type InboxStats,
  type ItemOutcome,
  type OpenedItem,
  type RecentPayload,
  type RegistrationMemo,
  type TextMode,
} from '@core/bot';
import type { Currency, RecurringReminder } from '@core/finance';
import type { BusinessReminder } from '@core/business';
import { formatMoney } from '@core/format/money';
import { formatDayDotMonth } from '@core/format/date';
import { todayLocal } from '@core/time';
import { addDays } from '@core/tasks/days';
import type { BotVaultReader } from '../../data/bot-readers';
import { translate } from '../../i18n/translate';
import type { DeviceKeys } from './device-key';
import { applyEach, type InboxTargets } from './inbox-targets';

/** What the bot link needs of the service client (the `ApiClient` satisfies it). */
export interface BotApi {
  request<T = unknown>(
    method: 'GET' | 'PUT' | 'POST' | 'PATCH' | 'DELETE',
    path: string,
    body?: unknown,
  ): Promise<T>;
}

/** The settings the jobs read, fresh on every run. */
export interface BotSettings {
  /** The effective time zone. */
  zone(): Promise<string>;
  mainCurrency(): Promise<Currency>;
  overloadHours(): Promise<number>;
  recentEnabled(): Promise<boolean>;
}

export interface BotLinkOptions {
  api: BotApi;
  keys: DeviceKeys;
  /** The session's installation id, or null when signed out. */
  deviceId: () => string | null;
  /** False while the vault is locked: nothing is drained, the items wait on the service. */
  vaultOpen: () => boolean;
  settings: BotSettings;
  reader: BotVaultReader;
  targets: InboxTargets;
  /** The recent entries as the sections list them (see `recentPayload`). */
  recent: (today: string, zone: string, mainCurrency: Currency) => Promise<RecentPayload>;
  /** The user's dishes and own products for PUT /foods. */
  foods: () => Promise<unknown[]>;
  /** True when device sync is on (a sync key exists). */
  syncOn: () => Promise<boolean>;
  /** Called after a drain wrote something (every cached query goes stale). */
  onApplied?: () => void;
  now?: () => number;
  /** SHA-256 of a text, hexadecimal (WebCrypto by default). */
  sha256Hex?: (text: string) => Promise<string>;
}

async function webSha256Hex(text: string): Promise<string> {
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

/** A text of another section, or a plain fallback while that section has not written it. */
function textOr(key: string, params: Record<string, string>, fallback: string): string {
  const text = translate(key, params);
  return text === key ? fallback : text;
}

function recurringTitle(r: RecurringReminder): string {
  const sum = formatMoney(r.item.amount_minor, r.item.currency);
  const date = formatDayDotMonth(r.item.next_date);
  return textOr(
    'finance.recurring.bot',
    { title: r.item.title, sum, date },
    `${r.item.title}: ${sum}, ${date}`,
  );
}

function businessTitle(r: BusinessReminder): string {
  const fallback = r.kind === 'kill' ? `${r.params.title}: ${r.params.criteria}` : r.params.title;
  return textOr(r.textKey, r.params, fallback);
}

export interface BotSchedule {
  /** Attaches the after-write job; returns its detach function. */
  onWrite?: (run: () => Promise<void>) => () => void;
  pushEveryMs?: number;
  drainEveryMs?: number;
}

export class BotLink {
  private memo: RegistrationMemo | null = null;
  private mode: TextMode = 'full';
  private lastFoods: string | null = null;
  private stats: InboxStats = EMPTY_INBOX_STATS;
  private readonly listeners = new Set<() => void>();
  private round: Promise<void> | null = null;
  private draining: Promise<number> | null = null;

  constructor(private readonly opts: BotLinkOptions) {}

  // --- observable inbox statistics ---------------------------------------------------------

  getInboxStats = (): InboxStats => this.stats;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  textMode(): TextMode {
    return this.mode;
  }

  /** The notifications card saved a reply carrying `textMode`. */
  setTextMode(mode: TextMode): void {
    this.mode = mode;
  }

  /** Sign-out: the next account starts from nothing (registration, foods, text mode, stats). */
  reset(): void {
    this.memo = null;
    this.lastFoods = null;
    this.mode = 'full';
    this.stats = EMPTY_INBOX_STATS;
    for (const l of [...this.listeners]) l();
  }

  private now(): number {
    return this.opts.now?.() ?? Date.now();
  }

  // --- registration ------------------------------------------------------------------------

  /** First step of every round: the public key for a new device id, then zone and currency. */
  async register(): Promise<void> {
    const deviceId = this.opts.deviceId();
    if (!deviceId) throw new Error('no session');
    const [tz, mainCurrency] = await Promise.all([
      this.opts.settings.zone(),
      this.opts.settings.mainCurrency(),
    ]);
    const current = { deviceId, tz, mainCurrency };
    const step = registrationStep(this.memo, current);
    if (step === 'none') return;
    if (step === 'key') {
      const pair = await this.opts.keys.keyPair();
      await this.opts.api.request('PUT', '/devices/key', { public_key: pair.pk });
    }
    const reply = await this.opts.api.request<{ textMode?: unknown } | undefined>(
      'PATCH',
      '/me/notifications',
      { tz, mainCurrency },
    );
    if (reply?.textMode === 'full' || reply?.textMode === 'hidden') this.mode = reply.textMode;
    this.memo = current;
  }

  // --- pushes ------------------------------------------------------------------------------

  async pushSchedule(): Promise<void> {
    const now = this.now();
    const zone = await this.opts.settings.zone();
    const today = todayLocal(now, zone);
    const reads = await this.opts.reader.scheduleReads(now, today, zone);
    const fixed: FixedReminder[] = [
      ...reads.recurring.map((r) => ({
        keyText: r.keyText,
        at: r.at,
        fullTitle: recurringTitle(r),
        hiddenTitle: '💳',
      })),
      ...reads.business.map((r) => ({
        keyText: r.keyText,
        at: r.at,
        fullTitle: businessTitle(r),
        hiddenTitle: r.hiddenTitle,
      })),
    ];
    const drafts = buildSchedule(
      { ...reads, fixed },
      {
        now,
        today,
        timeZone: zone,
        mode: this.mode,
        hiddenMedicine: translate('botLink.hiddenMedicine'),
        hiddenHabit: translate('botLink.hiddenHabit'),
      },
    );
    const hash = this.opts.sha256Hex ?? webSha256Hex;
    const items = await Promise.all(
      drafts.map(async ({ key, ...rest }) => ({ ref: (await hash(key)).slice(0, 32), ...rest })),
    );
    await this.opts.api.request('PUT', '/schedule', {
      tz: zone,
      generated_at: new Date(now).toISOString(),
      items,
    });
  }

  /** Tomorrow's preview first, then today. */
  async pushSnapshots(): Promise<void> {
    const now = this.now();
    const s = this.opts.settings;
    const [zone, mainCurrency, overloadHours] = await Promise.all([
      s.zone(),
      s.mainCurrency(),
      s.overloadHours(),
    ]);
    const today = todayLocal(now, zone);
    const tomorrow = addDays(today, 1);
    const r = this.opts.reader;
    const ctx = {
      mode: this.mode,
      mainCurrency,
      overloadHours,
      monthGoalTitles: await r.monthGoalTitles(today, zone),
    };
    const preview = previewSnapshot(await r.calendarDay(tomorrow, zone), ctx);
    await this.opts.api.request('PUT', `/snapshot/${tomorrow}`, preview);
    const day = todaySnapshot(await r.today(today, zone, mainCurrency), ctx);
    await this.opts.api.request('PUT', `/snapshot/${today}`, day);
  }

  async pushRecent(): Promise<void> {
    const s = this.opts.settings;
    const [zone, mainCurrency, enabled] = await Promise.all([
      s.zone(),
      s.mainCurrency(),
      s.recentEnabled(),
    ]);
    const body = enabled
      ? await this.opts.recent(todayLocal(this.now(), zone), zone, mainCurrency)
      : recentOff(mainCurrency);
    await this.opts.api.request('PUT', '/recent', body);
  }

  /** Sent only when the list changed during this run. */
  async pushFoods(): Promise<void> {
    const items = await this.opts.foods();
    const text = JSON.stringify(items);
    if (text === this.lastFoods) return;
    await this.opts.api.request('PUT', '/foods', { items });
    this.lastFoods = text;
  }

  /**
   * Register, schedule, snapshots, recent entries and foods; stops at the first failing step
   * (a foods failure is ignored). A call made while a round runs joins it.
   */
  pushRound(): Promise<void> {
    this.round ??= (async () => {
      await this.register();
      await this.pushSchedule();
      await this.pushSnapshots();
      await this.pushRecent();
      await this.pushFoods().catch(() => undefined);
    })().finally(() => {
      this.round = null;
    });
    return this.round;
  }

  /** The time zone setting changed: the service learns it and the schedule is sent again. */
  async zoneChanged(): Promise<void> {
    // A round already under way read the old zone: let it end, then send a fresh one.
    await this.round?.catch(() => undefined);
    return this.pushRound();
  }

  // --- inbox -------------------------------------------------------------------------------

  /** One drain; a call made while one runs joins it. Resolves the number of acknowledged ids. */
  drain(): Promise<number> {
    this.draining ??= this.runDrain().finally(() => {
      this.draining = null;
    });
    return this.draining;
  }

  private async runDrain(): Promise<number> {
    if (!this.opts.vaultOpen()) return 0;
    await this.register();
    const mainCurrency = await this.opts.settings.mainCurrency();
    await this.opts.keys.keyPair();
    const reply = await this.opts.api.request<{ items?: InboxItem[] }>('GET', '/inbox');
    const items = Array.isArray(reply?.items) ? reply.items : [];
    // Every box opened first, so the opened ones can be written together.
    const outcomes: ItemOutcome[] = [];
    const opened: OpenedItem[] = [];
    const texts = await this.opts.keys.openAll(
      items.map((item) => (typeof item.sealed === 'string' ? item.sealed : '')),
    );
    items.forEach((item, i) => {
      const text = texts[i] ?? null;
      if (text === null) outcomes.push({ id: item.id, kind: 'lost' });
      else opened.push({ ref: item.id, action: decodeInboxPayload(item.type, text) });
    });
    const targets = this.opts.targets;
    const vaultOpen = this.opts.vaultOpen;
    const applied =
      targets.applyAll && vaultOpen()
        ? await targets.applyAll(opened, mainCurrency)
        : await applyEach(targets, opened, mainCurrency, vaultOpen);
    for (const a of applied) {
      outcomes.push(
        a.ok ? { id: a.ref, kind: 'done' } : { id: a.ref, kind: 'failed', error: a.error },
      );
    }
    const plan = planDrain(
      outcomes,
      this.stats,
      await this.opts.syncOn(),
      new Date(this.now()).toISOString(),
      {
        failed: (error) => translate('botLink.applyFailed', { error }),
        lost: (n) => translate('botLink.lostItems', { n }),
      },
    );
    // The service holds an older public key: send the current one on the next round.
    if (plan.resendKey) this.memo = null;
    this.stats = plan.stats;
    for (const l of [...this.listeners]) l();
    try {
      for (const ack of plan.acks) await this.opts.api.request('POST', '/inbox/ack', ack);
      if (plan.queued > 0) {
        await this.pushSnapshots().catch(() => undefined);
        await this.pushRecent().catch(() => undefined);
      }
    } finally {
      // Rows were written even when an acknowledgement did not get through.
      if (plan.queued > 0) this.opts.onApplied?.();
    }
    return plan.queued;
  }

  // --- schedule ----------------------------------------------------------------------------

  /**
   * At start a push round and a drain; then a round every 15 minutes, a drain every 60 seconds,
   * and a round after the last write (the write triggers' bot delay). Returns the stop function.
   */
  start(hooks: BotSchedule = {}): () => void {
    const quiet = (p: Promise<unknown>) => void p.catch(() => undefined);
    quiet(this.pushRound());
    quiet(this.drain());
    const push = setInterval(() => quiet(this.pushRound()), hooks.pushEveryMs ?? 15 * 60_000);
    const drain = setInterval(() => quiet(this.drain()), hooks.drainEveryMs ?? 60_000);
    const detach = hooks.onWrite?.(() => this.pushRound());
    return () => {
      clearInterval(push);
      clearInterval(drain);
      detach?.();
    };
  }
}
