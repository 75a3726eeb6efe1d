// The goal panel's SMART check: each letter with its label, state and what to do about it.

import { SMART_LETTERS, type SmartAssessment } from '@core/goals';
import { useT } from '../../i18n';

export function SmartList({ smart }: { smart: SmartAssessment }) {
  const t = useT();
  return (
    <ul className="goal-smart-list" aria-label={t('goals.smart.label')}>
      {SMART_LETTERS.map((l) => {
        const r = smart[l];
        return (
          <li key={l}>
            <span className={`goal-smart-badge goal-smart-${r.state}`} aria-hidden>
              {l}
            </span>
            <span>
              <strong>{t(`goals.smart.${l}`)}</strong>
              {' — '}
              {t(`goals.smart.state.${r.state}`)}
              {r.hint ? (
                <span className="goal-smart-hint">{t(`goals.smart.hint.${r.hint}`)}</span>
              ) : null}
            </span>
          </li>
        );
      })}
    </ul>
  );
}
