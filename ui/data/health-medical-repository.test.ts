import { newLabForm, newMedicineForm, newVisitForm, takenKey } from '@core/health/medical';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { DatabaseClient } from './database-client';
import { MedicalError, medicalErrorText } from './health-medical-errors';
import { MedicalRepository } from './health-medical-repository';
import { bridgeCliStoreReady, openTestVault, type TestVault } from './testing/bridge-cli-transport';

const storeReady = await bridgeCliStoreReady();

describe.skipIf(!storeReady)('MedicalRepository through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let db: DatabaseClient;
  let medical: MedicalRepository;
  let t: number;

  beforeAll(async () => {
    vault = await openTestVault('health-medical-repository');
    db = new DatabaseClient();
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'DELETE FROM health_med_log' },
      { sql: 'DELETE FROM health_meds' },
      { sql: 'DELETE FROM health_labs' },
      { sql: 'DELETE FROM health_visits' },
    ]);
    t = Date.parse('2025-03-02T06:00:00.000Z');
    medical = new MedicalRepository(db, { clock: { now: () => t++ } });
  });

  const medForm = (name: string, over = {}) => ({
    ...newMedicineForm('2025-03-01'),
    name,
    ...over,
  });

  it('stores a medicine from the dialog and reads it back; bad times are refused', async () => {
    const saved = await medical.saveMedicine(
      medForm(' Железо ', {
        dose: '1 таб. ',
        times: '20:00; 8.00',
        everyDays: '200',
        withFood: 'after',
      }),
    );
    expect(saved).toMatchObject({
      name: 'Железо',
      dose: '1 таб.',
      times: ['08:00', '20:00'],
      every_days: 90,
      with_food: 'after',
      remind: false,
      end_date: null,
    });
    const [raw] = await db.query('SELECT times, remind FROM health_meds WHERE id = ?', [saved.id]);
    expect(raw).toEqual({ times: '["08:00","20:00"]', remind: 0 });

    await expect(medical.saveMedicine(medForm('Магний', { times: '25:00' }))).rejects.toThrow(
      new MedicalError('times'),
    );
    await expect(medical.saveMedicine(medForm(' '))).rejects.toThrow(medicalErrorText.medicine);
    expect(await medical.listMedicines()).toHaveLength(1);

    // Damaged times read as none; a stray food value as "does not matter".
    await db.execute("UPDATE health_meds SET times = '[8, \"09:00\"', with_food = 'x'");
    expect((await medical.listMedicines())[0]).toMatchObject({ times: [], with_food: null });
  });

  it('keeps the dose record per medicine, day and time (round trip)', async () => {
    const iron = await medical.saveMedicine(medForm('Железо', { times: '08:00, 20:00' }));
    const zinc = await medical.saveMedicine(medForm('Цинк', { times: '08:00', everyDays: '2' }));

    await medical.setTaken(iron.id, '2025-03-03', '20:00', true);
    const [first] = await db.query('SELECT taken_at FROM health_med_log');
    await medical.setTaken(iron.id, '2025-03-03', '20:00', true); // already marked: kept
    await medical.setTaken(zinc.id, '2025-03-03', '08:00', true);
    await medical.setTaken(iron.id, '2025-03-04', '08:00', true);
    expect(await db.query('SELECT taken_at FROM health_med_log WHERE time = ?', ['20:00'])).toEqual(
      [first],
    );

    expect(await medical.takenOn('2025-03-03')).toEqual(
      new Set([takenKey(iron.id, '20:00'), takenKey(zinc.id, '08:00')]),
    );
    const box = await medical.pillbox('2025-03-03');
    expect(box.map((d) => [d.time, d.medicine.name, d.taken])).toEqual([
      ['08:00', 'Железо', false],
      ['08:00', 'Цинк', true],
      ['20:00', 'Железо', true],
    ]);

    await medical.setTaken(iron.id, '2025-03-03', '20:00', false);
    await medical.setTaken(iron.id, '2025-03-03', '20:00', false);
    expect(await medical.takenOn('2025-03-03')).toEqual(new Set([takenKey(zinc.id, '08:00')]));
    expect(await medical.takenOn('2025-03-04')).toEqual(new Set([takenKey(iron.id, '08:00')]));
    // Zinc every 2 days from 03-01 is not on the 4th.
    expect((await medical.pillbox('2025-03-04')).map((d) => d.medicine.name)).toEqual([
      'Железо',
      'Железо',
    ]);
  });

  it('lists medicines by name and gives the bot the reminded doses only', async () => {
    await medical.saveMedicine(medForm('Цинк', { remind: true, times: '21:00' }));
    await medical.saveMedicine(medForm('Аспирин', { times: '09:00' }));
    expect((await medical.listMedicines()).map((m) => m.name)).toEqual(['Аспирин', 'Цинк']);
    const items = await medical.reminders(t, '2025-03-02', 'Europe/Moscow');
    expect(items.map((r) => r.keyText)).toEqual(
      ['02', '03', '04', '05', '06', '07', '08'].map(
        (d) => `med|${items[0]?.medicine.id}|2025-03-${d}|21:00`,
      ),
    );
  });

  it('lists labs newest first, keeps an indicator history and edits from the dialog', async () => {
    const base = { ...newLabForm('2025-01-15'), panel: 'ОАК', indicator: 'Гемоглобин' };
    const old = await medical.saveLab({ ...base, value: '125', reference: '120–160' });
    await medical.saveLab({ ...base, date: '2025-03-10', value: '118', reference: '>120' });
    await medical.saveLab({ ...base, date: '2025-03-10', indicator: 'Ферритин', value: '9' });
    const gone = await medical.saveLab({ ...base, date: '2024-12-01', value: '140' });
    await medical.deleteLab(gone.id);

    expect((await medical.listLabs()).map((r) => [r.date, r.indicator])).toEqual([
      ['2025-03-10', 'Ферритин'],
      ['2025-03-10', 'Гемоглобин'],
      ['2025-01-15', 'Гемоглобин'],
    ]);
    expect(
      (await medical.history('Гемоглобин')).map((r) => [r.date, r.value, r.ref_low, r.ref_high]),
    ).toEqual([
      ['2025-01-15', '125', 120, 160],
      ['2025-03-10', '118', 120, null],
    ]);

    const edited = await medical.saveLab({ ...base, value: '126', reference: '' }, old.id);
    expect(edited).toMatchObject({ id: old.id, value: '126', ref_low: null, ref_high: null });
    await expect(medical.saveLab({ ...base, value: ' ' })).rejects.toThrow(medicalErrorText.lab);
  });

  it('keeps visits newest first and refuses one without a doctor', async () => {
    await medical.saveVisit({ ...newVisitForm('2025-01-10'), doctor: 'ЛОР' });
    await medical.saveVisit({
      ...newVisitForm('2025-03-01'),
      doctor: ' Терапевт ',
      nextDate: '2025-04-01',
    });
    expect((await medical.listVisits()).map((v) => [v.doctor, v.next_date])).toEqual([
      ['Терапевт', '2025-04-01'],
      ['ЛОР', null],
    ]);
    await expect(medical.saveVisit(newVisitForm('2025-03-01'))).rejects.toThrow(
      medicalErrorText.visit,
    );
  });

  it('sends the medicines and labs of the question only with the context box', async () => {
    await medical.saveMedicine(medForm('Железо', { dose: '1 таб.' }));
    await medical.saveMedicine(medForm('Антибиотик', { endDate: '2025-03-01' }));
    await medical.saveLab({
      ...newLabForm('2025-03-01'),
      panel: 'ОАК',
      indicator: 'Гемоглобин',
      value: '118',
      reference: '120–160',
    });
    await medical.saveLab({
      ...newLabForm('2024-01-01'),
      panel: 'ОАК',
      indicator: 'Гемоглобин',
      value: '130',
    });

    expect(await medical.questionFields('Можно кофе?', false, '2025-03-02')).toEqual({
      question: 'Можно кофе?',
      meds: [],
      labs: [],
    });
    expect(await medical.questionFields('Можно кофе?', true, '2025-03-02')).toEqual({
      question: 'Можно кофе?',
      meds: [{ name: 'Железо', dose: '1 таб.' }],
      labs: [
        { date: '2025-03-01', indicator: 'Гемоглобин', value: '118', unit: null, ref: '120–160' },
      ],
    });
  });
});
