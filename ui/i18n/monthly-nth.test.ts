import { describe, expect, it } from 'vitest';
import { monthlyNthIn } from './monthly-nth';

describe('every month on the n-th weekday', () => {
  it.each([
    ['ru', '1', 'MO', 'Каждый месяц (в 1-й понедельник)'],
    ['ru', '2', 'TU', 'Каждый месяц (во 2-й вторник)'],
    ['ru', '2', 'WE', 'Каждый месяц (во 2-ю среду)'],
    ['ru', '3', 'FR', 'Каждый месяц (в 3-ю пятницу)'],
    ['ru', '-1', 'SA', 'Каждый месяц (в последнюю субботу)'],
    ['ru', '4', 'SU', 'Каждый месяц (в 4-е воскресенье)'],
    ['ru', '-1', 'SU', 'Каждый месяц (в последнее воскресенье)'],
    ['en', '2', 'WE', 'Every month (on the 2nd Wednesday)'],
    ['de', '-1', 'FR', 'Jeden Monat (am letzten Freitag)'],
    ['pl', '1', 'SU', 'Co miesiąc (1. niedziela)'],
    ['pl', '-1', 'MO', 'Co miesiąc (ostatni poniedziałek)'],
    ['pl', '-1', 'WE', 'Co miesiąc (ostatnia środa)'],
    ['pl', '-1', 'SU', 'Co miesiąc (ostatnia niedziela)'],
  ] as const)('%s %s %s → %s', (language, nth, weekday, text) => {
    expect(monthlyNthIn(language, nth, weekday)).toBe(text);
  });
});
