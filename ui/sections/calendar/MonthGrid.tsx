// Month view: six weeks from the Monday on or before the first, up to three events a day and
// "ещё {n}" for the rest. Dragging an event to another day moves it there, keeping its time.

import { useState } from 'react';
import {
  localDateTime,
  monthDayItems,
  monthGridDates,
  moveToDatePatch,
  occurrencesByDate,
  type EventPatch,
  type Occurrence,
} from '@core/calendar';
import { useI18n } from '../../i18n';
import { EventLabel, occurrenceClass, type OccurrenceLook } from './EventLabel';
import { dayTitle, timeOf, weekdayShort } from './format';

const ownDate = (o: Occurrence, zone: string) =>
  o.startDate ?? localDateTime(Date.parse(o.start), zone).date;

export function MonthGrid({
  date,
  occurrences,
  today,
  look,
  onOpen,
  onMove,
  onCreate,
  onOpenDay,
}: {
  date: string;
  occurrences: readonly Occurrence[];
  today: string;
  look: OccurrenceLook;
  onOpen: (occurrence: Occurrence) => void;
  onMove: (occurrence: Occurrence, patch: EventPatch) => void;
  onCreate: (date: string, options: { startTime?: string; allDay?: boolean }) => void;
  onOpenDay: (date: string) => void;
}) {
  const { t, localeTag } = useI18n();
  const dates = monthGridDates(date);
  const byDate = occurrencesByDate(occurrences, dates, look.zone);
  const month = date.slice(0, 7);
  const [dragging, setDragging] = useState<Occurrence | null>(null);
  const [over, setOver] = useState<string | null>(null);

  return (
    <div className="cal-month">
      <div className="cal-month-head" aria-hidden="true">
        {dates.slice(0, 7).map((d) => (
          <span key={d}>{weekdayShort(localeTag, d)}</span>
        ))}
      </div>
      <div className="cal-month-grid">
        {dates.map((d) => {
          const { shown, more } = monthDayItems(byDate.get(d) ?? []);
          const classes = ['cal-month-day'];
          if (d.slice(0, 7) !== month) classes.push('cal-other-month');
          if (d === today) classes.push('cal-today');
          if (over === d) classes.push('cal-drop');
          return (
            <div
              key={d}
              className={classes.join(' ')}
              data-date={d}
              onDoubleClick={(e) => {
                if (e.target === e.currentTarget) onCreate(d, {});
              }}
              onDragOver={(e) => {
                if (!dragging) return;
                e.preventDefault();
                setOver(d);
              }}
              onDragLeave={() => setOver((o) => (o === d ? null : o))}
              onDrop={(e) => {
                e.preventDefault();
                setOver(null);
                if (dragging && d !== ownDate(dragging, look.zone)) {
                  onMove(dragging, moveToDatePatch(dragging, d, look.zone));
                }
                setDragging(null);
              }}
            >
              <button
                type="button"
                className="cal-day-number"
                title={t('calendar.openDay', { date: dayTitle(localeTag, d) })}
                onClick={() => onOpenDay(d)}
              >
                {Number(d.slice(8, 10))}
              </button>
              {shown.map((o) => (
                <button
                  key={`${o.event.id}|${o.key}`}
                  type="button"
                  draggable
                  className={occurrenceClass('cal-chip', o, look)}
                  style={{ borderLeftColor: look.colorOf(o.event.calendar_id) ?? undefined }}
                  onDragStart={(e) => {
                    e.dataTransfer.effectAllowed = 'move';
                    e.dataTransfer.setData('text/plain', o.key);
                    setDragging(o);
                  }}
                  onDragEnd={() => setDragging(null)}
                  onClick={() => onOpen(o)}
                >
                  <EventLabel
                    occurrence={o}
                    time={o.allDay ? undefined : timeOf(o.start, look.zone)}
                    look={look}
                  />
                </button>
              ))}
              {more > 0 ? (
                <button type="button" className="cal-more" onClick={() => onOpenDay(d)}>
                  {t('calendar.more', { n: more })}
                </button>
              ) : null}
            </div>
          );
        })}
      </div>
    </div>
  );
}
