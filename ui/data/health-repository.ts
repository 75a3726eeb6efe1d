// Health profile, weight, water, blood pressure and pulse, kinds of workout and workouts.

import {
  dailyKcalTarget,
  findActivityType,
  MAX_WEIGHT_KG,
  prepareActivity,
  sortVitals,
  vitalsInRange,
  waterPortionMl,
  weightOnDate,
  type ActivityInput,
  type ActivityKind,
  type ActivityRow,
  type ActivityType,
  type HealthProfile,
  type VitalsRecord,
} from '@core/health';
import { nowIso } from '@core/time';
import type { DatabaseClient, Statement } from './database-client';
import { DataError, dataErrorText } from './errors';
import { HealthError } from './health-errors';
import { newId as defaultNewId, systemClock, type Clock } from './runtime';
import { fromSqlBool, type SqlRow } from './sql';
import { TableRepository, type TableRepositoryDeps } from './table-repository';

export interface Workout extends ActivityRow {
  id: string;
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

export interface WaterPortion {
  id: string;
  date: string;
  ml: number;
  origin_ref: string | null;
  created_at: string;
  updated_at: string;
}

export interface VitalsEntry extends VitalsRecord {
  id: string;
  date: string;
  time: string | null;
  note: string | null;
  origin_ref: string | null;
  created_at: string;
  updated_at: string;
}

export interface VitalsInput extends VitalsRecord {
  date: string;
  time?: string | null;
  note?: string | null;
}

export interface WeightEntry {
  id: string;
  date: string;
  kg: number;
}

const ACTIVITY_COLUMNS = [
  'date',
  'type',
  'custom_type_id',
  'distance_m',
  'duration_sec',
  'steps',
  'swim_style',
  'intensity',
  'kcal',
  'kcal_manual',
  'note',
  'origin_ref',
] as const satisfies readonly (keyof ActivityRow)[];

function typeFromRow(row: SqlRow): ActivityType {
  return {
    id: String(row.id),
    name: String(row.name),
    met: Number(row.met),
    archived: fromSqlBool(row.archived),
    uses: Number(row.uses),
  };
}

const ACTIVITY_INSERT = (() => {
  const columns = ['id', ...ACTIVITY_COLUMNS, 'created_at', 'updated_at'];
  return `INSERT INTO health_activity (${columns.join(', ')}) VALUES (${columns.map(() => '?').join(', ')})`;
})();

function vitalsFields(input: VitalsInput, originRef: string | null) {
  return {
    date: input.date,
    time: input.time || null,
    systolic: input.systolic,
    diastolic: input.diastolic,
    pulse: input.pulse,
    note: input.note?.trim() || null,
    origin_ref: originRef,
  };
}

function positiveOrNull(n: number | null | undefined): boolean {
  return n === null || n === undefined || (Number.isFinite(n) && n >= 0);
}

export class HealthRepository {
  private readonly activities: TableRepository<Workout, Partial<ActivityRow>>;
  private readonly water: TableRepository<WaterPortion>;
  private readonly vitals: TableRepository<VitalsEntry>;
  private readonly types: TableRepository<ActivityType>;
  private readonly clock: Clock;
  private readonly makeId: () => string;

  constructor(
    private readonly db: DatabaseClient,
    deps: TableRepositoryDeps = {},
  ) {
    this.activities = new TableRepository(
      db,
      {
        table: 'health_activity',
        columns: ACTIVITY_COLUMNS,
        fromRow: (r) => r as unknown as Workout,
      },
      deps,
    );
    this.water = new TableRepository(
      db,
      { table: 'health_water', columns: ['date', 'ml', 'origin_ref'] },
      deps,
    );
    this.vitals = new TableRepository(
      db,
      {
        table: 'health_vitals',
        columns: ['date', 'time', 'systolic', 'diastolic', 'pulse', 'note', 'origin_ref'],
      },
      deps,
    );
    this.types = new TableRepository(
      db,
      {
        table: 'health_activity_types',
        columns: ['name', 'met', 'archived', 'uses'],
        fromRow: typeFromRow,
      },
      deps,
    );
    this.clock = deps.clock ?? systemClock;
    this.makeId = deps.newId ?? defaultNewId;
  }

  private now(): string {
    return nowIso(this.clock.now());
  }

  // ── profile ──

  async getProfile(): Promise<HealthProfile | null> {
    const rows = await this.db.query<HealthProfile>(
      'SELECT sex, birth_year, height_cm, activity_factor, kcal_target FROM health_profile WHERE id = 1',
    );
    return rows[0] ?? null;
  }

  /** Inserts row 1 or overwrites all five fields. */
  async setProfile(p: HealthProfile): Promise<void> {
    await this.db.execute(
      `INSERT INTO health_profile (id, sex, birth_year, height_cm, activity_factor, kcal_target)
       VALUES (1, ?, ?, ?, ?, ?)
       ON CONFLICT(id) DO UPDATE SET sex = excluded.sex, birth_year = excluded.birth_year,
         height_cm = excluded.height_cm, activity_factor = excluded.activity_factor,
         kcal_target = excluded.kcal_target`,
      [p.sex, p.birth_year, p.height_cm, p.activity_factor, p.kcal_target],
    );
  }

  /** The calorie target of a day: the profile with the weight valid on that day. */
  async kcalTarget(day: string): Promise<number | null> {
    const [profile, kg] = await Promise.all([this.getProfile(), this.weightOn(day)]);
    return dailyKcalTarget(profile, kg, day);
  }

  // ── weight ──

  /** The day's weight; re-entering a day overwrites it. Refuses 0, negatives and over 400 kg. */
  async setWeight(date: string, kg: number): Promise<void> {
    if (!Number.isFinite(kg) || kg <= 0 || kg > MAX_WEIGHT_KG) throw new HealthError('weight');
    const now = this.now();
    await this.db.execute(
      `INSERT INTO health_weight (id, date, kg, created_at, updated_at) VALUES (?, ?, ?, ?, ?)
       ON CONFLICT(date) DO UPDATE SET kg = excluded.kg, updated_at = excluded.updated_at`,
      [this.makeId(), date, kg, now, now],
    );
  }

  async deleteWeight(date: string): Promise<void> {
    await this.db.execute('DELETE FROM health_weight WHERE date = ?', [date]);
  }

  listWeights(from = '0000-00-00', to = '9999-99-99'): Promise<WeightEntry[]> {
    return this.db.query<WeightEntry>(
      'SELECT id, date, kg FROM health_weight WHERE date BETWEEN ? AND ? ORDER BY date',
      [from, to],
    );
  }

  /**
   * The measurements that hold on some day of from..to: the latest on or before `from`, then
   * every one up to `to` (what `weightOnDate` needs for those days, not the whole history).
   */
  weightsCovering(from: string, to: string): Promise<WeightEntry[]> {
    return this.db.query<WeightEntry>(
      `SELECT id, date, kg FROM health_weight WHERE date <= ?
        AND date >= COALESCE((SELECT MAX(date) FROM health_weight WHERE date <= ?), ?)
        ORDER BY date`,
      [to, from, from],
    );
  }

  /** kg of the latest measurement on or before the day. */
  async weightOn(date: string): Promise<number | null> {
    const rows = await this.db.query<{ date: string; kg: number }>(
      'SELECT date, kg FROM health_weight WHERE date <= ? ORDER BY date DESC LIMIT 1',
      [date],
    );
    return weightOnDate(rows, date);
  }

  async latestWeight(): Promise<WeightEntry | null> {
    const rows = await this.db.query<WeightEntry>(
      'SELECT id, date, kg FROM health_weight ORDER BY date DESC LIMIT 1',
    );
    return rows[0] ?? null;
  }

  // ── water ──

  /** One portion, rounded to whole ml; 1 to 5000 ml or refused. */
  addWater(date: string, ml: number, originRef: string | null = null): Promise<WaterPortion> {
    const portion = waterPortionMl(ml);
    if (portion === null) return Promise.reject(new HealthError('water'));
    return this.water.create({ date, ml: portion, origin_ref: originRef });
  }

  /** The INSERT of a portion already checked (the bot inbox's drain). */
  waterInsert(date: string, ml: number, originRef: string | null): Statement {
    return this.water.insertStatement({ date, ml, origin_ref: originRef }).statement;
  }

  listWater(date: string): Promise<WaterPortion[]> {
    return this.water.list({ where: { date } });
  }

  waterByDay(from: string, to: string): Promise<{ date: string; ml: number }[]> {
    return this.db.query(
      `SELECT date, SUM(ml) AS ml FROM health_water
        WHERE deleted_at IS NULL AND date BETWEEN ? AND ? GROUP BY date ORDER BY date`,
      [from, to],
    );
  }

  removeWater(id: string): Promise<void> {
    return this.water.softDelete(id);
  }

  // ── blood pressure and pulse ──

  /** A record inside the table's ranges, or refused before anything is written. */
  addVitals(input: VitalsInput, originRef: string | null = null): Promise<VitalsEntry> {
    const record = { systolic: input.systolic, diastolic: input.diastolic, pulse: input.pulse };
    if (!vitalsInRange(record)) return Promise.reject(new HealthError('vitals'));
    return this.vitals.create(vitalsFields(input, originRef));
  }

  /** The INSERT of a record already checked against the ranges (the bot inbox's drain). */
  vitalsInsert(input: VitalsInput, originRef: string | null): Statement {
    return this.vitals.insertStatement(vitalsFields(input, originRef)).statement;
  }

  async listVitals(date: string): Promise<VitalsEntry[]> {
    return sortVitals(await this.vitals.list({ where: { date } }));
  }

  vitalsBetween(from: string, to: string): Promise<VitalsEntry[]> {
    return this.db.query<VitalsEntry>(
      `SELECT * FROM health_vitals WHERE deleted_at IS NULL AND date BETWEEN ? AND ?
        ORDER BY date, time IS NOT NULL, time, created_at, id`,
      [from, to],
    );
  }

  removeVitals(id: string): Promise<void> {
    return this.vitals.softDelete(id);
  }

  // ── kinds of workout ──

  async listActivityTypes(includeArchived = false): Promise<ActivityType[]> {
    const rows = await this.db.query<SqlRow>(
      `SELECT id, name, met, archived, uses FROM health_activity_types
        WHERE deleted_at IS NULL AND (? = 1 OR archived = 0) ORDER BY uses DESC, name`,
      [includeArchived ? 1 : 0],
    );
    return rows.map(typeFromRow);
  }

  getActivityType(id: string): Promise<ActivityType | null> {
    return this.types.get(id);
  }

  createActivityType(name: string, met: number): Promise<ActivityType> {
    if (!(met > 0 && met <= 20)) return Promise.reject(new HealthError('met'));
    return this.types.create({ name: name.trim(), met });
  }

  /** The INSERT of a new kind with a given id, for a batch. */
  activityTypeInsert(id: string, name: string, met: number): Statement {
    return this.types.insertStatement({ name: name.trim(), met }, id).statement;
  }

  /** Unset fields keep their values; the name is trimmed. */
  async updateActivityType(
    id: string,
    patch: { name?: string; met?: number; archived?: boolean },
  ): Promise<ActivityType> {
    if (patch.met !== undefined && !(patch.met > 0 && patch.met <= 20)) {
      throw new HealthError('met');
    }
    if (!(await this.types.get(id))) throw new HealthError('typeNotFound');
    return this.types.update(id, {
      name: patch.name === undefined ? undefined : patch.name.trim(),
      met: patch.met,
      archived: patch.archived,
    });
  }

  /** Every non-deleted kind, hidden ones included, in list order. */
  async findActivityType(text: string): Promise<ActivityType | null> {
    return findActivityType(await this.listActivityTypes(true), text);
  }

  // ── workouts ──

  /** The row to write: steps to distance, then typed kcal or MET × the weight of the day. */
  async prepareActivity(input: ActivityInput): Promise<ActivityRow> {
    const numbers = [input.distance_m, input.duration_sec, input.steps, input.kcal_override];
    if (!numbers.every(positiveOrNull)) throw new HealthError('workout');
    const custom = input.type === 'custom' && input.custom_type_id;
    const [profile, weightKg, type] = await Promise.all([
      input.type === 'walk' && input.steps ? this.getProfile() : Promise.resolve(null),
      this.weightOn(input.date),
      custom ? this.getActivityType(input.custom_type_id ?? '') : Promise.resolve(null),
    ]);
    if (input.type === 'custom' && !type) throw new HealthError('typeNotFound');
    return prepareActivity(input, { profile, weightKg, customMet: type?.met ?? null });
  }

  /** Writes the workout and counts a use of its own kind, in one batch. */
  async addActivity(input: ActivityInput): Promise<Workout> {
    const row = await this.prepareActivity(input);
    const id = this.makeId();
    await this.db.batch(this.activityStatements(row, id));
    const created = await this.activities.get(id);
    if (!created) throw new DataError(dataErrorText.notCreated);
    return created;
  }
  /** A prepared workout's INSERT and the use of its own kind, for a batch. */
  activityStatements(row: ActivityRow, id: string = this.makeId()): Statement[] {
    const statements = [this.activityInsert(row, id)];
    if (row.custom_type_id) statements.push(this.typeUseStatement(row.custom_type_id));
    return statements;
  }

  /** A prepared workout's INSERT alone. */
  activityInsert(row: ActivityRow, id: string = this.makeId()): Statement {
    const now = this.now();
    return { sql: ACTIVITY_INSERT, params: [id, ...ACTIVITY_COLUMNS.map((c) => row[c]), now, now] };
  }

  /** `count` more uses of an own kind of workout (the pickers list by use). */
  typeUseStatement(typeId: string, count = 1): Statement {
    return {
      sql: 'UPDATE health_activity_types SET uses = uses + ? WHERE id = ?',
      params: [count, typeId],
    };
  }

  /** Recomputes the workout (energy with the weight valid on its date unless kcal were typed). */
  async updateActivity(id: string, input: ActivityInput): Promise<Workout> {
    const row = await this.prepareActivity(input);
    // The bot reference stays with the row: it keeps a second arrival from adding it again.
    return this.activities.update(id, { ...row, origin_ref: undefined });
  }

  /** Moves a workout to another day: a plain change of its date. */
  moveActivity(id: string, date: string): Promise<Workout> {
    return this.activities.update(id, { date });
  }

  listActivities(date: string): Promise<Workout[]> {
    return this.activities.list({ where: { date } });
  }

  getActivity(id: string): Promise<Workout | null> {
    return this.activities.get(id);
  }

  removeActivity(id: string): Promise<void> {
    return this.activities.softDelete(id);
  }

  async activityDates(from: string, to: string): Promise<string[]> {
    const rows = await this.db.query<{ date: string }>(
      `SELECT DISTINCT date FROM health_activity
        WHERE deleted_at IS NULL AND date BETWEEN ? AND ? ORDER BY date`,
      [from, to],
    );
    return rows.map((r) => r.date);
  }

  /** Per date and kind the metres, ordered by date. */
  distances(
    from: string,
    to: string,
  ): Promise<{ date: string; type: ActivityKind; distance_m: number }[]> {
    return this.db.query(
      `SELECT date, type, SUM(COALESCE(distance_m, 0)) AS distance_m FROM health_activity
        WHERE deleted_at IS NULL AND date BETWEEN ? AND ? GROUP BY date, type ORDER BY date, type`,
      [from, to],
    );
  }

  /** Metres of one kind in a date range (both ends included). */
  async distanceSum(type: ActivityKind, from: string, to: string): Promise<number> {
    const rows = await this.db.query<{ m: number }>(
      `SELECT COALESCE(SUM(distance_m), 0) AS m FROM health_activity
        WHERE deleted_at IS NULL AND type = ? AND date BETWEEN ? AND ?`,
      [type, from, to],
    );
    return rows[0]?.m ?? 0;
  }

  /** The day's burned energy and distance over every kind. */
  async activitySums(date: string): Promise<{ burned: number; distance_m: number }> {
    const rows = await this.db.query<{ kcal: number; distance_m: number }>(
      `SELECT COALESCE(SUM(kcal), 0) AS kcal, COALESCE(SUM(distance_m), 0) AS distance_m
         FROM health_activity WHERE deleted_at IS NULL AND date = ?`,
      [date],
    );
    return { burned: rows[0]?.kcal ?? 0, distance_m: rows[0]?.distance_m ?? 0 };
  }

  burnedByDay(from: string, to: string): Promise<{ date: string; kcal: number }[]> {
    return this.db.query(
      `SELECT date, SUM(COALESCE(kcal, 0)) AS kcal FROM health_activity
        WHERE deleted_at IS NULL AND date BETWEEN ? AND ? GROUP BY date ORDER BY date`,
      [from, to],
    );
  }
}
