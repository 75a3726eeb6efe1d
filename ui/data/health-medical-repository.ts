// Medical records: lab results, doctor visits, the medicine box and its per-day dose record.
// Files and their readings are in health-files-repository.ts.

import {
  healthQuestionRequest,
  labFromForm,
  medicineFromForm,
  medReminders,
  pillbox,
  readTimes,
  takenKey,
  visitFromForm,
  WITH_FOOD,
  type HealthQuestionFields,
  type LabFields,
  type LabForm,
  type LabRow,
  type Medicine,
  type MedicineFields,
  type MedicineForm,
  type MedReminder,
  type PillboxDose,
  type Visit,
  type VisitFields,
  type VisitForm,
  type WithFood,
} from '@core/health/medical';
import { nowIso } from '@core/time';
import type { DatabaseClient } from './database-client';
import { MedicalError } from './health-medical-errors';
import { systemClock, type Clock } from './runtime';
import { fromSqlBool, type SqlRow } from './sql';
import { TableRepository, type TableRepositoryDeps } from './table-repository';

interface Stamped {
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

export type LabEntry = LabRow & Stamped;
export type VisitEntry = Visit & Stamped;
export type MedicineEntry = Medicine & Stamped;

export const LAB_COLUMNS = [
  'date',
  'panel',
  'indicator',
  'value',
  'unit',
  'ref_low',
  'ref_high',
  'lab',
  'note',
] as const satisfies readonly (keyof LabFields)[];

export const VISIT_COLUMNS = [
  'date',
  'doctor',
  'clinic',
  'reason',
  'conclusion',
  'recommendations',
  'next_date',
] as const satisfies readonly (keyof VisitFields)[];

const MED_COLUMNS = [
  'name',
  'dose',
  'times',
  'every_days',
  'start_date',
  'end_date',
  'with_food',
  'note',
  'remind',
] as const satisfies readonly (keyof MedicineFields)[];

const text = (v: unknown): string | null => (typeof v === 'string' ? v : null);
const real = (v: unknown): number | null => (typeof v === 'number' ? v : null);

function stamps(r: SqlRow): Stamped {
  return {
    created_at: String(r.created_at),
    updated_at: String(r.updated_at),
    deleted_at: text(r.deleted_at),
  };
}

export function labFromRow(r: SqlRow): LabEntry {
  return {
    id: String(r.id),
    date: String(r.date),
    panel: String(r.panel),
    indicator: String(r.indicator),
    value: String(r.value),
    unit: text(r.unit),
    ref_low: real(r.ref_low),
    ref_high: real(r.ref_high),
    lab: text(r.lab),
    note: text(r.note),
    ...stamps(r),
  };
}

export function visitFromRow(r: SqlRow): VisitEntry {
  return {
    id: String(r.id),
    date: String(r.date),
    doctor: String(r.doctor),
    clinic: text(r.clinic),
    reason: text(r.reason),
    conclusion: text(r.conclusion),
    recommendations: text(r.recommendations),
    next_date: text(r.next_date),
    ...stamps(r),
  };
}

export function medicineFromRow(r: SqlRow): MedicineEntry {
  const food = text(r.with_food);
  return {
    id: String(r.id),
    name: String(r.name),
    dose: text(r.dose),
    times: readTimes(r.times),
    every_days: Number(r.every_days) || 1,
    start_date: String(r.start_date),
    end_date: text(r.end_date),
    with_food: WITH_FOOD.includes(food as WithFood) ? (food as WithFood) : null,
    note: text(r.note),
    remind: fromSqlBool(r.remind),
    ...stamps(r),
  };
}

export class MedicalRepository {
  readonly labs: TableRepository<LabEntry, Partial<LabFields>>;
  readonly visits: TableRepository<VisitEntry, Partial<VisitFields>>;
  readonly medicines: TableRepository<MedicineEntry, Partial<MedicineFields>>;
  private readonly clock: Clock;

  constructor(
    private readonly db: DatabaseClient,
    deps: TableRepositoryDeps = {},
  ) {
    this.clock = deps.clock ?? systemClock;
    this.labs = new TableRepository(
      db,
      { table: 'health_labs', columns: LAB_COLUMNS, orderBy: 'date DESC', fromRow: labFromRow },
      deps,
    );
    this.visits = new TableRepository(
      db,
      {
        table: 'health_visits',
        columns: VISIT_COLUMNS,
        orderBy: 'date DESC',
        fromRow: visitFromRow,
      },
      deps,
    );
    this.medicines = new TableRepository(
      db,
      { table: 'health_meds', columns: MED_COLUMNS, orderBy: 'name ASC', fromRow: medicineFromRow },
      deps,
    );
  }

  // Lab results

  /** Newest first; rows of one date in creation order, newest first. */
  listLabs(): Promise<LabEntry[]> {
    return this.labs.list();
  }

  /** Creates (no id) or updates a row from the dialog; bad input is refused, nothing written. */
  async saveLab(form: LabForm, id?: string): Promise<LabEntry> {
    const checked = labFromForm(form);
    if (!checked.ok) throw new MedicalError('lab');
    return id ? this.labs.update(id, checked.value) : this.labs.create(checked.value);
  }

  deleteLab(id: string): Promise<void> {
    return this.labs.softDelete(id);
  }

  /** All rows of the indicator, oldest first. */
  async history(indicator: string): Promise<LabEntry[]> {
    const rows = await this.db.query<SqlRow>(
      `SELECT * FROM health_labs WHERE indicator = ? AND deleted_at IS NULL
        ORDER BY date ASC, created_at ASC, id ASC`,
      [indicator],
    );
    return rows.map(labFromRow);
  }

  // Doctor visits

  listVisits(): Promise<VisitEntry[]> {
    return this.visits.list();
  }

  async saveVisit(form: VisitForm, id?: string): Promise<VisitEntry> {
    const checked = visitFromForm(form);
    if (!checked.ok) throw new MedicalError('visit');
    return id ? this.visits.update(id, checked.value) : this.visits.create(checked.value);
  }

  deleteVisit(id: string): Promise<void> {
    return this.visits.softDelete(id);
  }

  // The medicine box

  listMedicines(): Promise<MedicineEntry[]> {
    return this.medicines.list();
  }

  async saveMedicine(form: MedicineForm, id?: string): Promise<MedicineEntry> {
    const checked = medicineFromForm(form);
    if (!checked.ok) throw new MedicalError(checked.error === 'times' ? 'times' : 'medicine');
    return id ? this.medicines.update(id, checked.value) : this.medicines.create(checked.value);
  }

  /** Soft-deletes the medicine; its taken marks stay as the record of what was taken. */
  deleteMedicine(id: string): Promise<void> {
    return this.medicines.softDelete(id);
  }

  /** The marks of the day as `takenKey(medicine id, time)`. */
  async takenOn(date: string): Promise<Set<string>> {
    const rows = await this.db.query<{ med_id: string; time: string }>(
      'SELECT med_id, time FROM health_med_log WHERE date = ?',
      [date],
    );
    return new Set(rows.map((r) => takenKey(r.med_id, r.time)));
  }

  /** Marks the dose taken (an existing mark is kept with its moment) or removes the mark. */
  async setTaken(medId: string, date: string, time: string, on: boolean): Promise<void> {
    if (on) {
      await this.db.execute(
        'INSERT OR IGNORE INTO health_med_log (med_id, date, time, taken_at) VALUES (?, ?, ?, ?)',
        [medId, date, time, nowIso(this.clock.now())],
      );
    } else {
      await this.db.execute(
        'DELETE FROM health_med_log WHERE med_id = ? AND date = ? AND time = ?',
        [medId, date, time],
      );
    }
  }

  /** The pillbox card of a day: its doses with their taken marks. */
  async pillbox(day: string): Promise<PillboxDose[]> {
    const [medicines, taken] = await Promise.all([this.listMedicines(), this.takenOn(day)]);
    return pillbox(medicines, day, taken);
  }

  /** The dose reminders of today and the next 6 days for the bot's schedule. */
  async reminders(now: number, today: string, timeZone: string): Promise<MedReminder[]> {
    return medReminders(await this.listMedicines(), now, today, timeZone);
  }

  /** The fields of a health question; the user's data only with the context box. */
  async questionFields(
    question: string,
    withContext: boolean,
    today: string,
  ): Promise<HealthQuestionFields> {
    if (!withContext) {
      return healthQuestionRequest({ question, withContext, medicines: [], labs: [], today });
    }
    const [medicines, labs] = await Promise.all([this.listMedicines(), this.listLabs()]);
    return healthQuestionRequest({ question, withContext, medicines, labs, today });
  }
}
