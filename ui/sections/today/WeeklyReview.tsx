// "Обзор недели": the six figures of a week, its top goals by time, and the three answers
// stored for that week. Opens on the current week; earlier weeks can be browsed.

import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { mondayOf } from '@core/calendar';
import { formatDayMonth } from '@core/format/date';
import { formatDuration } from '@core/format/duration';
import { formatMoney } from '@core/format/money';
import { formatNumber } from '@core/format/number';
import { addDays } from '@core/tasks';
import type { WeightFigure } from '@core/today';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { showError, showToast } from '../../components/toasts';
import { discardThen } from '../../components/unsaved';
import { errorText } from '../../data/errors';
import { weeklyKeys } from '../../data/query';
import type { WeekAnswers } from '../../data/weekly-repository';
import { useI18n } from '../../i18n';
import { weeklyReviewRepository } from '../../instances';
import { useRitualMutation, useZoneDay } from './today-hooks';

const EMPTY: WeekAnswers = { wins: '', lessons: '', focus: '' };

function weightText(w: WeightFigure, kg: string): string {
  if (!w) return '—';
  if (w.kind === 'last') return `${formatNumber(w.kg)} ${kg}`;
  return `${w.kg > 0 ? '+' : ''}${formatNumber(w.kg)} ${kg}`;
}

export function WeeklyReview({ onClose }: { onClose: () => void }) {
  const { t, language } = useI18n();
  const { zone, date } = useZoneDay();
  const current = mondayOf(date);
  const [monday, setMonday] = useState(current);
  const figures = useQuery({
    queryKey: weeklyKeys.key('figures', monday, zone),
    queryFn: () => weeklyReviewRepository.figures(monday, zone),
  });
  const stored = useQuery({
    queryKey: weeklyKeys.key('answers', monday),
    queryFn: () => weeklyReviewRepository.forWeek(monday),
  });
  const [answers, setAnswers] = useState<WeekAnswers>(EMPTY);
  const [loadedFor, setLoadedFor] = useState<string | null>(null);
  // The stored answers fill the fields once per week shown (state adjusted while rendering).
  if (stored.isSuccess && loadedFor !== monday) {
    const row = stored.data;
    setLoadedFor(monday);
    setAnswers({ wins: row?.wins ?? '', lessons: row?.lessons ?? '', focus: row?.focus ?? '' });
  }
  const save = useRitualMutation(
    (v: { monday: string; answers: WeekAnswers }) =>
      weeklyReviewRepository.save(v.monday, v.answers),
    'weekly',
  );
  const saved = stored.data;
  const dirty =
    loadedFor === monday &&
    (answers.wins !== (saved?.wins ?? '') ||
      answers.lessons !== (saved?.lessons ?? '') ||
      answers.focus !== (saved?.focus ?? ''));

  const units = { h: t('units.h'), min: t('units.min') };
  const f = figures.data;
  const mood = f?.mood == null ? '—' : `${formatNumber(f.mood)} / 5`;
  const money = f
    ? `${f.expense !== 0 ? '−' : ''}${formatMoney(f.expense, f.currency)} / ${f.income !== 0 ? '+' : ''}${formatMoney(f.income, f.currency)}`
    : '';
  const cells: [string, string][] = f
    ? [
        [t('weekly.goalTime'), formatDuration(f.goalMinutes, units)],
        [t('weekly.tasksDone'), String(f.tasksDone)],
        [t('weekly.habits'), f.habitsPercent === null ? '—' : `${f.habitsPercent}%`],
        [t('weekly.weight'), weightText(f.weight, t('units.kg'))],
        [t('weekly.money'), money],
        [t('weekly.mood'), mood],
      ]
    : [];
  // Another week shows that week's stored answers: typed ones are dropped only when the person
  // says so, the same question as closing the dialog asks.
  const go = (step: number) => discardThen(() => setMonday(addDays(monday, step * 7)));
  const close = () => (dirty ? discardThen(onClose) : onClose());
  const field = (key: keyof WeekAnswers, label: string, hint?: string) => (
    <FormField label={label} hint={hint}>
      {(props) => (
        <textarea
          {...props}
          rows={2}
          // Until the week's stored answers are in, typing would be overwritten by them.
          disabled={loadedFor !== monday}
          value={loadedFor === monday ? answers[key] : ''}
          onChange={(e) => setAnswers({ ...answers, [key]: e.target.value })}
        />
      )}
    </FormField>
  );

  return (
    <Modal
      title={t('weekly.title')}
      description={t('weekly.text')}
      onClose={save.isPending ? undefined : onClose}
      closeButton
      dirty={dirty}
      className="today-ritual"
      testId="weekly-review"
    >
      <div className="today-week-nav">
        <button type="button" className="icon" aria-label={t('weekly.prev')} onClick={() => go(-1)}>
          ‹
        </button>
        <span data-testid="weekly-span">
          {formatDayMonth(monday, language)} — {formatDayMonth(addDays(monday, 6), language)}
        </span>
        <button
          type="button"
          className="icon"
          aria-label={t('weekly.next')}
          disabled={monday >= current}
          onClick={() => go(1)}
        >
          ›
        </button>
      </div>
      {!f ? (
        <p className="muted">{t('common.loading')}</p>
      ) : (
        <>
          <dl className="today-figures">
            {cells.map(([label, value]) => (
              <div key={label} className="today-figure">
                <dt>{label}</dt>
                <dd>{value}</dd>
              </div>
            ))}
          </dl>
          {f.goals.length > 0 ? (
            <ul className="today-list">
              {f.goals.map((g) => (
                <li key={g.id} className="today-task">
                  <span className="today-task-name">{g.title}</span>
                  <span>{formatDuration(g.minutes, units)}</span>
                </li>
              ))}
            </ul>
          ) : null}
        </>
      )}
      {field('wins', t('weekly.wins'))}
      {field('lessons', t('weekly.lessons'))}
      {field('focus', t('weekly.focus'), t('weekly.focusHint'))}
      <div className="today-ritual-nav">
        <button type="button" onClick={close} disabled={save.isPending}>
          {t('common.close')}
        </button>
        <button
          type="button"
          className="primary"
          disabled={save.isPending || loadedFor !== monday}
          onClick={() =>
            save.mutate(
              { monday, answers },
              {
                onSuccess: () => {
                  showToast(t('weekly.saved'));
                  onClose();
                },
                onError: (error) => showError(errorText(error)),
              },
            )
          }
        >
          {t('weekly.save')}
        </button>
      </div>
    </Modal>
  );
}
