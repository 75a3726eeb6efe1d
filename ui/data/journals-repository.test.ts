import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DatabaseClient } from './database-client';
import { JournalRepository } from './journals-repository';
import type { SqlRow } from './sql';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

describe.skipIf(!storeReady)('JournalRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let t: number;
  let journals: JournalRepository;

  beforeAll(async () => {
    vault = await openTestVault('journals-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'DELETE FROM journal_notes' },
      { sql: "DELETE FROM journals WHERE kind = 'custom'" },
      { sql: 'UPDATE journals SET hidden = 0, deleted_at = NULL' },
    ]);
    t = Date.parse('2026-03-10T09:00:00.000Z');
    journals = new JournalRepository(db, { clock: { now: () => (t += 1) } });
  });

  const raw = (sql: string, params: (string | number | null)[] = []) =>
    db.query<SqlRow>(sql, params);
  const note = (journal_id: string, date: string, extra: Record<string, unknown> = {}) =>
    journals.addEntry({
      journal_id,
      date,
      title: null,
      text: 'x',
      mood: null,
      about: null,
      tags: [],
      ...extra,
    });

  it('lists the built-in journals by sort; an own one goes after them; hidden ones can be dropped', async () => {
    expect((await journals.list()).map((j) => [j.id, j.kind, j.icon, j.hidden])).toEqual([
      ['def-journal-relationships', 'relationships', 'heart', false],
      ['def-journal-friends', 'friends', 'users', false],
      ['def-journal-travel', 'travel', 'plane', false],
    ]);
    const own = await journals.createCustom('  Спорт ', 'dumbbell');
    expect(own).toMatchObject({
      kind: 'custom',
      title: 'Спорт',
      icon: 'dumbbell',
      hidden: false,
      sort: 4,
    });
    await journals.setHidden('def-journal-friends', true);
    expect((await journals.list(false)).map((j) => j.id)).toEqual([
      'def-journal-relationships',
      'def-journal-travel',
      own.id,
    ]);
    expect(await journals.list()).toHaveLength(4);
    const renamed = await journals.rename(own.id, ' Бег ', 'sun');
    expect([renamed.title, renamed.icon]).toEqual(['Бег', 'sun']);
  });

  it('hiding keeps the entries; removing an own journal removes its entries in one batch', async () => {
    await note('def-journal-travel', '2026-03-01');
    await journals.setHidden('def-journal-travel', true);
    expect(await journals.listEntries('def-journal-travel')).toHaveLength(1);

    const own = await journals.createCustom('Своё', 'book');
    await note(own.id, '2026-03-01');
    await note(own.id, '2026-03-02');
    const gone = await note(own.id, '2026-03-03');
    await journals.removeEntry(gone.id);
    expect(await journals.removeCustom(own.id)).toBe(true);
    expect(await journals.listEntries(own.id)).toEqual([]);
    expect((await journals.list()).map((j) => j.id)).not.toContain(own.id);
    // Both notes and the journal carry one deletion instant; the earlier-deleted note keeps its own.
    const stamps = await raw(
      'SELECT DISTINCT deleted_at FROM journal_notes WHERE journal_id = ? AND id <> ? UNION SELECT deleted_at FROM journals WHERE id = ?',
      [own.id, gone.id, own.id],
    );
    expect(stamps).toHaveLength(1);

    expect(await journals.removeCustom('def-journal-relationships')).toBe(false);
    expect(await journals.get('def-journal-relationships')).not.toBeNull();
  });

  it('entries newest date first; search over title, text, about and tags in any case', async () => {
    await note('def-journal-travel', '2026-03-01', { about: 'Рим', text: 'Колизей' });
    await note('def-journal-travel', '2026-03-05', { title: 'Горы', tags: ['поход'] });
    await note('def-journal-friends', '2026-03-06', { about: 'Рим' });
    const all = await journals.listEntries('def-journal-travel');
    expect(all.map((n) => n.date)).toEqual(['2026-03-05', '2026-03-01']);
    expect(all[0]?.tags).toEqual(['поход']);
    expect((await journals.listEntries('def-journal-travel', 'РИМ')).map((n) => n.about)).toEqual([
      'Рим',
    ]);
    expect((await journals.listEntries('def-journal-travel', 'ПОХ')).map((n) => n.title)).toEqual([
      'Горы',
    ]);
  });

  it('entries are editable; tags re-encoded; unreadable tags read as empty', async () => {
    const n = await note('def-journal-relationships', '2026-03-01', { tags: ['a'] });
    const edited = await journals.updateEntry(n.id, {
      text: 'новое',
      tags: ['b', 'c'],
      date: '2026-03-02',
    });
    expect(edited).toMatchObject({ text: 'новое', tags: ['b', 'c'], date: '2026-03-02' });
    expect(await raw('SELECT tags FROM journal_notes WHERE id = ?', [n.id])).toEqual([
      { tags: '["b","c"]' },
    ]);
    await db.execute("UPDATE journal_notes SET tags = '{' WHERE id = ?", [n.id]);
    expect((await journals.listEntries('def-journal-relationships'))[0]?.tags).toEqual([]);
  });

  it('streak from the stored dates across a month end', async () => {
    for (const d of ['2026-02-27', '2026-02-28', '2026-03-01']) await note('def-journal-travel', d);
    const dates = (await journals.listEntries('def-journal-travel')).map((n) => n.date);
    expect(journals.streak(dates, '2026-03-02')).toBe(3);
    expect(journals.streak(dates, '2026-03-03')).toBe(0);
  });
});
