// Day and week views: an all-day row and a time grid of 48 px per hour, one column per day.
// Dragging an event moves it in 15-minute steps and across days, dragging its bottom edge
// resizes it; a click without movement (or Enter) opens the editor.

import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import {
  dragPatch,
  halfHourAt,
  resizePatch,
  snapMinutes,
  timeGridColumns,
  type EventPatch,
  type Occurrence,
} from '@core/calendar';
import { useI18n } from '../../i18n';
import { EventLabel, occurrenceClass, type OccurrenceLook } from './EventLabel';
import { columnHead, dayTitle, timeRange } from './format';

export const HOUR_PX = 48;
const SCROLL_TO_HOUR = 7;
/** Pointer travel below this is a click, not a drag. */
const CLICK_SLOP_PX = 4;

interface Drag {
  occurrence: Occurrence;
  kind: 'move' | 'resize';
  x: number;
  y: number;
  columnWidth: number;
  dx: number;
  dy: number;
}

export function TimeGrid({
  dates,
  occurrences,
  today,
  look,
  onOpen,
  onMove,
  onCreate,
  onOpenDay,
  periodLabel,
}: {
  dates: readonly string[];
  /** The name of the scrolled hours, the period shown. */
  periodLabel: string;
  occurrences: readonly Occurrence[];
  today: string;
  look: OccurrenceLook;
  onOpen: (occurrence: Occurrence) => void;
  onMove: (occurrence: Occurrence, patch: EventPatch) => void;
  onCreate: (date: string, options: { startTime?: string; allDay?: boolean }) => void;
  onOpenDay?: (date: string) => void;
}) {
  const { t, localeTag } = useI18n();
  const scroller = useRef<HTMLDivElement>(null);
  const [drag, setDrag] = useState<Drag | null>(null);
  const dragged = useRef(false);
  const columns = timeGridColumns(occurrences, dates, look.zone);

  useEffect(() => {
    if (scroller.current) scroller.current.scrollTop = SCROLL_TO_HOUR * HOUR_PX - 8;
  }, []);

  const begin = (e: ReactPointerEvent, occurrence: Occurrence, kind: Drag['kind']) => {
    if (e.button !== 0) return;
    e.stopPropagation();
    const column = (e.currentTarget as HTMLElement).closest('.cal-day-col');
    (e.currentTarget as HTMLElement).setPointerCapture?.(e.pointerId);
    dragged.current = false;
    setDrag({
      occurrence,
      kind,
      x: e.clientX,
      y: e.clientY,
      columnWidth: column?.getBoundingClientRect().width || 1,
      dx: 0,
      dy: 0,
    });
  };
  const move = (e: ReactPointerEvent) => {
    if (!drag) return;
    const dx = e.clientX - drag.x;
    const dy = e.clientY - drag.y;
    if (Math.abs(dx) > CLICK_SLOP_PX || Math.abs(dy) > CLICK_SLOP_PX) dragged.current = true;
    setDrag({ ...drag, dx, dy });
  };
  const end = () => {
    if (!drag) return;
    setDrag(null);
    if (!dragged.current) return;
    const minutes = snapMinutes((drag.dy / HOUR_PX) * 60);
    if (drag.kind === 'resize') {
      if (minutes !== 0) onMove(drag.occurrence, resizePatch(drag.occurrence, minutes));
      return;
    }
    const days = dates.length > 1 ? Math.round(drag.dx / drag.columnWidth) : 0;
    if (minutes !== 0 || days !== 0) {
      onMove(drag.occurrence, dragPatch(drag.occurrence, minutes + days * 1440));
    }
  };
  const click = (occurrence: Occurrence) => {
    if (dragged.current) {
      dragged.current = false;
      return;
    }
    onOpen(occurrence);
  };

  const offset = (occurrence: Occurrence) => {
    if (!drag || drag.occurrence !== occurrence) return {};
    if (Math.abs(drag.dx) <= CLICK_SLOP_PX && Math.abs(drag.dy) <= CLICK_SLOP_PX) return {};
    const minutes = snapMinutes((drag.dy / HOUR_PX) * 60);
    if (drag.kind === 'resize') return { extra: (minutes / 60) * HOUR_PX };
    const days = dates.length > 1 ? Math.round(drag.dx / drag.columnWidth) : 0;
    return { x: days * drag.columnWidth, y: (minutes / 60) * HOUR_PX };
  };

  return (
    <div
      className={`cal-grid cal-grid-${dates.length === 1 ? 'day' : 'week'}`}
      style={{ ['--cal-days' as string]: String(dates.length) }}
    >
      <div className="cal-grid-head">
        <div className="cal-gutter" />
        {dates.map((date) => {
          const head = columnHead(localeTag, date);
          return (
            <div key={date} className={date === today ? 'cal-col-head cal-today' : 'cal-col-head'}>
              {onOpenDay ? (
                <button
                  type="button"
                  className="cal-day-link"
                  title={t('calendar.openDay', { date: dayTitle(localeTag, date) })}
                  onClick={() => onOpenDay(date)}
                >
                  <span>{head.weekday}</span> <strong>{head.day}</strong>
                </button>
              ) : (
                <span>
                  {head.weekday} <strong>{head.day}</strong>
                </span>
              )}
            </div>
          );
        })}
      </div>
      <div className="cal-allday-row">
        <div className="cal-gutter">{t('calendar.allDay')}</div>
        {columns.map((col) => (
          <div
            key={col.date}
            className="cal-allday-cell"
            data-date={col.date}
            onDoubleClick={(e) => {
              if (e.target === e.currentTarget) onCreate(col.date, { allDay: true });
            }}
          >
            {col.allDay.map((o) => (
              <button
                key={`${o.event.id}|${o.key}`}
                type="button"
                className={occurrenceClass('cal-chip', o, look)}
                style={{ borderLeftColor: look.colorOf(o.event.calendar_id) ?? undefined }}
                onClick={() => onOpen(o)}
              >
                <EventLabel occurrence={o} look={look} />
              </button>
            ))}
          </div>
        ))}
      </div>
      {/* Focusable, so the hours can be scrolled from the keyboard too. */}
      <div
        className="cal-grid-scroll"
        ref={scroller}
        role="region"
        aria-label={periodLabel}
        tabIndex={0}
      >
        <div className="cal-grid-body" style={{ height: 24 * HOUR_PX }}>
          <div className="cal-gutter cal-hours" aria-hidden="true">
            {Array.from({ length: 24 }, (_, h) => (
              <span key={h} style={{ top: h * HOUR_PX }}>
                {`${String(h).padStart(2, '0')}:00`}
              </span>
            ))}
          </div>
          {columns.map((col) => (
            <div
              key={col.date}
              className={col.date === today ? 'cal-day-col cal-today' : 'cal-day-col'}
              data-date={col.date}
              onDoubleClick={(e) => {
                if (e.target !== e.currentTarget) return;
                const y = e.clientY - e.currentTarget.getBoundingClientRect().top;
                onCreate(col.date, { startTime: halfHourAt((y / HOUR_PX) * 60) });
              }}
              onPointerMove={move}
              onPointerUp={end}
              onPointerCancel={() => setDrag(null)}
            >
              {col.timed.map((p) => {
                const o = p.occurrence;
                const shift = offset(o);
                return (
                  <button
                    key={`${o.event.id}|${o.key}`}
                    type="button"
                    className={occurrenceClass('cal-event', o, look)}
                    style={{
                      top: (p.top / 60) * HOUR_PX,
                      height: Math.max(18, (p.height / 60) * HOUR_PX + (shift.extra ?? 0)),
                      left: `${(p.lane / p.lanes) * 100}%`,
                      width: `${100 / p.lanes}%`,
                      borderLeftColor: look.colorOf(o.event.calendar_id) ?? undefined,
                      transform:
                        shift.x !== undefined ? `translate(${shift.x}px, ${shift.y}px)` : undefined,
                    }}
                    onPointerDown={(e) => begin(e, o, 'move')}
                    onPointerMove={move}
                    onPointerUp={end}
                    onClick={() => click(o)}
                  >
                    <EventLabel occurrence={o} time={timeRange(o, look.zone)} look={look} />
                    <span
                      className="cal-resize"
                      aria-hidden="true"
                      onPointerDown={(e) => begin(e, o, 'resize')}
                    />
                  </button>
                );
              })}
            </div>
          ))}
        </div>
      </div>
      <p className="hint cal-hint">{t('calendar.dblClickHint')}</p>
    </div>
  );
}
