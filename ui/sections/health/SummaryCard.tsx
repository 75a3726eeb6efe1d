// The day's "Пришло", "Норма" and "Тренировки" with the bar eaten ÷ max(eaten, target + burned).

import { kcalBarRatio } from '@core/health';
import type { DaySummary } from '../../data/health-food-repository';
import { useT } from '../../i18n';
import { kcalText, pfcWhole } from './labels';

export function SummaryCard({ summary, target }: { summary: DaySummary; target: number | null }) {
  const t = useT();
  const { eaten, burned } = summary;
  const ratio = kcalBarRatio(eaten.kcal, target, burned);
  return (
    <div className="health-card health-summary" data-testid="health-summary">
      <div className="health-summary-figures">
        <div data-testid="health-eaten">
          <span className="health-label">{t('health.summary.eaten')}</span>
          <strong>{t('health.kcal', { value: kcalText(eaten.kcal) })}</strong>
          <span className="health-muted">{pfcWhole(t, eaten.protein, eaten.fat, eaten.carbs)}</span>
        </div>
        <div data-testid="health-norm">
          <span className="health-label">{t('health.summary.norm')}</span>
          {target === null ? (
            <>
              <strong>—</strong>
              <span className="health-muted">{t('health.summary.noNorm')}</span>
            </>
          ) : (
            <strong>{t('health.kcal', { value: kcalText(target) })}</strong>
          )}
        </div>
        <div data-testid="health-burned">
          <span className="health-label">{t('health.summary.burned')}</span>
          <strong>{t('health.kcal', { value: kcalText(burned) })}</strong>
        </div>
      </div>
      <div
        className="health-bar"
        role="meter"
        aria-label={t('health.summary.eaten')}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(ratio * 100)}
      >
        <span style={{ width: `${Math.round(ratio * 100)}%` }} />
      </div>
    </div>
  );
}
