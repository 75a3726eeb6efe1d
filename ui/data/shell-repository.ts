// The few reads and writes the application shell makes: the onboarding check and its answers,
// and the journal entries of the sidebar. The health and journal repositories will take these
// tables over; the SQL here stays deliberately small.

import type { DatabaseClient } from './database-client';
import { currentIso, newId } from './runtime';

export interface ProfileAnswers {
  sex?: 'm' | 'f';
  birthYear?: number;
  heightCm?: number;
}

export interface SidebarJournal {
  id: string;
  kind: 'relationships' | 'friends' | 'travel' | 'custom';
  title: string;
  icon: string | null;
}

/** Tables whose rows mean the user has already started. */
const STARTED_TABLES = ['goals', 'tasks', 'fin_transactions', 'health_food', 'health_weight'];

export class ShellRepository {
  /**
   * `onWrite` runs after each successful write: the onboarding's answers are the first data of
   * a new vault, and the jobs that carry data off the device wait for it.
   */
  constructor(
    private readonly db: DatabaseClient,
    private readonly onWrite: () => void = () => undefined,
  ) {}

  /** Sex, birth year and height all set. */
  async profileComplete(): Promise<boolean> {
    const rows = await this.db.query<{ n: number }>(
      `SELECT COUNT(*) AS n FROM health_profile
        WHERE id = 1 AND sex IS NOT NULL AND birth_year IS NOT NULL AND height_cm IS NOT NULL`,
    );
    return (rows[0]?.n ?? 0) > 0;
  }

  /** Any row in the tables that show the vault is in use. */
  async hasRecords(): Promise<boolean> {
    const sql = STARTED_TABLES.map((t) => `SELECT 1 FROM ${t}`).join(' UNION ALL ');
    const rows = await this.db.query(`SELECT EXISTS (${sql}) AS found`);
    return rows[0]?.found === 1;
  }

  /** Writes the answered profile fields; fields left unanswered keep their stored value. */
  async saveProfile(answers: ProfileAnswers): Promise<void> {
    await this.db.execute(
      `INSERT INTO health_profile (id, sex, birth_year, height_cm) VALUES (1, ?, ?, ?)
       ON CONFLICT(id) DO UPDATE SET
         sex = COALESCE(excluded.sex, sex),
         birth_year = COALESCE(excluded.birth_year, birth_year),
         height_cm = COALESCE(excluded.height_cm, height_cm)`,
      [answers.sex ?? null, answers.birthYear ?? null, answers.heightCm ?? null],
    );
    this.onWrite();
  }

  /** The weight of a day; a second entry for the same day replaces the first. */
  async logWeight(date: string, kg: number): Promise<void> {
    const now = currentIso();
    await this.db.execute(
      `INSERT INTO health_weight (id, date, kg, created_at, updated_at) VALUES (?, ?, ?, ?, ?)
       ON CONFLICT(date) DO UPDATE SET kg = excluded.kg, updated_at = excluded.updated_at`,
      [newId(), date, kg, now, now],
    );
    this.onWrite();
  }

  visibleJournals(): Promise<SidebarJournal[]> {
    return this.db.query<SidebarJournal>(
      `SELECT id, kind, title, icon FROM journals
        WHERE deleted_at IS NULL AND hidden = 0 ORDER BY sort, created_at, id`,
    );
  }
}
