// "Новый эксперимент": the hypothesis (required), how it is tested, the success metric and the
// deadline.

import { useState, type FormEvent } from 'react';
import type { Business } from '@core/business';
import { DateField } from '../../components/DateField';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { businessRepository } from '../../instances';
import { useBusinessMutation } from './business-hooks';

export function NewExperimentDialog({
  business,
  onClose,
}: {
  business: Business;
  onClose: () => void;
}) {
  const t = useT();
  const [hypothesis, setHypothesis] = useState('');
  const [experiment, setExperiment] = useState('');
  const [metric, setMetric] = useState('');
  const [deadline, setDeadline] = useState('');
  const [error, setError] = useState<string | null>(null);
  const add = useBusinessMutation(
    () =>
      businessRepository.addExperiment(business.id, { hypothesis, experiment, metric, deadline }),
    { onSuccess: onClose, onError: (e) => showError(errorText(e)) },
  );
  const dirty = [hypothesis, experiment, metric, deadline].some((x) => x.trim() !== '');

  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (!hypothesis.trim()) {
      setError(t('business.errors.hypothesis'));
      return;
    }
    add.mutate(undefined);
  };

  return (
    <Modal
      title={t('business.exp.add')}
      onClose={add.isPending ? undefined : onClose}
      dirty={dirty}
      testId="biz-exp-new"
    >
      <form className="biz-form" onSubmit={submit} noValidate>
        <FormField label={t('business.exp.hypothesis')} error={error}>
          {(control) => (
            <textarea
              {...control}
              name="hypothesis"
              rows={2}
              autoFocus
              placeholder={t('business.exp.hypothesisPh')}
              value={hypothesis}
              onChange={(e) => {
                setHypothesis(e.target.value);
                setError(null);
              }}
            />
          )}
        </FormField>
        <FormField label={t('business.exp.experiment')}>
          {(control) => (
            <input
              {...control}
              name="experiment"
              placeholder={t('business.exp.experimentPh')}
              value={experiment}
              onChange={(e) => setExperiment(e.target.value)}
            />
          )}
        </FormField>
        <FormField label={t('business.exp.metric')}>
          {(control) => (
            <input
              {...control}
              name="metric"
              placeholder={t('business.exp.metricPh')}
              value={metric}
              onChange={(e) => setMetric(e.target.value)}
            />
          )}
        </FormField>
        <DateField
          label={t('business.exp.deadline')}
          name="deadline"
          value={deadline}
          onChange={setDeadline}
        />
        <div className="biz-actions">
          <button type="submit" className="primary" disabled={add.isPending}>
            {t('business.add')}
          </button>
          <button type="button" onClick={onClose} disabled={add.isPending}>
            {t('common.cancel')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
