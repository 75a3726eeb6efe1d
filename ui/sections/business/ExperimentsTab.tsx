// "Эксперименты": the closing criterion, then the running experiments and the decided ones.

import { useState } from 'react';
import { experimentGroups, type Business, type Experiment } from '@core/business';
import { EmptyState } from '../../components/EmptyState';
import { useT } from '../../i18n';
import { ExperimentCard } from './ExperimentCard';
import { KillCriterionCard } from './KillCriterionCard';
import { NewExperimentDialog } from './NewExperimentDialog';

export function ExperimentsTab({
  business,
  experiments,
}: {
  business: Business;
  experiments: readonly Experiment[];
}) {
  const t = useT();
  const [adding, setAdding] = useState(false);
  const { running, decided } = experimentGroups(experiments);
  return (
    <div className="biz-tab">
      <KillCriterionCard key={business.id} business={business} />
      <div className="biz-bar">
        <p className="muted biz-lean">{t('business.exp.text')}</p>
        <button type="button" className="primary" onClick={() => setAdding(true)}>
          {t('business.exp.add')}
        </button>
      </div>
      {experiments.length === 0 ? (
        <EmptyState title={t('business.exp.empty')} text={t('business.exp.emptyText')} />
      ) : (
        <>
          {running.length > 0 ? (
            <ul className="biz-exps" data-testid="biz-exps-running">
              {running.map((e) => (
                <ExperimentCard key={e.id} experiment={e} />
              ))}
            </ul>
          ) : null}
          {decided.length > 0 ? (
            <section aria-labelledby="biz-decided-title">
              <h2 id="biz-decided-title" className="biz-subtitle">
                {t('business.exp.decided', { n: decided.length })}
              </h2>
              <ul className="biz-exps" data-testid="biz-exps-decided">
                {decided.map((e) => (
                  <ExperimentCard key={e.id} experiment={e} />
                ))}
              </ul>
            </section>
          ) : null}
        </>
      )}
      {adding ? <NewExperimentDialog business={business} onClose={() => setAdding(false)} /> : null}
    </div>
  );
}
