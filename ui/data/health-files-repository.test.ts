import { HEALTH_FILE_MAX_BYTES } from '@core/health/medical';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DatabaseClient } from './database-client';
import { HealthFilesRepository } from './health-files-repository';
import { medicalErrorText } from './health-medical-errors';
import { LOCAL_ONLY, SyncStore } from './sync-store';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

const b64 = (bytes: number[]) => Buffer.from(bytes).toString('base64');
const PNG = b64([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 1, 2, 3]);
const PDF = Buffer.from('%PDF-1.4\n%âãÏÓ\n1 0 obj\n').toString('base64');

const labReading = {
  summary: 'Ферритин снижен',
  findings: ['Ферритин ниже нормы'],
  labs: [
    {
      date: 'не дата',
      panel: 'ОАК',
      indicator: 'Гемоглобин',
      value: '118',
      unit: 'г/л',
      ref_low: 120,
      ref_high: 160,
    },
    { date: '2025-03-01', panel: '', indicator: 'Ферритин', value: '9', ref_low: 10 },
    { indicator: 'СОЭ', value: '4' },
  ],
  visit: null,
  urgent: false,
  disclaimer: 'Не медицинское заключение.',
};

describe.skipIf(!storeReady)('HealthFilesRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let files: HealthFilesRepository;
  let t: number;

  beforeAll(async () => {
    vault = await openTestVault('health-files-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'DELETE FROM health_files' },
      { sql: 'DELETE FROM health_labs' },
      { sql: 'DELETE FROM health_visits' },
    ]);
    t = Date.parse('2025-03-10T09:00:00.000Z');
    files = new HealthFilesRepository(db, { clock: { now: () => t++ } });
  });

  const count = async (table: string) =>
    (await db.query<{ n: number }>(`SELECT COUNT(*) AS n FROM ${table}`))[0]?.n;

  it('stores a file with its Base64 content and lists it without the content', async () => {
    const older = await files.addFile({
      owner: 'lab',
      date: '2025-03-01',
      name: 'old.pdf',
      data: PDF,
    });
    const id = await files.addFile({
      owner: 'lab',
      date: '2025-03-10',
      name: 'scan.JPG',
      data: PNG,
    });
    await files.addFile({ owner: 'visit', date: '2025-03-10', name: 'letter.pdf', data: PDF });

    expect(await files.fileData(id)).toEqual({ mime: 'image/png', name: 'scan.JPG', data: PNG });
    const list = await files.listFiles('lab');
    expect(list.map((f) => f.id)).toEqual([id, older]);
    expect(list[0]).toMatchObject({
      owner: 'lab',
      mime: 'image/png',
      size: 15,
      has_data: true,
      ai: null,
    });
    expect(list[0]).not.toHaveProperty('data');

    await files.deleteFile(id);
    const [row] = await db.query('SELECT data, deleted_at FROM health_files WHERE id = ?', [id]);
    expect(row).toEqual({ data: null, deleted_at: expect.any(String) });
    expect(await files.fileData(id)).toBeNull();
    expect((await files.listFiles('lab')).map((f) => f.id)).toEqual([older]);
  });

  it.each([
    ['report.pdf', Buffer.from('PK\u0003\u0004 zip').toString('base64'), medicalErrorText.fileType],
    ['report.docx', PDF, medicalErrorText.fileType],
    [
      'big.pdf',
      Buffer.concat([Buffer.from('%PDF-'), Buffer.alloc(HEALTH_FILE_MAX_BYTES - 4)]).toString(
        'base64',
      ),
      medicalErrorText.fileSize,
    ],
  ])('refuses %s before writing anything', async (name, data, message) => {
    await expect(files.addFile({ owner: 'lab', date: '2025-03-10', name, data })).rejects.toThrow(
      message,
    );
    expect(await count('health_files')).toBe(0);
  });

  it('stores a reading; a failed re-read keeps the old one; a file held elsewhere is not read', async () => {
    const id = await files.addFile({ owner: 'lab', date: '2025-03-10', name: 'a.pdf', data: PDF });
    const sent: unknown[] = [];
    const reading = await files.readFile(id, '2025-03-10', async (fields) => {
      sent.push(fields);
      return labReading;
    });
    expect(sent).toEqual([
      { kind: 'lab', today: '2025-03-10', file: { mime: 'application/pdf', data: PDF } },
    ]);
    expect(reading.labs).toHaveLength(3);
    const stored = (await files.listFiles('lab'))[0]?.ai;

    await expect(
      files.readFile(id, '2025-03-11', () => Promise.reject(new Error('Нет связи с сервером'))),
    ).rejects.toThrow('Нет связи с сервером');
    await expect(files.readFile(id, '2025-03-11', async () => 'not a reading')).rejects.toThrow(
      medicalErrorText.noReading,
    );
    expect((await files.listFiles('lab'))[0]?.ai).toBe(stored);

    // A row that came from another device: no content here.
    await db.execute(
      `INSERT INTO health_files (id, owner, date, name, mime, size, ai, created_at, updated_at)
       VALUES ('elsewhere', 'visit', '2025-03-09', 'b.pdf', 'application/pdf', 1000, ?, ?, ?)`,
      [stored ?? null, '2025-03-09T00:00:00.000Z', '2025-03-09T00:00:00.000Z'],
    );
    const [remote] = await files.listFiles('visit');
    expect(remote).toMatchObject({ has_data: false, reading: { summary: 'Ферритин снижен' } });
    expect(await files.fileData('elsewhere')).toBeNull();
    await expect(files.readFile('elsewhere', '2025-03-10', async () => labReading)).rejects.toThrow(
      medicalErrorText.fileElsewhere,
    );
  });

  it('turns a lab reading into rows once, however often "Перенесено" is asked', async () => {
    const id = await files.addFile({ owner: 'lab', date: '2025-03-10', name: 'a.pdf', data: PDF });
    await files.setFileAi(id, JSON.stringify(labReading));

    const [first, second] = await Promise.all([files.applyReading(id), files.applyReading(id)]);
    expect(first).toEqual({ kind: 'labs', count: 3 });
    expect(['labs', 'already']).toContain(second.kind);
    expect(await files.applyReading(id)).toEqual({ kind: 'already' });

    const rows = await db.query(
      'SELECT date, panel, indicator, value, ref_low, ref_high, note FROM health_labs ORDER BY indicator',
    );
    expect(rows).toEqual([
      {
        date: '2025-03-10',
        panel: 'ОАК',
        indicator: 'Гемоглобин',
        value: '118',
        ref_low: 120,
        ref_high: 160,
        note: null,
      },
      {
        date: '2025-03-10',
        panel: 'Анализ',
        indicator: 'СОЭ',
        value: '4',
        ref_low: null,
        ref_high: null,
        note: null,
      },
      {
        date: '2025-03-01',
        panel: 'Анализ',
        indicator: 'Ферритин',
        value: '9',
        ref_low: 10,
        ref_high: null,
        note: null,
      },
    ]);
    expect((await files.getFile(id))?.reading?.applied).toBe(true);
  });

  it('turns a letter into one visit', async () => {
    const id = await files.addFile({
      owner: 'visit',
      date: '2025-03-10',
      name: 'l.pdf',
      data: PDF,
    });
    await files.setFileAi(
      id,
      JSON.stringify({
        ...labReading,
        labs: [],
        visit: { doctor: 'Терапевт', date: '2025-03-07', next_date: '2025-04-07', clinic: '' },
      }),
    );
    const result = await files.applyReading(id);
    await files.applyReading(id);
    expect(result.kind).toBe('visit');
    expect(await db.query('SELECT id, date, doctor, clinic, next_date FROM health_visits')).toEqual(
      [
        {
          id: result.kind === 'visit' ? result.id : '',
          date: '2025-03-07',
          doctor: 'Терапевт',
          clinic: null,
          next_date: '2025-04-07',
        },
      ],
    );
  });

  it('device sync leaves the content out both ways', async () => {
    expect(LOCAL_ONLY.health_files).toContain('data');
    const id = await files.addFile({ owner: 'lab', date: '2025-03-10', name: 'a.pdf', data: PDF });
    const sync = new SyncStore(db);
    const tables = await sync.tableMap();
    const row = (over: Record<string, string | number | null>) => ({
      owner: 'lab',
      owner_id: null,
      date: '2025-03-10',
      name: 'a.pdf',
      mime: 'application/pdf',
      size: 10,
      ai: '{"summary":"с другого устройства"}',
      created_at: '2025-03-10T00:00:00.000Z',
      updated_at: '2025-03-11T00:00:00.000Z',
      deleted_at: null,
      ...over,
    });
    await sync.writeChanges(tables, [
      // An update of this device's file carrying a foreign content: the content here stays.
      { t: 'health_files', k: [id], r: row({ id, data: 'QUJD' }), ts: '2025-03-11T00:00:00.000Z' },
      // A file added on another device: the row arrives without content.
      {
        t: 'health_files',
        k: ['other'],
        r: row({ id: 'other', data: PDF }),
        ts: '2025-03-11T00:00:00.000Z',
      },
    ]);
    expect(await db.query('SELECT id, data, ai FROM health_files ORDER BY id')).toEqual([
      { id, data: PDF, ai: '{"summary":"с другого устройства"}' },
      { id: 'other', data: null, ai: '{"summary":"с другого устройства"}' },
    ]);
    expect((await files.listFiles('lab')).find((f) => f.id === 'other')?.has_data).toBe(false);
  });
});
