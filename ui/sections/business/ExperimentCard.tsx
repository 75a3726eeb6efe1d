// One experiment: the hypothesis, how it is tested, the metric and the deadline (red once past
// while it runs). A running one takes its result and then one of the three decisions; a decided
// one shows its result and decision.

import { useState } from 'react';
import {
  EXPERIMENT_DECISIONS,
  isExperimentOverdue,
  type Experiment,
  type ExperimentDecision,
} from '@core/business';
import { formatDueDate } from '@core/format';
import { FormField } from '../../components/FormField';
import { showError } from '../../components/toasts';
import { useUnsavedChanges } from '../../components/unsaved';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { businessRepository } from '../../instances';
import { useBusinessMutation, useToday } from './business-hooks';

export function ExperimentCard({ experiment: e }: { experiment: Experiment }) {
  const { t, language } = useI18n();
  const today = useToday();
  const [result, setResult] = useState('');
  const running = e.decision === null;
  useUnsavedChanges(running && result.trim() !== '');
  const decide = useBusinessMutation(
    (decision: ExperimentDecision) => businessRepository.decideExperiment(e.id, result, decision),
    { onError: (error) => showError(errorText(error)) },
  );
  const remove = useBusinessMutation(() => businessRepository.removeExperiment(e.id), {
    onError: (error) => showError(errorText(error)),
  });
  const overdue = isExperimentOverdue(e, today);
  const hasResult = result.trim() !== '';

  return (
    <li className="biz-exp" data-testid="biz-exp">
      <div className="biz-exp-head">
        <h3>{e.hypothesis}</h3>
        {e.decision ? (
          <span className={`biz-badge biz-badge-${e.decision}`}>
            {t(`business.exp.decision.${e.decision}`)}
          </span>
        ) : null}
        <button
          type="button"
          className="icon"
          aria-label={t('business.expDelete')}
          title={t('business.expDelete')}
          disabled={remove.isPending}
          onClick={() => remove.mutate(undefined)}
        >
          ×
        </button>
      </div>
      <dl className="biz-exp-facts">
        {e.experiment ? (
          <div>
            <dt>{t('business.exp.experiment')}</dt>
            <dd>{e.experiment}</dd>
          </div>
        ) : null}
        {e.metric ? (
          <div>
            <dt>{t('business.exp.metric')}</dt>
            <dd>{e.metric}</dd>
          </div>
        ) : null}
        {e.deadline ? (
          <div>
            <dt>{t('business.exp.deadline')}</dt>
            <dd className={overdue ? 'biz-overdue' : undefined}>
              {formatDueDate(e.deadline, language)}
              {overdue ? ` · ${t('business.exp.overdue')}` : ''}
            </dd>
          </div>
        ) : null}
        {!running && e.result ? (
          <div>
            <dt>{t('business.exp.result')}</dt>
            <dd>{e.result}</dd>
          </div>
        ) : null}
      </dl>
      {running ? (
        <div className="biz-exp-decide">
          <FormField label={t('business.exp.result')}>
            {(control) => (
              <textarea
                {...control}
                name="result"
                rows={2}
                placeholder={t('business.exp.resultPh')}
                value={result}
                onChange={(ev) => setResult(ev.target.value)}
              />
            )}
          </FormField>
          <p className="hint">
            {hasResult ? t('business.exp.decide') : t('business.exp.decideHint')}
          </p>
          <div className="biz-actions" role="group" aria-label={t('business.exp.decide')}>
            {EXPERIMENT_DECISIONS.map((d) => (
              <button
                key={d}
                type="button"
                disabled={!hasResult || decide.isPending}
                onClick={() => decide.mutate(d)}
              >
                {t(`business.exp.decision.${d}`)}
              </button>
            ))}
          </div>
        </div>
      ) : null}
    </li>
  );
}
