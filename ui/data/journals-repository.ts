// Themed journals and their notes. Built-in journals come with the schema (fixed ids) and are
// never removed; an own journal goes together with its notes.

import {
  journalStreak,
  noteMatches,
  readNoteTags,
  type Journal,
  type JournalIcon,
  type JournalNote,
  type JournalNoteFields,
} from '@core/journals';
import { nowIso } from '@core/time';
import type { DatabaseClient } from './database-client';
import { systemClock } from './runtime';
import { fromSqlBool, type SqlRow } from './sql';
import { TableRepository, type TableRepositoryDeps } from './table-repository';

const JOURNAL_COLUMNS = ['kind', 'title', 'icon', 'hidden', 'sort'] as const;
const NOTE_COLUMNS = [
  'journal_id',
  'date',
  'title',
  'text',
  'mood',
  'about',
  'tags',
] as const satisfies readonly (keyof JournalNoteFields)[];

export type JournalPatch = Partial<Omit<JournalNoteFields, 'journal_id'>>;

function journalFromRow(r: SqlRow): Journal {
  return { ...(r as unknown as Journal), hidden: fromSqlBool(r.hidden) };
}

function noteFromRow(r: SqlRow): JournalNote {
  return { ...(r as unknown as JournalNote), tags: readNoteTags(r.tags) };
}

export class JournalRepository {
  private readonly journals: TableRepository<Journal, Partial<Journal>>;
  private readonly notes: TableRepository<JournalNote, Partial<JournalNoteFields>>;

  constructor(
    private readonly db: DatabaseClient,
    private readonly deps: TableRepositoryDeps = {},
  ) {
    this.journals = new TableRepository(
      db,
      { table: 'journals', columns: JOURNAL_COLUMNS, orderBy: 'sort ASC', fromRow: journalFromRow },
      deps,
    );
    this.notes = new TableRepository(
      db,
      { table: 'journal_notes', columns: NOTE_COLUMNS, orderBy: 'date DESC', fromRow: noteFromRow },
      deps,
    );
  }

  private now(): string {
    return nowIso((this.deps.clock ?? systemClock).now());
  }

  /** Non-deleted journals by `sort`; hidden ones dropped unless `includeHidden`. */
  async list(includeHidden = true): Promise<Journal[]> {
    const all = await this.journals.list();
    return includeHidden ? all : all.filter((j) => !j.hidden);
  }

  get(id: string): Promise<Journal | null> {
    return this.journals.get(id);
  }

  /** An own journal after the others; the title is trimmed (the form checks its length). */
  async createCustom(title: string, icon: JournalIcon | string): Promise<Journal> {
    const rows = await this.db.query<{ top: number | null }>(
      'SELECT MAX(sort) AS top FROM journals WHERE deleted_at IS NULL',
    );
    const sort = Math.max(1, (rows[0]?.top ?? 0) + 1);
    return this.journals.create({ kind: 'custom', title: title.trim(), icon, hidden: false, sort });
  }

  setHidden(id: string, hidden: boolean): Promise<Journal> {
    return this.journals.update(id, { hidden });
  }

  rename(id: string, title: string, icon?: string): Promise<Journal> {
    return this.journals.update(
      id,
      icon === undefined ? { title: title.trim() } : { title: title.trim(), icon },
    );
  }

  /**
   * Removes an own journal and its notes in one batch; false (nothing written) for a built-in
   * or an unknown journal.
   */
  async removeCustom(id: string): Promise<boolean> {
    const journal = await this.journals.get(id);
    if (!journal || journal.kind !== 'custom') return false;
    const now = this.now();
    await this.db.batch([
      {
        sql: 'UPDATE journal_notes SET deleted_at = ?, updated_at = ? WHERE journal_id = ? AND deleted_at IS NULL',
        params: [now, now, id],
      },
      {
        sql: "UPDATE journals SET deleted_at = ?, updated_at = ? WHERE id = ? AND kind = 'custom' AND deleted_at IS NULL",
        params: [now, now, id],
      },
    ]);
    return true;
  }

  /** The journal's notes, newest date first; with a search text, those containing it. */
  async listEntries(journalId: string, search = ''): Promise<JournalNote[]> {
    const notes = await this.notes.list({ where: { journal_id: journalId } });
    return search.trim() === '' ? notes : notes.filter((n) => noteMatches(n, search));
  }

  addEntry(fields: JournalNoteFields): Promise<JournalNote> {
    return this.notes.create(fields);
  }

  updateEntry(id: string, patch: JournalPatch): Promise<JournalNote> {
    return this.notes.update(id, patch);
  }

  removeEntry(id: string): Promise<void> {
    return this.notes.softDelete(id);
  }

  /** Consecutive days with entries up to today (or yesterday). */
  streak(dates: Iterable<string>, today: string): number {
    return journalStreak(dates, today);
  }
}
