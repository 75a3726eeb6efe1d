// @vitest-environment node
// The bot link against the service stand-in over HTTP and a real vault through bridge-cli.

import sodium from 'libsodium-wrappers';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { RunningServer } from '../../../dev-service/src/server';
import { DEFAULT_CALENDAR_ID } from '@core/calendar';
import { addDays, isoWeekday } from '@core/tasks/days';
import { HostDeviceKeyStore } from '../../data/bot-device-key-store';
import { DatabaseClient } from '../../data/database-client';
import { BusinessRepository } from '../../data/business-repository';
import { CalendarRepository } from '../../data/calendar-repository';
import { GoalRepository } from '../../data/goals-repository';
import { HabitRepository } from '../../data/habits-repository';
import { HealthRepository } from '../../data/health-repository';
import { MedicalRepository } from '../../data/health-medical-repository';
import { newMedicineForm } from '@core/health/medical';
import { RecurringRepository } from '../../data/finance-recurring-repository';
import { FinanceRepository } from '../../data/finance-repository';
import { SettingsRepository } from '../../data/settings-repository';
import {
  bridgeCliStoreReady,
  startBridgeCli,
  type BridgeCliProcess,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers, WRITE_JOB_DELAYS } from '../../data/write-triggers';
import { ApiClient } from '../api-client';
import { control, startService } from '../sync/sync-test-support';
import type { BotLink } from './bot-link';
import { createBotLink } from './bot-wiring';

const storeReady = await bridgeCliStoreReady();
// Tuesday 10 March 2026, 11:00 in Moscow.
const NOW = Date.parse('2026-03-10T08:00:00.000Z');
const ZONE = 'Europe/Moscow';
const TODAY = '2026-03-10';

interface Rig {
  cli: BridgeCliProcess;
  db: DatabaseClient;
  api: ApiClient;
  deviceId: string;
  settings: SettingsRepository;
  link: BotLink;
  open: boolean;
  sync: boolean;
  applied: number;
  requests: string[];
  rebuild(): BotLink;
}

async function signIn(server: RunningServer): Promise<{ api: ApiClient; deviceId: string }> {
  const api = new ApiClient({ baseUrls: [server.url] });
  const start = await api.raw<{ poll_token: string }>(
    'POST',
    '/auth/telegram/start',
    { device: { platform: 'linux', app_version: '0.0.0' }, consent: { age18: true, terms: true } },
    false,
  );
  await control(server, '/__test/telegram/confirm', {
    poll_token: start.poll_token,
    telegram_id: '777000',
  });
  const reply = await api.raw<{ access: string; device_id: string }>(
    'POST',
    '/auth/telegram/poll',
    { poll_token: start.poll_token },
    false,
  );
  api.setAccess(reply.access);
  return { api, deviceId: reply.device_id };
}

async function openRig(server: RunningServer): Promise<Rig> {
  const cli = startBridgeCli();
  const call = <T>(cmd: string, args: Record<string, unknown>) =>
    cli.transport.call(cmd, args) as Promise<T>;
  await call('db_open', { googleSub: 'bot-account' });
  const db = new DatabaseClient(call);
  const settings = new SettingsRepository(db);
  await settings.set('user.tz', ZONE);
  await settings.set('finance.main_currency', 'RUB');
  const { api, deviceId } = await signIn(server);
  const requests: string[] = [];
  const counted = {
    request: <T>(
      method: 'GET' | 'PUT' | 'POST' | 'PATCH' | 'DELETE',
      path: string,
      body?: unknown,
    ) => {
      requests.push(`${method} ${path}`);
      return api.request<T>(method, path, body);
    },
  };
  const rig = {
    cli,
    db,
    api,
    deviceId,
    settings,
    open: true,
    sync: false,
    applied: 0,
    requests,
  } as Rig;
  rig.rebuild = () =>
    (rig.link = createBotLink({
      db,
      api: counted,
      settings,
      deviceId: () => deviceId,
      vaultOpen: () => rig.open,
      syncOn: () => Promise.resolve(rig.sync),
      onApplied: () => (rig.applied += 1),
      keyStore: new HostDeviceKeyStore(call),
      now: () => NOW,
    }));
  rig.rebuild();
  return rig;
}

interface Pushed {
  schedule: { tz: string; items: { ref: string; start: string; title: string }[] };
  snapshots: Record<string, Record<string, unknown>>;
  recent: { enabled: boolean; entries: unknown[]; applied_refs: string[] };
  prefs: { tz: string; mainCurrency: string };
}

async function pushed(server: RunningServer): Promise<Pushed> {
  return (await fetch(`${server.url}/__test/pushed`)).json() as Promise<Pushed>;
}

async function serviceInbox(server: RunningServer): Promise<{ id: string; devices: string[] }[]> {
  const user = (await (await fetch(`${server.url}/__test/user`)).json()) as {
    inbox: { id: string; devices: string[] }[];
  };
  return user.inbox;
}

async function seal(server: RunningServer, type: string, payload: unknown): Promise<string> {
  const r = await fetch(`${server.url}/__test/inbox`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ type, payload }),
  });
  if (!r.ok) throw new Error(await r.text());
  return ((await r.json()) as { id: string }).id;
}

async function rowsWithRef(db: DatabaseClient, ref: string): Promise<Record<string, number>> {
  const out: Record<string, number> = {};
  for (const t of [
    'tasks',
    'diary_entries',
    'fin_transactions',
    'health_food',
    'health_water',
    'health_vitals',
    'health_activity',
  ]) {
    const [row] = await db.query<{ n: number }>(
      `SELECT COUNT(*) AS n FROM ${t} WHERE origin_ref = ?`,
      [ref],
    );
    if (row && row.n > 0) out[t] = row.n;
  }
  return out;
}

describe.skipIf(!storeReady)('bot link', () => {
  let server: RunningServer;
  let rig: Rig;

  beforeAll(async () => {
    await sodium.ready;
    server = await startService();
  });
  afterAll(() => server.close());
  beforeEach(async () => {
    await control(server, '/__test/reset');
    rig = await openRig(server);
  });
  afterEach(() => rig.cli.close());

  describe('inbox', () => {
    it('applies each kind once, also when an item is delivered again', async () => {
      await rig.link.pushRound(); // registers the device key
      const habit = await new HabitRepository(rig.db).create({ title: 'Зарядка' });
      const entry = (e: object, extra: object = {}) => ({ date: TODAY, entry: e, ...extra });
      const ids = {
        mood: await seal(server, 'mood', { date: TODAY, score: 4 }),
        habit: await seal(server, 'habit', { date: TODAY, habit_id: habit.id }),
        task: await seal(server, 'entry', entry({ kind: 'task', text: 'Купить хлеб' })),
        water: await seal(server, 'entry', entry({ kind: 'water', ml: 300 })),
        vitals: await seal(
          server,
          'entry',
          entry({ kind: 'vitals', systolic: 120, diastolic: 80, pulse: 70 }),
        ),
        expense: await seal(
          server,
          'entry',
          entry({ kind: 'expense', amount: '350', comment: 'кофе' }),
        ),
        food: await seal(
          server,
          'entry',
          entry({ kind: 'food', name: 'Борщ', kcal: 320, grams: 300, meal: 'lunch' }, { hour: 13 }),
        ),
        activity: await seal(
          server,
          'entry',
          entry({ kind: 'activity', name: 'бег', distance_m: 5000, minutes: 30 }),
        ),
      };
      // The first acknowledgement is lost: the service hands every item out again.
      await control(server, '/__test/faults', { path: '/inbox/ack', status: 503 });
      await expect(rig.link.drain()).rejects.toThrow();
      expect(await serviceInbox(server)).toHaveLength(8);
      expect(await rig.link.drain()).toBe(8);
      expect(await serviceInbox(server)).toEqual([]);

      const expected: Record<string, string> = {
        mood: 'diary_entries',
        task: 'tasks',
        water: 'health_water',
        vitals: 'health_vitals',
        expense: 'fin_transactions',
        food: 'health_food',
        activity: 'health_activity',
      };
      for (const [kind, table] of Object.entries(expected)) {
        expect(await rowsWithRef(rig.db, ids[kind as keyof typeof ids]), kind).toEqual({
          [table]: 1,
        });
      }
      const checks = await rig.db.query<{ n: number }>(
        'SELECT COUNT(*) AS n FROM habit_checks WHERE habit_id = ? AND date = ? AND done = 1',
        [habit.id, TODAY],
      );
      expect(checks[0]?.n).toBe(1);
      expect(rig.link.getInboxStats()).toMatchObject({
        received: 16,
        applied: 16,
        failed: 0,
        lastError: null,
      });
      // Both drains wrote rows (the first one before its acknowledgement failed).
      expect(rig.applied).toBe(2);
      // After the drain the recent entries name the arrived references.
      const recent = (await pushed(server)).recent;
      expect(recent.applied_refs).toEqual(
        expect.arrayContaining([ids.task, ids.expense, ids.food, ids.activity]),
      );
    });

    it('keeps the key pair in the host key store across runs and registers its public half', async () => {
      await rig.link.pushRound();
      const kept = JSON.parse((await rig.cli.transport.call('device_key_get', {})) as string) as {
        pk: string;
        sk: string;
      };
      const devices = (await (await fetch(`${server.url}/__test/user`)).json()) as {
        devices: { id: string; public_key?: string }[];
      };
      expect(devices.devices.find((d) => d.id === rig.deviceId)?.public_key).toBe(kept.pk);
      const id = await seal(server, 'mood', { date: TODAY, score: 3 });
      // A new run of the interface: the same pair opens the item.
      rig.rebuild();
      expect(await rig.link.drain()).toBe(1);
      expect(await rowsWithRef(rig.db, id)).toEqual({ diary_entries: 1 });
    });

    it('keeps a failing item for the next drain without holding back the others', async () => {
      await rig.link.pushRound();
      const bad = await seal(server, 'entry', {
        date: TODAY,
        entry: { kind: 'vitals', systolic: 900, diastolic: 80, pulse: 70 },
      });
      const good = await seal(server, 'entry', { date: TODAY, entry: { kind: 'water', ml: 250 } });
      const odd = await seal(server, 'poll', { date: TODAY, question: '?' });
      expect(await rig.link.drain()).toBe(2);
      expect(await rowsWithRef(rig.db, good)).toEqual({ health_water: 1 });
      expect(await rowsWithRef(rig.db, odd)).toEqual({});
      expect((await serviceInbox(server)).map((i) => i.id)).toEqual([bad]);
      const stats = rig.link.getInboxStats();
      expect(stats).toMatchObject({ received: 3, applied: 2, failed: 1 });
      expect(stats.lastError).toMatch(/^не удалось внести запись: /);
      // Retried on every drain.
      expect(await rig.link.drain()).toBe(0);
      expect((await serviceInbox(server)).map((i) => i.id)).toEqual([bad]);
    });

    it('writes the rest one by one when the vault refuses the drain’s batch', async () => {
      await rig.link.pushRound();
      // The vault refuses one row although its item plans well.
      await rig.db.execute(
        "CREATE TEMP TRIGGER refuse_water BEFORE INSERT ON health_water WHEN NEW.ml = 777 BEGIN SELECT RAISE(ABORT, 'отказано'); END",
      );
      const refused = await seal(server, 'entry', {
        date: TODAY,
        entry: { kind: 'water', ml: 777 },
      });
      const ids = [
        await seal(server, 'entry', { date: TODAY, entry: { kind: 'water', ml: 250 } }),
        await seal(server, 'entry', { date: TODAY, entry: { kind: 'task', text: 'Купить хлеб' } }),
        await seal(server, 'mood', { date: TODAY, score: 4 }),
      ];
      expect(await rig.link.drain()).toBe(3);
      for (const id of ids) expect(Object.values(await rowsWithRef(rig.db, id))).toEqual([1]);
      expect(await rowsWithRef(rig.db, refused)).toEqual({});
      expect((await serviceInbox(server)).map((i) => i.id)).toEqual([refused]);
      expect(rig.link.getInboxStats()).toMatchObject({ applied: 3, failed: 1 });
      expect(rig.link.getInboxStats().lastError).toMatch(/^не удалось внести запись: .*отказано/);
      // Once the vault takes it, the next drain writes it.
      await rig.db.execute('DROP TRIGGER refuse_water');
      expect(await rig.link.drain()).toBe(1);
      expect(await rowsWithRef(rig.db, refused)).toEqual({ health_water: 1 });
    });

    it('skips an item sealed to an older key: acknowledged here only, the key sent again', async () => {
      // The device once registered another key pair (since lost).
      const old = sodium.crypto_box_keypair();
      await rig.api.request('PUT', '/devices/key', {
        public_key: Buffer.from(old.publicKey).toString('base64'),
      });
      const lost = await seal(server, 'mood', { date: TODAY, score: 2 });
      rig.sync = true;
      expect(await rig.link.drain()).toBe(1);
      expect(await rowsWithRef(rig.db, lost)).toEqual({});
      expect(await serviceInbox(server)).toEqual([]);
      expect(rig.link.getInboxStats()).toMatchObject({
        failed: 1,
        applied: 0,
        lastError: '1 — зашифрованы старым ключом, расшифровать нельзя; отправьте их боту ещё раз',
      });
      // The drain registered this device's own key; the next round sends it once more.
      rig.requests.length = 0;
      await rig.link.pushRound();
      expect(rig.requests).toContain('PUT /devices/key');
      const fresh = await seal(server, 'mood', { date: TODAY, score: 5 });
      expect(await rig.link.drain()).toBe(1);
      expect(await rowsWithRef(rig.db, fresh)).toEqual({ diary_entries: 1 });
      expect(rig.link.getInboxStats()).toMatchObject({ failed: 0, lastError: null });
    });

    it('acknowledges for all devices with sync on, for this device only with sync off', async () => {
      const other = await signIn(server);
      const otherKey = sodium.crypto_box_keypair();
      await other.api.request('PUT', '/devices/key', {
        public_key: Buffer.from(otherKey.publicKey).toString('base64'),
      });
      await rig.link.pushRound();
      const a = await seal(server, 'entry', { date: TODAY, entry: { kind: 'water', ml: 100 } });
      await rig.link.drain();
      expect(await serviceInbox(server)).toEqual([
        { id: a, type: 'entry', devices: [other.deviceId] },
      ]);
      rig.sync = true;
      await seal(server, 'entry', { date: TODAY, entry: { kind: 'water', ml: 200 } });
      await rig.link.drain();
      expect((await serviceInbox(server)).map((i) => i.id)).toEqual([a]);
    });

    it('leaves items on the service while the vault is locked, and applies them after', async () => {
      await rig.link.pushRound();
      const id = await seal(server, 'entry', {
        date: TODAY,
        entry: { kind: 'task', text: 'Позвонить' },
      });
      rig.open = false;
      expect(await rig.link.drain()).toBe(0);
      // Closed without the shell knowing: the drain fails and nothing is acknowledged.
      rig.open = true;
      await rig.cli.transport.call('db_close', {});
      await expect(rig.link.drain()).rejects.toThrow();
      expect((await serviceInbox(server)).map((i) => i.id)).toEqual([id]);
      await rig.cli.transport.call('db_open', { googleSub: 'bot-account' });
      expect(await rig.link.drain()).toBe(1);
      expect(await rowsWithRef(rig.db, id)).toEqual({ tasks: 1 });
    });
  });

  describe('pushes', () => {
    it('sends a schedule of medicines every 2 days, a weekly habit, a monthly payment and business dates', async () => {
      await new MedicalRepository(rig.db).saveMedicine({
        ...newMedicineForm(TODAY),
        name: 'Амоксициллин',
        dose: '500 мг',
        times: '09:00, 21:00',
        everyDays: '2',
        remind: true,
      });
      const habits = new HabitRepository(rig.db);
      const weekday = isoWeekday(addDays(TODAY, 2));
      const weekly = await habits.create({
        title: 'Бассейн',
        schedule_type: 'weekdays',
        schedule_json: JSON.stringify([weekday]),
        remind_at: '19:00',
      });
      const finance = new FinanceRepository(rig.db);
      await finance.ensureDefaults('RUB');
      const [category] = await finance.listCategories();
      const recurring = new RecurringRepository(rig.db, finance);
      const rent = await recurring.create(
        {
          kind: 'expense',
          title: 'Аренда',
          amount_minor: 3_000_000,
          currency: 'RUB',
          category_id: category!.id,
          period: 'monthly',
          anchor_date: addDays(TODAY, 10),
          remind_days: 3,
        },
        TODAY,
      );
      await recurring.create(
        {
          kind: 'expense',
          title: 'Интернет',
          amount_minor: 60_000,
          currency: 'RUB',
          category_id: category!.id,
          period: 'monthly',
          anchor_date: addDays(TODAY, 10),
          remind_days: 2,
        },
        TODAY,
      );
      const business = new BusinessRepository(rig.db);
      const shop = await business.create('Кофейня', 'RUB');
      await business.setKillCriterion(shop.id, 'меньше 10 заказов в день', addDays(TODAY, 3));
      await business.addExperiment(shop.id, {
        hypothesis: 'Скидка утром приведёт новых гостей',
        deadline: addDays(TODAY, 5),
      });
      await rig.link.pushRound();
      const schedule = (await pushed(server)).schedule;
      expect(schedule.tz).toBe(ZONE);
      const sha = async (t: string) =>
        Buffer.from(await crypto.subtle.digest('SHA-256', new TextEncoder().encode(t)))
          .toString('hex')
          .slice(0, 32);
      const byRef = new Map(schedule.items.map((i) => [i.ref, i]));
      // 09:00 today has passed: seven of the eight doses remain.
      const doses = [];
      const [medicine] = await new MedicalRepository(rig.db).listMedicines();
      for (const i of [0, 2, 4, 6]) {
        for (const time of ['09:00', '21:00']) {
          doses.push(byRef.get(await sha(`med|${medicine!.id}|${addDays(TODAY, i)}|${time}`)));
        }
      }
      expect(doses.filter(Boolean)).toHaveLength(7);
      expect(doses[1]).toMatchObject({
        start: '2026-03-10T18:00:00.000Z',
        title: '💊 Амоксициллин — 500 мг',
      });
      expect(byRef.get(await sha(`habit|${weekly.id}|${addDays(TODAY, 2)}`))).toMatchObject({
        start: '2026-03-12T16:00:00.000Z',
      });
      expect(schedule.items.filter((i) => i.title.includes('Бассейн'))).toHaveLength(1);
      const rentItem = byRef.get(await sha(`rec|${rent.id}|${addDays(TODAY, 10)}`));
      expect(rentItem?.start).toBe('2026-03-17T07:00:00.000Z');
      expect(rentItem?.title).toMatch(/^💳 Аренда: 30\s000,00\s₽ — 20\.03\./);
      expect(
        schedule.items.filter((i) => /Кофейня|Скидка/.test(i.title)).map((i) => i.start),
      ).toEqual(['2026-03-13T07:00:00.000Z', '2026-03-15T07:00:00.000Z']);
      expect(schedule.items).toHaveLength(11);

      // Hidden mode: no title of the user leaves the device.
      rig.link.setTextMode('hidden');
      await rig.link.pushSchedule();
      const hidden = JSON.stringify((await pushed(server)).schedule);
      expect(hidden).not.toMatch(/Амоксициллин|Бассейн|Аренда|Кофейня|Скидка|заказов/);
      expect(hidden).toContain('⏳');
      expect(hidden).toContain('🧪');
    });

    it('puts the preview of tomorrow first, then today with the norm and the figures', async () => {
      await new HealthRepository(rig.db).setProfile({
        sex: null,
        birth_year: null,
        height_cm: null,
        activity_factor: null,
        kcal_target: 2000,
      });
      const calendar = new CalendarRepository(rig.db);
      const goal = await new GoalRepository(rig.db).create({
        level: 'month',
        title: 'Сдать отчёт',
        area: 'career',
        due_date: '2026-03-31',
      });
      await calendar.ensureDefaultCalendar();
      // 10 hours today (2 of them for the goal), one hour tomorrow.
      for (const [title, start, end, goalId] of [
        ['Работа', '2026-03-10T05:00:00.000Z', '2026-03-10T13:00:00.000Z', null],
        ['Отчёт', '2026-03-10T14:00:00.000Z', '2026-03-10T16:00:00.000Z', goal.id],
        ['Врач', '2026-03-11T06:00:00.000Z', '2026-03-11T07:00:00.000Z', null],
      ] as const) {
        await calendar.createEvent({
          calendar_id: DEFAULT_CALENDAR_ID,
          title,
          start_utc: start,
          end_utc: end,
          tz: ZONE,
          goal_id: goalId,
          goal_weight: goalId ? 2 : 0,
        });
      }
      const habit = await new HabitRepository(rig.db).create({ title: 'Зарядка' });
      await new HabitRepository(rig.db).setCheck(habit.id, TODAY, true);
      await rig.link.pushRound();
      for (const entry of [
        { kind: 'food', name: 'Борщ', kcal: 320, grams: 300, meal: 'lunch' },
        { kind: 'expense', amount: '350', comment: 'кофе' },
        { kind: 'income', amount: '1000', comment: 'зарплата' },
      ]) {
        await seal(server, 'entry', { date: TODAY, entry });
      }
      rig.requests.length = 0;
      await rig.link.drain();
      // The drain pushed the snapshots again: tomorrow first.
      const puts = rig.requests.filter((r) => r.startsWith('PUT /snapshot/'));
      expect(puts).toEqual([`PUT /snapshot/${addDays(TODAY, 1)}`, `PUT /snapshot/${TODAY}`]);
      const snaps = (await pushed(server)).snapshots;
      expect(snaps[addDays(TODAY, 1)]).toEqual({
        overload_min: 0,
        goal_min: 0,
        planned_min: 60,
        events_total: 1,
        events_done: 0,
        kcal_in: 0,
        kcal_out: 0,
        km: 0,
        spent_minor: 0,
        spent_currency: 'RUB',
        month_goals: ['Сдать отчёт'],
        preview: true,
      });
      expect(snaps[TODAY]).toEqual({
        habits: [{ id: habit.id, title: 'Зарядка', done: true }],
        overload_min: 120,
        goal_min: 120,
        planned_min: 600,
        events_total: 2,
        events_done: 0,
        kcal_in: 320,
        kcal_out: 0,
        km: 0,
        spent_minor: 35000,
        spent_currency: 'RUB',
        kcal_norm: 2000,
        income_minor: 100000,
        month_spent_minor: 35000,
        month_income_minor: 100000,
        month_goals: ['Сдать отчёт'],
        budget_alerts: [],
      });
    });

    it('tells the service the new zone and currency, and empties recent entries when off', async () => {
      await rig.link.pushRound();
      await rig.settings.set('user.tz', 'Europe/Warsaw');
      await rig.settings.set('bot.recent_enabled', false);
      rig.requests.length = 0;
      await rig.link.zoneChanged();
      expect(rig.requests.slice(0, 2)).toEqual(['PATCH /me/notifications', 'PUT /schedule']);
      let p = await pushed(server);
      expect(p.prefs.tz).toBe('Europe/Warsaw');
      expect(p.schedule.tz).toBe('Europe/Warsaw');
      expect(p.recent).toMatchObject({ enabled: false, entries: [], applied_refs: [] });
      await rig.settings.set('finance.main_currency', 'EUR');
      await rig.link.pushRound();
      p = await pushed(server);
      expect(p.prefs.mainCurrency).toBe('EUR');
      // Nothing changed: no registration and no foods again.
      rig.requests.length = 0;
      await rig.link.pushRound();
      expect(rig.requests).toEqual([
        'PUT /schedule',
        `PUT /snapshot/${addDays(TODAY, 1)}`,
        `PUT /snapshot/${TODAY}`,
        'PUT /recent',
      ]);
    });

    it('stops a round at its first failure', async () => {
      await rig.link.pushRound();
      await control(server, '/__test/faults', { path: '/schedule', status: 503 });
      rig.requests.length = 0;
      await expect(rig.link.pushRound()).rejects.toThrow();
      expect(rig.requests).toEqual(['PUT /schedule']);
    });

    it('coalesces a burst of writes into one push round', async () => {
      const pending: (() => void)[] = [];
      const delays: number[] = [];
      const triggers = new WriteTriggers({
        setTimeout: (fn, ms) => {
          delays.push(ms);
          pending.push(fn);
          return pending.length - 1;
        },
        clearTimeout: (h) => {
          pending[h as number] = () => undefined;
        },
      });
      let rounds = 0;
      const stop = rig.link.start({
        onWrite: (run) =>
          triggers.register('botPush', WRITE_JOB_DELAYS.botPush, async () => {
            rounds += 1;
            await run();
          }),
        pushEveryMs: 3_600_000,
        drainEveryMs: 3_600_000,
      });
      try {
        for (let i = 0; i < 5; i += 1) triggers.notifyWrite();
        expect(delays).toEqual(Array(5).fill(10_000));
        for (const fn of pending) fn();
        expect(rounds).toBe(1);
      } finally {
        stop();
      }
    });
  });
});
