// Calendars, repeating series (rules as the event editor writes them), single events, edited
// occurrences, exceptions and done marks.

import { Gen, stamps } from './context';
import { addDays, isoWeekday, localIso, SAMPLE_TZ } from './days';
import type { GoalRef } from './goals';
import type { Rng } from './rng';

const SINGLE = [
  'Встреча с Аней',
  'Стоматолог',
  'Созвон с командой',
  'День рождения Серёжи',
  'Кино',
  'Собеседование',
  'Обед с клиентом',
  'Ремонт машины',
  'Концерт',
  'Поездка на дачу',
  'Вебинар по маркетингу',
  'Стрижка',
  'Сдать отчёт',
  'Презентация для инвестора',
];
const SERIES = [
  'Планёрка',
  'Бассейн',
  'Испанский с репетитором',
  'Тренировка в зале',
  'Звонок родителям',
  'Итоги недели',
  'Оплата аренды',
  'Уборка',
  'Встреча с наставником',
  'Йога',
];
const NOTES = ['Взять паспорт', 'Ссылка в почте', 'Парковка во дворе', null, null, null];
const REMINDERS = ['[10]', '[10]', '[]', '[30]', '[60,1440]', '[0]'];
const DAYS = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'];

interface Rule {
  rule: string;
  /** Days between occurrences when the rule has a fixed step, else null. */
  step: number | null;
}

function ruleFor(r: Rng, start: string): Rule {
  const wd = DAYS[isoWeekday(start) - 1]!;
  const dom = Number(start.slice(8, 10));
  const roll = r.next();
  let base: Rule;
  if (roll < 0.15) base = { rule: 'FREQ=DAILY', step: 1 };
  else if (roll < 0.3) base = { rule: 'FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR', step: null };
  else if (roll < 0.7) base = { rule: `FREQ=WEEKLY;BYDAY=${wd}`, step: 7 };
  else if (roll < 0.8) base = { rule: `FREQ=MONTHLY;BYMONTHDAY=${dom}`, step: null };
  else if (roll < 0.9) {
    const nth = Math.ceil(dom / 7);
    base = { rule: `FREQ=MONTHLY;BYDAY=${nth >= 5 ? -1 : nth}${wd}`, step: null };
  } else {
    base = {
      rule: `FREQ=YEARLY;BYMONTH=${Number(start.slice(5, 7))};BYMONTHDAY=${dom}`,
      step: null,
    };
  }
  const end = r.next();
  if (end < 0.35) {
    const until = addDays(start, r.int(30, 700));
    return { ...base, rule: `${base.rule};UNTIL=${until.replaceAll('-', '')}T235959Z` };
  }
  if (end < 0.5) return { ...base, rule: `${base.rule};COUNT=${r.int(4, 40)}` };
  return base;
}

function goalLink(
  r: Rng,
  goals: GoalRef[],
  day: string,
): { goal_id: string | null; goal_weight: number } {
  if (!r.chance(0.3)) return { goal_id: null, goal_weight: 0 };
  const open = goals.filter((x) => x.from <= day && day <= x.to);
  if (open.length === 0) return { goal_id: null, goal_weight: 0 };
  return { goal_id: r.pick(open).id, goal_weight: r.pick([1, 2]) };
}

export function fillCalendar(g: Gen, goals: GoalRef[]): void {
  const r = g.rng('calendar');
  const first = g.at(g.start, r);
  const calendars = [
    { id: 'def-cal-personal', name: 'Личный', color: '#4338ca', source: 'local', google_id: null },
    { id: g.id(first), name: 'Работа', color: '#0f766e', source: 'local', google_id: null },
    {
      id: 'gc:family.sample@group.calendar.google.com',
      name: 'Семья',
      color: '#b45309',
      source: 'google',
      google_id: 'family.sample@group.calendar.google.com',
    },
  ];
  for (const c of calendars) {
    const google = c.source === 'google';
    g.rows.add(
      'calendars',
      {
        ...c,
        visible: 1,
        sync_enabled: google ? 1 : 0,
        sync_token: google ? 'CPDAlvWDx70CEPDAlvWDx70CGAU=' : null,
        ...stamps(first),
        deleted_at: null,
        google_primary: 0,
        synced_at: google ? localIso(g.shape.today, 8) : null,
      },
      c.id === 'def-cal-personal',
    );
  }

  const event = (
    calendar: (typeof calendars)[number],
    title: string,
    day: string,
    allDay: boolean,
    hour: number,
    extra: Record<string, string | number | null> = {},
  ) => {
    const created = g.at(
      addDays(day, -r.int(0, 20)) < g.start ? g.start : addDays(day, -r.int(0, 20)),
      r,
    );
    const google = calendar.source === 'google';
    const googleEvent = google ? `ev${r.u32().toString(36)}${r.u32().toString(36)}` : null;
    const minutes = r.pick([30, 60, 60, 90, 120]);
    const row = {
      id: google ? `g:${calendar.google_id}:${googleEvent}` : g.id(created),
      calendar_id: calendar.id,
      title,
      note: r.pick(NOTES),
      location: google && r.chance(0.5) ? 'Москва, ул. Лесная, 5' : null,
      start_utc: allDay ? null : localIso(day, hour, r.pick([0, 30])),
      end_utc: null as string | null,
      tz: allDay ? null : SAMPLE_TZ,
      start_date: allDay ? day : null,
      end_date: allDay && r.chance(0.2) ? addDays(day, r.int(2, 5)) : null,
      rrule: null,
      exdates: '[]',
      recurring_parent_id: null,
      original_start: null,
      reminders: r.pick(REMINDERS),
      ...goalLink(r, goals, day),
      google_id: googleEvent,
      etag: google ? `"${r.u32()}${r.u32()}"` : null,
      ...stamps(created),
      deleted_at: null,
      gsync_dirty: 0,
      gsync_error: null,
      ...extra,
    };
    if (row.start_utc && r.chance(0.8)) {
      row.end_utc = new Date(Date.parse(row.start_utc) + minutes * 60_000).toISOString();
    }
    g.rows.add('calendar_events', row);
    return row;
  };

  const localCals = calendars.slice(0, 2);
  const series = g.n(300);
  for (let i = 0; i < series; i++) {
    const day = g.day(r, g.start, addDays(g.shape.today, -14));
    const allDay = r.chance(0.15);
    const hour = r.int(7, 20);
    const rule = ruleFor(r, day);
    const key = (d: string) => (allDay ? d : localIso(d, hour, 0));
    const exdates: string[] = [];
    if (rule.step && r.chance(0.3)) {
      for (let k = 0; k < r.int(1, 3); k++)
        exdates.push(key(addDays(day, rule.step * r.int(1, 8))));
    }
    const parent = event(r.pick(localCals), r.pick(SERIES), day, allDay, hour, {
      rrule: rule.rule,
      exdates: JSON.stringify([...new Set(exdates)]),
      start_utc: allDay ? null : key(day),
    });
    if (!rule.step) continue;
    // Done marks on the first occurrences and now and then a moved occurrence.
    for (let k = 0; k < 12; k++) {
      const d = addDays(day, rule.step * k);
      if (d >= g.shape.today) break;
      if (r.chance(0.6)) {
        g.rows.add('event_done', {
          event_id: parent.id,
          occurrence_start: key(d),
          done_at: localIso(d, Math.min(23, hour + 1), r.int(0, 59)),
        });
      }
    }
    if (r.chance(0.2)) {
      const d = addDays(day, rule.step * r.int(1, 6));
      event(
        localCals.find((c) => c.id === parent.calendar_id)!,
        parent.title,
        d,
        allDay,
        hour + 1,
        {
          recurring_parent_id: parent.id,
          original_start: key(d),
        },
      );
    }
  }

  const singles = g.n(5000);
  for (let i = 0; i < singles; i++) {
    const day = g.day(r, g.start, addDays(g.shape.today, 60));
    const cal = r.chance(0.1) ? calendars[2]! : r.pick(localCals);
    const row = event(cal, r.pick(SINGLE), day, r.chance(0.2), r.int(8, 21));
    if (day < g.shape.today && r.chance(0.3)) {
      g.rows.add('event_done', {
        event_id: row.id,
        occurrence_start: row.start_utc ?? day,
        done_at: localIso(day, 22, r.int(0, 59)),
      });
    }
  }
}
