// Diary entries: the entry list, entries from the bot once per inbox item, the days and the mood
// series the chart and the mood links read.

import {
  DIARY_LIST_LIMIT,
  diaryDays,
  diaryEntryFromForm,
  diaryMoodLinks,
  moodLinkWindow,
  readWordList,
  type DiaryDay,
  type DiaryEntry,
  type DiaryEntryFields,
  type DiaryForm,
  type Mood,
  type MoodLink,
  type MoodPoint,
} from '@core/diary';
import type { DatabaseClient, Statement } from './database-client';
import { HealthRepository } from './health-repository';
import type { SqlRow } from './sql';
import { TableRepository, type TableRepositoryDeps } from './table-repository';

export const DIARY_COLUMNS = [
  'date',
  'text',
  'mood',
  'emotions',
  'tags',
  'origin',
  'origin_ref',
] as const satisfies readonly (keyof DiaryEntryFields)[];

function diaryFromRow(r: SqlRow): DiaryEntry {
  return {
    ...(r as unknown as DiaryEntry),
    emotions: readWordList(r.emotions),
    tags: readWordList(r.tags),
  };
}

function botEntryFields(
  originRef: string,
  date: string,
  mood: Mood | null,
  text: string | null,
): Partial<DiaryEntryFields> {
  return { date, text, mood, emotions: [], tags: [], origin: 'bot', origin_ref: originRef };
}

/** Dates with at least one non-deleted activity record (the health section's reader). */
export type WorkoutDates = (from: string, to: string) => Promise<string[]>;

export class DiaryRepository extends TableRepository<DiaryEntry, Partial<DiaryEntryFields>> {
  private readonly workoutDates: WorkoutDates;

  constructor(
    db: DatabaseClient,
    deps: TableRepositoryDeps & { workoutDates?: WorkoutDates } = {},
  ) {
    super(
      db,
      {
        table: 'diary_entries',
        columns: DIARY_COLUMNS,
        orderBy: 'created_at DESC',
        fromRow: diaryFromRow,
      },
      deps,
    );
    if (deps.workoutDates) {
      this.workoutDates = deps.workoutDates;
    } else {
      const health = new HealthRepository(db, deps);
      this.workoutDates = (from, to) => health.activityDates(from, to);
    }
  }

  /** The entry list: the latest 200 by creation, newest first. */
  latest(limit: number = DIARY_LIST_LIMIT): Promise<DiaryEntry[]> {
    return this.list({ limit });
  }

  /** "Сохранить запись": a manual entry dated `today`; null when there is nothing to save. */
  async save(form: DiaryForm, today: string): Promise<DiaryEntry | null> {
    const fields = diaryEntryFromForm(form, today);
    return fields ? this.create(fields) : null;
  }

  /**
   * A mood score from the bot. False when an entry (deleted ones too) already carries the inbox
   * reference; otherwise creates it with no emotions or tags and returns true.
   */
  async addFromBot(
    originRef: string,
    date: string,
    mood: Mood | null,
    text: string | null = null,
  ): Promise<boolean> {
    const rows = await this.db.query<{ n: number }>(
      'SELECT COUNT(*) AS n FROM diary_entries WHERE origin_ref = ?',
      [originRef],
    );
    if ((rows[0]?.n ?? 0) > 0) return false;
    await this.create(botEntryFields(originRef, date, mood, text));
    return true;
  }

  /** The INSERT of a bot mood entry, for a drain's batch. */
  botEntryInsert(originRef: string, date: string, mood: Mood | null): Statement {
    return this.insertStatement(botEntryFields(originRef, date, mood, null)).statement;
  }

  /** One item per date (inclusive range) with non-deleted entries: mean mood and union of tags. */
  async daysBetween(from: string, to: string): Promise<DiaryDay[]> {
    const rows = await this.db.query<SqlRow>(
      'SELECT date, mood, tags FROM diary_entries WHERE deleted_at IS NULL AND date >= ? AND date <= ? ORDER BY date, created_at, id',
      [from, to],
    );
    return diaryDays(
      rows.map((r) => ({
        date: String(r.date),
        mood: typeof r.mood === 'number' ? r.mood : null,
        tags: readWordList(r.tags),
      })),
    );
  }

  /** Per date with a mood, the mean rounded to one decimal, by date. */
  moodSeries(from: string, to: string): Promise<MoodPoint[]> {
    return this.db.query<MoodPoint>(
      'SELECT date, ROUND(AVG(mood), 1) AS mood FROM diary_entries WHERE deleted_at IS NULL AND mood IS NOT NULL AND date >= ? AND date <= ? GROUP BY date ORDER BY date',
      [from, to],
    );
  }

  /** "Связи настроения" over the 90 days ending `today`. */
  async moodLinks(today: string): Promise<MoodLink[]> {
    const { from, to } = moodLinkWindow(today);
    const [days, workouts] = await Promise.all([
      this.daysBetween(from, to),
      this.workoutDates(from, to),
    ]);
    return diaryMoodLinks(days, workouts);
  }
}
