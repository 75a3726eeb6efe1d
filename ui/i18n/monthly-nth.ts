// The label of "every month on the n-th weekday". In Russian the ordinal and its preposition
// agree with the weekday («в 1-й понедельник», «во 2-ю среду», «в последнее воскресенье»),
// and Polish "last" does («ostatni poniedziałek», «ostatnia środa»), which one dictionary text
// per ordinal cannot do; the other cases use the dictionary.

import type { WeekdayCode } from '@core/calendar/rule';
import type { Language } from '@core/format/language';
import { translateIn } from './translate';

export type NthCode = '1' | '2' | '3' | '4' | '-1';

type Gender = 'm' | 'f' | 'n';

const RU_GENDER: Readonly<Record<WeekdayCode, Gender>> = {
  MO: 'm',
  TU: 'm',
  WE: 'f',
  TH: 'm',
  FR: 'f',
  SA: 'f',
  SU: 'n',
};

// «во» before «2-…», read «второй / вторую / второе».
const RU_ORDINALS: Readonly<Record<Gender, Readonly<Record<NthCode, string>>>> = {
  m: { '1': 'в 1-й', '2': 'во 2-й', '3': 'в 3-й', '4': 'в 4-й', '-1': 'в последний' },
  f: { '1': 'в 1-ю', '2': 'во 2-ю', '3': 'в 3-ю', '4': 'в 4-ю', '-1': 'в последнюю' },
  n: { '1': 'в 1-е', '2': 'во 2-е', '3': 'в 3-е', '4': 'в 4-е', '-1': 'в последнее' },
};

const PL_FEMININE: ReadonlySet<WeekdayCode> = new Set(['WE', 'SA', 'SU']);

function ordinalIn(language: Language, nth: NthCode, weekday: WeekdayCode): string {
  if (language === 'ru') return RU_ORDINALS[RU_GENDER[weekday]][nth];
  if (language === 'pl' && nth === '-1' && PL_FEMININE.has(weekday)) return 'ostatnia';
  return translateIn(language, `calendar.nth.${nth}`);
}

/** `calendar.repeat.monthly_nth` for the n-th (or last, "-1") given weekday of the month. */
export function monthlyNthIn(language: Language, nth: NthCode, weekday: WeekdayCode): string {
  const ordinal = ordinalIn(language, nth, weekday);
  return translateIn(language, 'calendar.repeat.monthly_nth', {
    nth: ordinal,
    weekday: translateIn(language, `calendar.weekdayGen.${weekday}`),
  });
}
