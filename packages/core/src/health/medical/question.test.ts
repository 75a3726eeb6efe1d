import { describe, expect, it } from 'vitest';
import { healthQuestionRequest, questionRef, readHealthAnswer } from './question';

const lab = (
  date: string,
  indicator: string,
  low: number | null = null,
  high: number | null = null,
) => ({
  date,
  indicator,
  value: '1',
  unit: null,
  ref_low: low,
  ref_high: high,
});

describe('healthQuestionRequest', () => {
  const medicines = [
    { name: 'Железо', dose: '1 таб.', end_date: null },
    { name: 'Антибиотик', dose: null, end_date: '2025-03-09' },
    { name: 'Магний', dose: null, end_date: '2025-03-10' },
  ];
  const labs = [
    lab('2024-09-07', 'Старый'),
    lab('2024-09-08', 'Край', 3, null),
    lab('2025-03-01', 'Новый', 1, 2),
  ];

  it('sends nothing of the user without the context box', () => {
    expect(
      healthQuestionRequest({
        question: ' Можно кофе? ',
        withContext: false,
        medicines,
        labs,
        today: '2025-03-10',
      }),
    ).toEqual({ question: 'Можно кофе?', meds: [], labs: [] });
  });

  it('with the box: current medicines and the labs of 183 days, newest first', () => {
    const fields = healthQuestionRequest({
      question: 'q',
      withContext: true,
      medicines,
      labs,
      today: '2025-03-10',
    });
    expect(fields.meds).toEqual([
      { name: 'Железо', dose: '1 таб.' },
      { name: 'Магний', dose: null },
    ]);
    expect(fields.labs).toEqual([
      { date: '2025-03-01', indicator: 'Новый', value: '1', unit: null, ref: '1–2' },
      { date: '2024-09-08', indicator: 'Край', value: '1', unit: null, ref: '3–' },
    ]);
  });

  it('caps the lists at 30 medicines and 60 lab rows', () => {
    const many = Array.from({ length: 40 }, (_, i) => ({
      name: `M${i}`,
      dose: null,
      end_date: null,
    }));
    const rows = Array.from({ length: 70 }, (_, i) =>
      lab(`2025-01-${String((i % 28) + 1).padStart(2, '0')}`, `L${i}`),
    );
    const fields = healthQuestionRequest({
      question: 'q',
      withContext: true,
      medicines: many,
      labs: rows,
      today: '2025-03-10',
    });
    expect(fields.meds).toHaveLength(30);
    expect(fields.labs).toHaveLength(60);
    expect(fields.labs[0]?.date).toBe('2025-01-28');
  });

  it.each([
    [null, null, null],
    [1, null, '1–'],
    [null, 5.5, '–5.5'],
    [3.3, 5.5, '3.3–5.5'],
  ])('ref of %s..%s → %j', (low, high, ref) => {
    expect(questionRef({ ref_low: low, ref_high: high })).toBe(ref);
  });
});

describe('readHealthAnswer', () => {
  it.each([
    [
      { answer: ' Ответ ', urgent: true, disclaimer: 'Не совет.' },
      { answer: 'Ответ', urgent: true, disclaimer: 'Не совет.' },
    ],
    [
      { answer: 'Ответ', disclaimer: ' ' },
      { answer: 'Ответ', urgent: false, disclaimer: null },
    ],
    [{ answer: '' }, null],
    ['Ответ', null],
  ])('%j → %j', (value, expected) => {
    expect(readHealthAnswer(value)).toEqual(expected);
  });
});
