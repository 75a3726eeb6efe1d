import { describe, expect, it } from 'vitest';
import {
  appliedReading,
  healthDocRequest,
  parseStoredReading,
  readHealthReading,
  readingOffer,
  readingToLabs,
  readingToVisit,
} from './reading';

const answer = {
  summary: ' Ферритин снижен. ',
  findings: ['Ферритин ниже нормы', 7, '', null],
  labs: [
    {
      date: '2025-02-30',
      panel: 'ОАК',
      indicator: 'Гемоглобин',
      value: '118',
      unit: 'г/л',
      ref_low: 120,
      ref_high: 160,
      lab: 'Инвитро',
    },
    {
      date: 'вчера',
      panel: '',
      indicator: 'Ферритин',
      value: 9,
      unit: null,
      ref_low: '10',
      ref_high: '120,5',
    },
    { indicator: 'СОЭ', value: '4', ref_low: 'n/a' },
    { indicator: '', value: '1' },
    'junk',
  ],
  visit: null,
  urgent: 'yes',
  disclaimer: 'Обсудите с врачом.',
};

describe('readHealthReading', () => {
  it('keeps the fields it knows in their types and drops broken lab items', () => {
    const r = readHealthReading(answer);
    expect(r).toMatchObject({
      summary: 'Ферритин снижен.',
      findings: ['Ферритин ниже нормы', '7'],
      visit: null,
      urgent: false,
      disclaimer: 'Обсудите с врачом.',
      applied: false,
    });
    expect(r?.labs.map((l) => [l.indicator, l.value, l.ref_low, l.ref_high])).toEqual([
      ['Гемоглобин', '118', 120, 160],
      ['Ферритин', '9', 10, 120.5],
      ['СОЭ', '4', null, null],
    ]);
    expect(readHealthReading('text')).toBeNull();
    expect(readHealthReading([answer])).toBeNull();
  });

  it('reads the stored JSON back, the applied flag included', () => {
    const stored = JSON.stringify(appliedReading(readHealthReading(answer)!));
    expect(parseStoredReading(stored)?.applied).toBe(true);
    expect(parseStoredReading('{broken')).toBeNull();
    expect(parseStoredReading(null)).toBeNull();
  });
});

describe('turning a reading into rows', () => {
  const reading = readHealthReading(answer)!;

  it('makes one lab row per item; bad dates become the file date, an empty panel "Анализ"', () => {
    const rows = readingToLabs(reading, '2025-03-10');
    expect(rows).toHaveLength(3);
    expect(rows.map((r) => [r.date, r.panel, r.indicator, r.lab, r.note])).toEqual([
      ['2025-03-10', 'ОАК', 'Гемоглобин', 'Инвитро', null],
      ['2025-03-10', 'Анализ', 'Ферритин', null, null],
      ['2025-03-10', 'Анализ', 'СОЭ', null, null],
    ]);
    const dated = readHealthReading({
      labs: [{ date: '2025-03-01', indicator: 'A', value: '1' }],
    })!;
    expect(readingToLabs(dated, '2025-03-10')[0]?.date).toBe('2025-03-01');
  });

  it('makes a visit with "Врач" when no doctor was read and a next date only when real', () => {
    const letter = readHealthReading({
      visit: { date: '2025-03-05', doctor: '', clinic: 'Клиника', next_date: '2025-04-31' },
    })!;
    expect(readingToVisit(letter, '2025-03-10')).toEqual({
      date: '2025-03-05',
      doctor: 'Врач',
      clinic: 'Клиника',
      reason: null,
      conclusion: null,
      recommendations: null,
      next_date: null,
    });
    expect(readingToVisit(reading, '2025-03-10')).toBeNull();
  });

  it('offers the transfer only while not applied and only what the owner takes', () => {
    expect(readingOffer('lab', reading)).toEqual({ kind: 'labs', count: 3 });
    expect(readingOffer('visit', reading)).toBeNull();
    expect(readingOffer('lab', appliedReading(reading))).toBeNull();
    const letter = readHealthReading({ visit: { doctor: 'ЛОР' } })!;
    expect(readingOffer('visit', letter)).toEqual({ kind: 'visit' });
  });

  it('builds the reading request from the owner, today and the content', () => {
    expect(
      healthDocRequest('visit', '2025-03-10', { mime: 'application/pdf', data: 'JVBE' }),
    ).toEqual({
      kind: 'visit',
      today: '2025-03-10',
      file: { mime: 'application/pdf', data: 'JVBE' },
    });
  });
});
