// Lab reports and doctors' letters kept on this device: the rows without their content, the
// content on demand, the assistant's reading and its transfer into lab rows or a visit.
// The content (`data`) never leaves the device: device sync leaves the column out.

import {
  appliedReading,
  base64Head,
  base64Size,
  checkHealthFile,
  healthDocRequest,
  parseStoredReading,
  readHealthReading,
  readingToLabs,
  readingToVisit,
  type HealthFileOwner,
  type HealthReading,
} from '@core/health/medical';
import { nowIso } from '@core/time';
import type { DatabaseClient, Statement } from './database-client';
import { DataError, dataErrorText } from './errors';
import { LAB_COLUMNS, VISIT_COLUMNS } from './health-medical-repository';
import { MedicalError } from './health-medical-errors';
import { newId as defaultNewId, systemClock, type Clock } from './runtime';
import { placeholders, toSqlParam, type SqlRow } from './sql';
import type { TableRepositoryDeps } from './table-repository';

export interface HealthFile {
  id: string;
  owner: HealthFileOwner;
  owner_id: string | null;
  date: string;
  name: string;
  mime: string;
  size: number;
  /** Whether the content is on this device (a row synced from another device has none). */
  has_data: boolean;
  /** The stored reading as JSON text, or none. */
  ai: string | null;
  /** `ai` read back; none when absent or unreadable. */
  reading: HealthReading | null;
  created_at: string;
  updated_at: string;
}

export interface NewHealthFile {
  owner: HealthFileOwner;
  owner_id?: string | null;
  date: string;
  name: string;
  /** The content in Base64. */
  data: string;
  /** Kept for callers that know them; the stored type and size come from the content. */
  mime?: string;
  size?: number;
}

export type ApplyResult =
  | { kind: 'labs'; count: number }
  | { kind: 'visit'; id: string }
  | { kind: 'nothing' }
  | { kind: 'already' };

/** Every column except the content. */
const LIST_COLUMNS =
  'id, owner, owner_id, date, name, mime, size, ai, created_at, updated_at, ' +
  '(data IS NOT NULL) AS has_data';

function fileFromRow(r: SqlRow): HealthFile {
  const ai = typeof r.ai === 'string' ? r.ai : null;
  return {
    id: String(r.id),
    owner: r.owner === 'visit' ? 'visit' : 'lab',
    owner_id: typeof r.owner_id === 'string' ? r.owner_id : null,
    date: String(r.date),
    name: String(r.name),
    mime: String(r.mime),
    size: Number(r.size),
    has_data: r.has_data === 1,
    ai,
    reading: parseStoredReading(ai),
    created_at: String(r.created_at),
    updated_at: String(r.updated_at),
  };
}

/** The assistant's call with the "health_doc" role; failures are thrown as they come. */
export type ReadDocument = (fields: ReturnType<typeof healthDocRequest>) => Promise<unknown>;

/** The file row is still unapplied (a guard every transfer statement repeats). */
const NOT_APPLIED =
  'EXISTS (SELECT 1 FROM health_files WHERE id = ? AND deleted_at IS NULL AND ' +
  "(CASE WHEN json_valid(ai) THEN json_extract(ai, '$.applied') END) IS NOT 1)";

export class HealthFilesRepository {
  private readonly clock: Clock;
  private readonly makeId: () => string;

  constructor(
    private readonly db: DatabaseClient,
    deps: TableRepositoryDeps = {},
  ) {
    this.clock = deps.clock ?? systemClock;
    this.makeId = deps.newId ?? defaultNewId;
  }

  private now(): string {
    return nowIso(this.clock.now());
  }

  /** The owner's files, newest first, without their content. */
  async listFiles(owner: HealthFileOwner): Promise<HealthFile[]> {
    const rows = await this.db.query<SqlRow>(
      `SELECT ${LIST_COLUMNS} FROM health_files WHERE owner = ? AND deleted_at IS NULL
        ORDER BY date DESC, created_at DESC, id DESC`,
      [owner],
    );
    return rows.map(fileFromRow);
  }

  async getFile(id: string): Promise<HealthFile | null> {
    const rows = await this.db.query<SqlRow>(
      `SELECT ${LIST_COLUMNS} FROM health_files WHERE id = ? AND deleted_at IS NULL`,
      [id],
    );
    return rows[0] ? fileFromRow(rows[0]) : null;
  }

  /**
   * Stores a new file with no reading. The content is checked again here (type by its name and
   * first bytes, at most 7 MB); a refusal writes nothing.
   */
  async addFile(file: NewHealthFile): Promise<string> {
    const size = base64Size(file.data);
    const checked = checkHealthFile({ name: file.name, size, head: base64Head(file.data) });
    if (!checked.ok) throw new MedicalError(checked.refusal === 'type' ? 'fileType' : 'fileSize');
    const id = this.makeId();
    const now = this.now();
    await this.db.execute(
      `INSERT INTO health_files (id, owner, owner_id, date, name, mime, size, data, ai,
         created_at, updated_at) VALUES (${placeholders(11)})`,
      [
        id,
        file.owner,
        file.owner_id ?? null,
        file.date,
        file.name,
        checked.mime,
        size,
        file.data,
        null,
        now,
        now,
      ],
    );
    return id;
  }

  /** The content for download or reading; none when it is not on this device. */
  async fileData(id: string): Promise<{ mime: string; name: string; data: string } | null> {
    const rows = await this.db.query<{ mime: string; name: string; data: string | null }>(
      'SELECT mime, name, data FROM health_files WHERE id = ? AND deleted_at IS NULL',
      [id],
    );
    const row = rows[0];
    return row && row.data !== null ? { mime: row.mime, name: row.name, data: row.data } : null;
  }

  async setFileAi(id: string, json: string): Promise<void> {
    const result = await this.db.execute(
      'UPDATE health_files SET ai = ?, updated_at = ? WHERE id = ? AND deleted_at IS NULL',
      [json, this.now(), id],
    );
    if (result.changes === 0) throw new DataError(dataErrorText.notFound);
  }

  /** Soft-deletes the row and drops its content at once, so no later sync or backup needs it. */
  async deleteFile(id: string): Promise<void> {
    const now = this.now();
    await this.db.execute(
      'UPDATE health_files SET data = NULL, deleted_at = ?, updated_at = ? WHERE id = ?',
      [now, now, id],
    );
  }

  /**
   * Has the assistant read the file and stores the reading (a new reading is not yet applied).
   * Any failure leaves the previous reading as it was.
   */
  async readFile(id: string, today: string, read: ReadDocument): Promise<HealthReading> {
    const file = await this.getFile(id);
    if (!file) throw new DataError(dataErrorText.notFound);
    const content = await this.fileData(id);
    if (!content) throw new MedicalError('fileElsewhere');
    const answer = await read(healthDocRequest(file.owner, today, content));
    const reading = readHealthReading(answer);
    if (!reading) throw new MedicalError('noReading');
    const fresh = { ...reading, applied: false };
    await this.setFileAi(id, JSON.stringify(fresh));
    return fresh;
  }

  /**
   * Turns the reading into lab rows (a lab file) or a visit (a visit file) and marks it
   * applied, in one batch. Every insert is guarded by the file still being unapplied, so a
   * repeated or concurrent transfer creates the rows once.
   */
  async applyReading(id: string): Promise<ApplyResult> {
    const file = await this.getFile(id);
    if (!file) throw new DataError(dataErrorText.notFound);
    const reading = file.reading;
    if (!reading) throw new MedicalError('noReading');
    if (reading.applied) return { kind: 'already' };
    const now = this.now();
    const statements: Statement[] = [];
    const insert = (table: string, columns: readonly string[], values: Record<string, unknown>) => {
      const rowId = this.makeId();
      const names = ['id', ...columns, 'created_at', 'updated_at'];
      statements.push({
        sql:
          `INSERT INTO ${table} (${names.join(', ')}) ` +
          `SELECT ${placeholders(names.length)} WHERE ${NOT_APPLIED}`,
        params: [rowId, ...columns.map((c) => toSqlParam(values[c])), now, now, id],
      });
      return rowId;
    };
    let result: ApplyResult;
    if (file.owner === 'lab') {
      const rows = readingToLabs(reading, file.date);
      for (const row of rows) insert('health_labs', LAB_COLUMNS, row);
      result = rows.length > 0 ? { kind: 'labs', count: rows.length } : { kind: 'nothing' };
    } else {
      const visit = readingToVisit(reading, file.date);
      result = visit
        ? { kind: 'visit', id: insert('health_visits', VISIT_COLUMNS, visit) }
        : { kind: 'nothing' };
    }
    if (result.kind === 'nothing') return result;
    statements.push({
      sql: `UPDATE health_files SET ai = ?, updated_at = ? WHERE id = ? AND ${NOT_APPLIED}`,
      params: [JSON.stringify(appliedReading(reading)), now, id, id],
    });
    await this.db.batch(statements);
    return result;
  }
}
