// Calendars, repeating series (rules as the event editor writes them), single events, edited
// occurrences, exceptions and done marks.

import {
  buildRule,
  expandEvent,
  weekdayCodeOf,
  WEEKDAY_CODES,
  type CalendarEvent,
  type RepeatChoice,
  type RepeatFields,
  type WeekdayCode,
} from '../../packages/core/src/calendar';
import { Gen, stamps } from './context';
import { addDays, localDateOf, localIso, SAMPLE_TZ } from './days';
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
const DAY_MS = 86_400_000;
const REMINDERS = ['[10]', '[10]', '[]', '[30]', '[60,1440]', '[0]'];

/** A rule as the event editor builds it from its repeat choices. */
function ruleFor(r: Rng, start: string): string {
  const roll = r.next();
  const choice: RepeatChoice =
    roll < 0.15
      ? 'daily'
      : roll < 0.3
        ? 'weekdays'
        : roll < 0.7
          ? 'weekly'
          : roll < 0.8
            ? 'monthly_day'
            : roll < 0.9
              ? 'monthly_nth'
              : 'yearly';
  const weekdays: WeekdayCode[] =
    choice === 'weekly' && r.chance(0.3)
      ? [weekdayCodeOf(start), r.pick(WEEKDAY_CODES)].filter((d, i, all) => all.indexOf(d) === i)
      : [];
  const endRoll = r.next();
  const end: RepeatFields['end'] =
    endRoll < 0.35
      ? { kind: 'until', date: addDays(start, r.int(30, 700)) }
      : endRoll < 0.5
        ? { kind: 'count', count: r.int(4, 40) }
        : { kind: 'never' };
  return buildRule({ choice, weekdays, end }, start)!;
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
  const todayMs = Date.parse(`${g.shape.today}T00:00:00Z`);
  const series = g.n(300);
  for (let i = 0; i < series; i++) {
    const day = g.day(r, g.start, addDays(g.shape.today, -14));
    const allDay = r.chance(0.15);
    const hour = r.int(7, 20);
    const rule = ruleFor(r, day);
    const start = allDay ? null : localIso(day, hour);
    // The first occurrences as the calendar itself expands the rule.
    const probe = {
      id: 'probe',
      rrule: rule,
      tz: allDay ? null : SAMPLE_TZ,
      start_utc: start,
      end_utc: null,
      start_date: allDay ? day : null,
      end_date: null,
      exdates: [],
      deleted_at: null,
    } as unknown as CalendarEvent;
    const from = Date.parse(`${day}T00:00:00Z`) - DAY_MS;
    const keys = expandEvent(probe, from, Math.min(todayMs, from + 120 * DAY_MS))
      .map((o) => o.key)
      .filter((k) => localDateOf(k) >= day)
      .slice(0, 16);
    const exdates = keys.length > 2 && r.chance(0.3) ? r.some(keys.slice(1), r.int(1, 2)) : [];
    const parent = event(r.pick(localCals), r.pick(SERIES), day, allDay, hour, {
      rrule: rule,
      exdates: JSON.stringify(exdates),
      start_utc: start,
    });
    const kept = keys.filter((k) => !exdates.includes(k));
    // Done marks on the first occurrences and now and then a moved occurrence.
    for (const k of kept.slice(0, 12)) {
      if (!r.chance(0.6)) continue;
      const d = localDateOf(k);
      g.rows.add('event_done', {
        event_id: parent.id,
        occurrence_start: k,
        done_at: localIso(d, Math.min(23, hour + 1), r.int(0, 59)),
      });
    }
    if (kept.length > 1 && r.chance(0.2)) {
      const k = r.pick(kept.slice(1));
      event(
        localCals.find((c) => c.id === parent.calendar_id)!,
        parent.title,
        localDateOf(k),
        allDay,
        hour + 1,
        { recurring_parent_id: parent.id, original_start: k },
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
