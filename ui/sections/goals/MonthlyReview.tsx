// "Обзор месяца": decides once the goals and `goals.last_review_month` are loaded; on the first
// start of a new month it asks what became of last month's goals and for this month's.

import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useId, useRef, useState } from 'react';
import { tuningValue } from '@core/defaults';
import {
  monthGoals,
  reviewChanges,
  reviewDecision,
  reviewNewTitles,
  type Goal,
  type ReviewChoice,
  type ReviewDecision,
} from '@core/goals';
import { errorText } from '../../data/errors';
import { invalidate } from '../../data/query';
import { systemClock, type Clock } from '../../data/runtime';
import { writeTriggers } from '../../data/write-triggers';
import { useT } from '../../i18n';
import { useGoals } from './goals-hooks';
import { Modal } from '../../components/Modal';
import { showError } from './notify';
import {
  goalRepository,
  settingsRepository,
  useEffectiveTimeZone,
  useSetting,
} from '../../instances';

const CHOICES: readonly ReviewChoice[] = ['done', 'carry', 'drop'];

/** Mounted once by the application shell. */
export function MonthlyReview({ clock = systemClock }: { clock?: Clock }) {
  const goals = useGoals();
  const stored = useSetting('goals.last_review_month');
  const zone = useEffectiveTimeZone();
  const zoneLoaded = !useSetting('user.tz').isPending;
  const client = useQueryClient();
  const [decision, setDecision] = useState<ReviewDecision | null>(null);
  const initialized = useRef(false);

  // Decided once, as soon as everything it needs has loaded.
  if (decision === null && goals.isSuccess && stored.isSuccess && zoneLoaded) {
    setDecision(
      reviewDecision(stored.data, clock.now(), zone, tuningValue('goals.monthly_review_day')),
    );
  }

  useEffect(() => {
    if (decision?.kind !== 'initialize' || initialized.current) return;
    initialized.current = true;
    void settingsRepository
      .set('goals.last_review_month', decision.month)
      .then(() => {
        writeTriggers.notifyWrite();
        return invalidate(client, 'settings');
      })
      .catch(() => undefined);
  }, [decision, client]);

  if (decision?.kind !== 'open' || !goals.data) return null;
  return (
    <MonthlyReviewDialog
      month={decision.month}
      previous={decision.previous}
      goals={goals.data.goals}
      zone={zone}
      onClose={() => setDecision({ kind: 'none' })}
    />
  );
}

export function MonthlyReviewDialog({
  month,
  previous,
  goals,
  zone,
  onClose,
}: {
  month: string;
  previous: string;
  goals: readonly Goal[];
  zone: string;
  onClose: () => void;
}) {
  const t = useT();
  const base = useId();
  const client = useQueryClient();
  const limit = tuningValue('goals.monthly_new_limit');
  // The list is fixed when the dialog opens, so applying choices does not reshuffle it.
  const [lastMonth] = useState(() =>
    monthGoals(goals, previous, zone).filter((g) => g.status === 'active'),
  );
  const quarterHints = goals
    .filter((g) => g.level === 'quarter' && g.status === 'active')
    .slice(0, 5);
  const [step, setStep] = useState<1 | 2>(1);
  const [choices, setChoices] = useState<Record<string, ReviewChoice | undefined>>({});
  const [titles, setTitles] = useState<string[]>(['']);
  const [busy, setBusy] = useState(false);

  const markReviewed = async () => {
    try {
      await settingsRepository.set('goals.last_review_month', month);
    } catch (error) {
      showError(errorText(error));
    }
    writeTriggers.notifyWrite();
    await invalidate(client, ['goals', 'settings']);
    onClose();
  };

  const run = async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } catch (error) {
      showError(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const next = () =>
    run(async () => {
      const changes = reviewChanges(
        lastMonth.map((g) => g.id),
        choices,
        month,
        t('goals.review.title'),
      );
      try {
        // One batch: a retry after a failure never applies half of the answers twice.
        await goalRepository.applyReviewChanges(changes);
      } finally {
        if (changes.length > 0) {
          writeTriggers.notifyWrite();
          await invalidate(client, 'goals');
        }
      }
      setStep(2);
    });

  const finish = () =>
    run(async () => {
      await goalRepository.finishReview(month, reviewNewTitles(titles, limit));
      await markReviewed();
    });

  return (
    <Modal
      closeButton
      title={t('goals.review.title')}
      onClose={() => void markReviewed()}
      className="review"
    >
      {step === 1 ? (
        <section aria-labelledby={`${base}-s1`}>
          <h3 id={`${base}-s1`}>{t('goals.review.intro')}</h3>
          {lastMonth.length === 0 ? (
            <p className="empty">{t('goals.review.nothing')}</p>
          ) : (
            <ul className="review-goals">
              {lastMonth.map((g) => (
                <li key={g.id}>
                  <span id={`${base}-${g.id}`}>{g.title}</span>
                  <div role="group" aria-labelledby={`${base}-${g.id}`} className="segmented">
                    {CHOICES.map((c) => (
                      <button
                        key={c}
                        type="button"
                        aria-pressed={choices[g.id] === c}
                        onClick={() =>
                          setChoices({ ...choices, [g.id]: choices[g.id] === c ? undefined : c })
                        }
                      >
                        {t(`goals.review.${c}`)}
                      </button>
                    ))}
                  </div>
                </li>
              ))}
            </ul>
          )}
          <div className="form-actions">
            <button type="button" disabled={busy} onClick={() => void markReviewed()}>
              {t('goals.review.skip')}
            </button>
            <button type="button" className="primary" disabled={busy} onClick={() => void next()}>
              {t('goals.review.next')}
            </button>
          </div>
        </section>
      ) : (
        <section aria-labelledby={`${base}-s2`}>
          <h3 id={`${base}-s2`}>{t('goals.review.newTitle')}</h3>
          {quarterHints.length > 0 ? (
            <div className="hint">
              <p>{t.plural('goals.review.newHint', limit, { limit })}</p>
              <ul>
                {quarterHints.map((g) => (
                  <li key={g.id}>{g.title}</li>
                ))}
              </ul>
            </div>
          ) : null}
          {titles.map((title, i) => (
            <input
              key={i}
              aria-label={`${t('goals.fields.title')} ${i + 1}`}
              value={title}
              maxLength={200}
              onChange={(e) => setTitles(titles.map((x, j) => (j === i ? e.target.value : x)))}
            />
          ))}
          {titles.length < limit ? (
            <button type="button" onClick={() => setTitles([...titles, ''])}>
              {t('goals.review.add')}
            </button>
          ) : null}
          <div className="form-actions">
            <button type="button" disabled={busy} onClick={() => void markReviewed()}>
              {t('goals.review.skip')}
            </button>
            <button type="button" className="primary" disabled={busy} onClick={() => void finish()}>
              {t('goals.review.finish')}
            </button>
          </div>
        </section>
      )}
    </Modal>
  );
}
