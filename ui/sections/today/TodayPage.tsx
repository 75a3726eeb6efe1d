// The start page: the date and the rituals' buttons, the visible sections' lines about the day
// (overload), then their cards in the day's order. The address may open a ritual at once
// (?plan=1, ?summary=1, ?review=week).

import { Suspense, useCallback, useState } from 'react';
import { useSearchParams } from 'react-router';
import { formatWeekdayDate } from '@core/format/date';
import { assistantAvailable } from '../../components/AssistantDialog';
import { todayIn } from '../../data/runtime';
import { useI18n } from '../../i18n';
import { useSetting } from '../../instances';
import { PageFrame } from '../../shell/PageFrame';
import { todayMottoKey, visibleSections } from '../../shell/sections';
import { DaySummary } from './DaySummary';
import { DayPlanDialog } from './DayPlanDialog';
import { MorningPlan } from './MorningPlan';
import { WeeklyReview } from './WeeklyReview';

/**
 * The cards' order: the day's events, tasks, habits, time for goals, goals of the month,
 * activity, money. `section:n` names one card of a section; a bare id places all of them.
 */
const CARD_ORDER = ['calendar:0', 'tasks', 'habits', 'calendar:1', 'goals', 'health', 'finance'];

const RITUALS = { plan: '1', summary: '1', review: 'week' } as const;
type Ritual = keyof typeof RITUALS;

function rank(section: string, card: number): number {
  const i = CARD_ORDER.indexOf(`${section}:${card}`);
  if (i >= 0) return i;
  const j = CARD_ORDER.indexOf(section);
  return j < 0 ? CARD_ORDER.length : j;
}

/** Morning from 05:00 to 11:59, evening from 18:00 to 04:59, by the clock. */
function partOfDay(hour: number): 'morning' | 'evening' | null {
  if (hour >= 5 && hour < 12) return 'morning';
  if (hour >= 18 || hour < 5) return 'evening';
  return null;
}

export function TodayPage() {
  const { t, language } = useI18n();
  const today = todayIn();
  const hidden = useSetting('ui.hidden_sections');
  const [params, setParams] = useSearchParams();
  const open: Ritual | null =
    (Object.keys(RITUALS) as Ritual[]).find((k) => params.get(k) === RITUALS[k]) ?? null;
  const show = useCallback(
    (ritual: Ritual | null) =>
      setParams(
        (p) => {
          const next = new URLSearchParams(p);
          for (const k of Object.keys(RITUALS)) next.delete(k);
          if (ritual) next.set(ritual, RITUALS[ritual]);
          return next;
        },
        { replace: ritual === null },
      ),
    [setParams],
  );
  const close = useCallback(() => show(null), [show]);
  const [planning, setPlanning] = useState(false);

  if (!hidden.isFetched) return null;
  const visible = visibleSections(hidden.data);
  const cards = visible
    .flatMap((s) => (s.todayCards ?? []).map((Card, i) => ({ section: s.id, i, Card })))
    .sort((a, b) => rank(a.section, a.i) - rank(b.section, b.i));
  const calendarShown = visible.some((s) => s.id === 'calendar');
  const part = partOfDay(new Date().getHours());

  return (
    <PageFrame picture="today" title={t('today.title')} motto={t(todayMottoKey(today))}>
      <div className="today-head">
        <p className="today-date" data-testid="today-date">
          {formatWeekdayDate(today, language)}
        </p>
        <div className="today-buttons">
          <button
            type="button"
            className={part === 'morning' ? 'primary' : undefined}
            onClick={() => show('plan')}
          >
            {t('morning.button')}
          </button>
          {calendarShown && assistantAvailable() ? (
            <button type="button" onClick={() => setPlanning(true)}>
              {t('ai.planButton')}
            </button>
          ) : null}
          <button
            type="button"
            className={part === 'evening' ? 'primary' : undefined}
            onClick={() => show('summary')}
          >
            {t('daySummary.button')}
          </button>
          <button type="button" onClick={() => show('review')}>
            {t('weekly.button')}
          </button>
        </div>
      </div>
      {visible.flatMap((s) =>
        (s.todayBanners ?? []).map((Banner, i) => (
          <Suspense key={`${s.id}-banner-${i}`} fallback={null}>
            <Banner />
          </Suspense>
        )),
      )}
      <div className="today-grid">
        {cards.map(({ section, i, Card }) => (
          <div key={`${section}-${i}`} className={`today-slot today-slot-${section}-${i}`}>
            <Suspense fallback={null}>
              <Card />
            </Suspense>
          </div>
        ))}
      </div>
      {open === 'plan' ? <MorningPlan onClose={close} /> : null}
      {open === 'summary' ? <DaySummary onClose={close} /> : null}
      {open === 'review' ? <WeeklyReview onClose={close} /> : null}
      {planning ? <DayPlanDialog onClose={() => setPlanning(false)} /> : null}
    </PageFrame>
  );
}
