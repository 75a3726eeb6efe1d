import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { SupportChatRepository } from './chats-repository';
import { DatabaseClient } from './database-client';
import type { SqlRow } from './sql';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

describe.skipIf(!storeReady)('SupportChatRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let t: number;
  let chats: SupportChatRepository;

  beforeAll(async () => {
    vault = await openTestVault('chats-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([{ sql: 'DELETE FROM support_messages' }, { sql: 'DELETE FROM support_chats' }]);
    t = Date.parse('2026-03-10T09:00:00.000Z');
    chats = new SupportChatRepository(db, { clock: { now: () => (t += 1000) } });
  });

  const raw = (sql: string, params: (string | number | null)[] = []) =>
    db.query<SqlRow>(sql, params);

  it('stores a user message only together with its answer, in a new conversation titled after it', async () => {
    const id = await chats.storeExchange(null, {
      user: `  ${'я'.repeat(100)} `,
      reply: 'Ответ',
      crisis: true,
    });
    const [chat] = await chats.listChats();
    expect(chat).toMatchObject({ id, title: `${'я'.repeat(57)}…`, journal_id: null, messages: 2 });
    expect((await chats.messages(id)).map((m) => [m.role, m.crisis])).toEqual([
      ['user', false],
      ['model', true],
    ]);
    expect(chat?.updated_at).toBe(
      (await raw('SELECT MAX(created_at) AS c FROM support_messages'))[0]?.c,
    );
    // A refused batch stores neither message.
    await expect(
      chats.storeExchange('no-such-chat', { user: 'u', reply: 'r', crisis: false }),
    ).rejects.toThrow();
    expect(await raw('SELECT COUNT(*) AS n FROM support_messages')).toEqual([{ n: 2 }]);
  });

  it('lists per scope by latest activity; rename falls back to "Разговор"; remove is a hard delete', async () => {
    const a = await chats.createChat('Первый');
    const b = await chats.createChat('Второй');
    const j = await chats.createChat('О поездке', 'def-journal-travel');
    await chats.addMessage(a, 'user', 'ещё');
    expect((await chats.listChats()).map((c) => c.id)).toEqual([a, b]);
    expect((await chats.listChats('def-journal-travel')).map((c) => c.id)).toEqual([j]);
    await chats.rename(b, '   ');
    expect((await chats.listChats()).find((c) => c.id === b)?.title).toBe('Разговор');
    await chats.remove(a);
    expect(await raw('SELECT id FROM support_chats WHERE id = ?', [a])).toEqual([]);
    expect(await raw('SELECT COUNT(*) AS n FROM support_messages WHERE chat_id = ?', [a])).toEqual([
      { n: 0 },
    ]);
  });
});
