// The five SMART letters of a goal card: filled when passed, read out with their states.

import { SMART_LETTERS, type SmartAssessment } from '@core/goals';
import { useT } from '../../i18n';

export function SmartBadges({ smart }: { smart: SmartAssessment }) {
  const t = useT();
  const label = `${t('goals.smart.label')}: ${SMART_LETTERS.map(
    (l) => `${t(`goals.smart.${l}`)} — ${t(`goals.smart.state.${smart[l].state}`)}`,
  ).join(', ')}`;
  return (
    <span className="goal-smart" role="img" aria-label={label} title={label}>
      {SMART_LETTERS.map((l) => (
        <span key={l} className={`goal-smart-badge goal-smart-${smart[l].state}`} aria-hidden>
          {l}
        </span>
      ))}
    </span>
  );
}
