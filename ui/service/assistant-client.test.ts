// @vitest-environment node
import { createServer } from 'node:net';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startServer, type RunningServer } from '../../dev-service/src/server';
import { SupportChatRepository } from '../data/chats-repository';
import { DatabaseClient } from '../data/database-client';
import { DiaryRepository } from '../data/diary-repository';
import { SettingsRepository } from '../data/settings-repository';
import type { SqlRow } from '../data/sql';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../data/testing/bridge-cli-transport';
import { ApiClient, HttpError } from './api-client';
import {
  AssistantClient,
  assistantErrorText,
  assistantFailureOf,
  chatErrorText,
  SignedOutError,
} from './assistant-client';
import { CrisisClient } from './crisis-client';
import { sendSupportMessage } from './support-chat';

const storeReady = await bridgeCliStoreReady();

let server: RunningServer;
let deadUrl: string;

async function closedPortUrl(): Promise<string> {
  return new Promise((done) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const address = s.address();
      const port = typeof address === 'object' && address ? address.port : 9;
      s.close(() => done(`http://127.0.0.1:${port}`));
    });
  });
}

async function control(path: string, body: unknown = {}): Promise<void> {
  const r = await fetch(`${server.url}${path}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
  expect(r.ok).toBe(true);
}

interface Sent {
  method: string;
  url: string;
  auth: boolean;
  body: unknown;
}

/** Every exchange the client makes, with its parsed body. */
function recordingFetch(log: Sent[]): typeof fetch {
  return async (input, init) => {
    const headers = (init?.headers ?? {}) as Record<string, string>;
    log.push({
      method: init?.method ?? 'GET',
      url: String(input),
      auth: 'authorization' in headers,
      body: typeof init?.body === 'string' ? JSON.parse(init.body) : undefined,
    });
    return fetch(input, init);
  };
}

/** A signed-in client through the stand-in's Telegram sign-in. */
async function signedInClient(log: Sent[]): Promise<ApiClient> {
  const client = new ApiClient({ baseUrls: [server.url], fetch: recordingFetch(log) });
  const start = await client.raw<{ poll_token: string }>(
    'POST',
    '/auth/telegram/start',
    { device: { platform: 'linux', app_version: '0.22.0' }, consent: { age18: true, terms: true } },
    false,
  );
  await control('/__test/telegram/confirm', { poll_token: start.poll_token });
  const reply = await client.raw<{ access: string }>(
    'POST',
    '/auth/telegram/poll',
    { poll_token: start.poll_token },
    false,
  );
  client.setAccess(reply.access);
  log.length = 0;
  return client;
}

beforeAll(async () => {
  server = await startServer({ port: 0, test: true, dataDir: null });
  deadUrl = await closedPortUrl();
});
afterAll(async () => server?.close());
beforeEach(async () => {
  await control('/__test/reset');
  // Reset keeps the configuration: put back the daily limit one case lowers.
  await control('/__test/config', { ai_daily_limit: 200 });
});

describe('assistant requests against the stand-in', () => {
  it('posts the envelope with lang and returns the result', async () => {
    const log: Sent[] = [];
    const assistant = new AssistantClient(await signedInClient(log), { language: () => 'ru' });
    const result = await assistant.askAssistant('health_qa', {
      question: 'Можно ли бегать?',
      meds: [],
      labs: [],
    });
    expect(result).toMatchObject({ urgent: false });
    expect(log).toEqual([
      {
        method: 'POST',
        url: `${server.url}/ai/helper`,
        auth: true,
        body: { role: 'health_qa', question: 'Можно ли бегать?', meds: [], labs: [], lang: 'ru' },
      },
    ]);
  });

  it.each([
    {
      name: 'no connection',
      setup: null,
      kind: 'offline',
      ru: 'Нет связи с сервером — попробуйте позже.',
      chat: 'Нет связи с сервером — попробуйте позже.',
    },
    {
      name: 'limit reached',
      setup: { path: '/__test/config', body: { ai_daily_limit: 1 }, spend: true },
      kind: 'http',
      ru: 'На сегодня лимит запросов к ассистенту исчерпан.',
      chat: 'На сегодня лимит запросов к ассистенту исчерпан.',
    },
    {
      name: 'assistant not set up',
      setup: { path: '/__test/ai/next', body: { status: 503, error: 'ai_unavailable' } },
      kind: 'http',
      ru: 'Ассистент не настроен на сервере.',
    },
    {
      name: 'overloaded',
      setup: {
        path: '/__test/ai/next',
        body: { status: 503, error: 'ai_error', message: 'Модель перегружена' },
      },
      kind: 'http',
      ru: 'Ассистент сейчас перегружен — попробуйте через минуту.',
    },
    {
      name: 'assistant error',
      setup: { path: '/__test/ai/next', body: { status: 502, error: 'ai_error', message: 'x' } },
      kind: 'http',
      ru: 'Ассистент не ответил. Попробуйте ещё раз.',
    },
    {
      name: 'service error',
      setup: { path: '/__test/faults', body: { status: 500, path: '/ai/helper' } },
      kind: 'http',
      ru: 'Сбой сервера (тест)',
    },
  ])('$name', async ({ setup, kind, ru, chat }) => {
    const log: Sent[] = [];
    const api = await signedInClient(log);
    const client = setup ? api : new ApiClient({ baseUrls: [deadUrl], fetch: recordingFetch(log) });
    if (!setup) client.setAccess('token');
    const assistant = new AssistantClient(client, { language: () => 'ru' });
    if (setup) await control(setup.path, setup.body);
    if (setup?.spend) await assistant.askAssistant('health_qa', { question: 'q' });
    const failure = await assistant.askAssistant('health_qa', { question: 'q' }).then(
      () => null,
      (e: unknown) => e,
    );
    expect(assistantFailureOf(failure).kind).toBe(kind);
    expect(assistantErrorText(failure, 'ru')).toBe(ru);
    if (chat) expect(chatErrorText(failure, 'ru')).toBe(chat);
    if (failure instanceof HttpError && failure.code !== 'ai_limit') {
      // Another language never shows the service's Russian message.
      expect(assistantErrorText(failure, 'en')).not.toBe('Сбой сервера (тест)');
    }
  });

  it('sends nothing without a signed-in account', async () => {
    const log: Sent[] = [];
    const assistant = new AssistantClient(await signedInClient(log), { signedIn: () => false });
    await expect(assistant.chat([], 'привет')).rejects.toBeInstanceOf(SignedOutError);
    expect(log).toEqual([]);
  });
});

describe.skipIf(!storeReady)(
  'companion chat and crisis list with the vault (needs the store)',
  () => {
    let vault: TestVault;
    let db: DatabaseClient;
    let chats: SupportChatRepository;

    beforeAll(async () => {
      vault = await openTestVault('assistant-client');
      db = new DatabaseClient();
    });
    afterAll(async () => vault?.close());
    beforeEach(async () => {
      await db.batch([
        { sql: 'DELETE FROM support_messages' },
        { sql: 'DELETE FROM support_chats' },
        { sql: 'DELETE FROM diary_entries' },
        { sql: "DELETE FROM settings WHERE key = 'support.crisis_cache'" },
      ]);
      chats = new SupportChatRepository(db);
    });
    const raw = (sql: string) => db.query<SqlRow>(sql);

    it('sends the last 19 stored messages plus the new one; stores the pair with the crisis flag', async () => {
      const log: Sent[] = [];
      const assistant = new AssistantClient(await signedInClient(log), { language: () => 'ru' });
      const chatId = await chats.createChat('Начало');
      for (let i = 0; i < 30; i += 1)
        await chats.addMessage(chatId, i % 2 ? 'model' : 'user', `m${i}`);
      await control('/__test/ai/next', { target: 'chat', reply: 'Я рядом', crisis: true });
      const sent = await sendSupportMessage(chats, assistant, { chatId, text: '  новое ' });
      expect(sent).toEqual({ ok: true, chatId, reply: 'Я рядом', crisis: true });
      const body = log[0]?.body as { messages: { text: string }[]; lang: string };
      expect(body.messages).toHaveLength(20);
      expect(body.messages[0]?.text).toBe('m11');
      expect(body.messages[19]).toEqual({ role: 'user', text: 'новое' });
      const stored = await chats.messages(chatId);
      expect(stored.slice(-2).map((m) => [m.role, m.text, m.crisis])).toEqual([
        ['user', 'новое', false],
        ['model', 'Я рядом', true],
      ]);
    });

    it('a first message opens a conversation in its journal with the topic; a failure stores nothing', async () => {
      const log: Sent[] = [];
      const assistant = new AssistantClient(await signedInClient(log), { language: () => 'en' });
      const journal = { id: 'def-journal-travel', kind: 'travel', title: 'Путешествия' };
      await control('/__test/faults', { status: 500, path: '/support/chat' });
      const failed = await sendSupportMessage(chats, assistant, {
        chatId: null,
        text: 'Рим ',
        journal,
      });
      expect(failed).toEqual({
        ok: false,
        restore: 'Рим ',
        error: 'The assistant did not answer. Please try again.',
      });
      expect(await raw('SELECT COUNT(*) AS n FROM support_chats')).toEqual([{ n: 0 }]);
      expect(await raw('SELECT COUNT(*) AS n FROM support_messages')).toEqual([{ n: 0 }]);

      const sent = await sendSupportMessage(chats, assistant, {
        chatId: null,
        text: 'Рим',
        journal,
      });
      expect(sent.ok).toBe(true);
      expect(log.at(-1)?.body).toEqual({
        messages: [{ role: 'user', text: 'Рим' }],
        lang: 'en',
        topic: { kind: 'travel', title: 'Путешествия' },
      });
      expect(
        (await chats.listChats('def-journal-travel')).map((c) => [c.title, c.messages]),
      ).toEqual([['Рим', 2]]);
      expect(await chats.listChats()).toEqual([]);
    });

    it('no request carries diary text, and the crisis list goes without a token or body', async () => {
      const secret = 'секрет из дневника';
      await new DiaryRepository(db).save(
        { text: secret, mood: 2, emotions: [], tags: [] },
        '2026-03-10',
      );
      const log: Sent[] = [];
      const api = await signedInClient(log);
      const assistant = new AssistantClient(api, { language: () => 'ru' });
      await sendSupportMessage(chats, assistant, { chatId: null, text: 'Привет' });
      await assistant.askAssistant('health_qa', { question: 'q', meds: [], labs: [] });
      await new CrisisClient(api, new SettingsRepository(db)).load();
      expect(log.map((s) => [s.method, new URL(s.url).pathname, s.auth])).toEqual([
        ['POST', '/support/chat', true],
        ['POST', '/ai/helper', true],
        ['GET', '/crisis-contacts', false],
      ]);
      expect(log[2]?.body).toBeUndefined();
      expect(JSON.stringify(log)).not.toContain(secret);
    });

    it('crisis list: fetched and cached, reused for an hour, the cache when unreachable', async () => {
      const log: Sent[] = [];
      let t = Date.parse('2026-03-10T09:00:00.000Z');
      const clock = { now: () => t };
      const settings = new SettingsRepository(db);
      const live = new ApiClient({ baseUrls: [server.url], fetch: recordingFetch(log) });
      const dead = new ApiClient({ baseUrls: [deadUrl] });

      // Unreachable with nothing cached: no list (the panel shows the emergency number).
      expect(await new CrisisClient(dead, settings, clock).load()).toBeNull();

      const first = await new CrisisClient(live, settings, clock).load();
      expect(first).toMatchObject({ verified: true, checked_at: '2025-01-15' });
      expect(first?.lists.PL).toHaveLength(2);
      expect(await settings.get('support.crisis_cache')).toMatchObject({
        fetched_at: '2026-03-10T09:00:00.000Z',
        contacts: { verified: true },
      });
      t += 59 * 60_000;
      await new CrisisClient(live, settings, clock).load();
      expect(log).toHaveLength(1);
      t += 2 * 60_000;
      await new CrisisClient(live, settings, clock).load();
      expect(log).toHaveLength(2);
      // Stale cache and a failing service: the cached list stands.
      t += 2 * 60 * 60_000;
      await control('/__test/faults', { status: 503, path: '/crisis-contacts' });
      expect(await new CrisisClient(live, settings, clock).load()).toEqual(first);
      expect(await new CrisisClient(dead, settings, clock).load()).toEqual(first);
    });
  },
);
