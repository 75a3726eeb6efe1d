// "Критерий закрытия направления": the condition and the day it is checked. From that day on,
// while the business is active, the card turns red and asks to close the business or extend.

import { useState } from 'react';
import { isKillDue, type Business } from '@core/business';
import { formatDueDate } from '@core/format';
import { DateField } from '../../components/DateField';
import { FormField } from '../../components/FormField';
import { showError, showToast } from '../../components/toasts';
import { useUnsavedChanges } from '../../components/unsaved';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { businessRepository } from '../../instances';
import { useBusinessMutation, useToday } from './business-hooks';

export function KillCriterionCard({ business }: { business: Business }) {
  const { t, language } = useI18n();
  const today = useToday();
  const [criteria, setCriteria] = useState(business.kill_criteria ?? '');
  const [date, setDate] = useState(business.kill_date ?? '');
  const [extended, setExtended] = useState(false);
  const changed =
    (criteria.trim() || null) !== (business.kill_criteria ?? null) ||
    (date || null) !== (business.kill_date ?? null);
  useUnsavedChanges(changed);

  const save = useBusinessMutation(
    () => businessRepository.setKillCriterion(business.id, criteria, date),
    {
      onSuccess: (b) => {
        setCriteria(b.kill_criteria ?? '');
        setDate(b.kill_date ?? '');
        setExtended(false);
        showToast(t('business.kill.saved'));
      },
      onError: (e) => showError(errorText(e)),
    },
  );
  const close = useBusinessMutation(() => businessRepository.setStatus(business.id, 'closed'), {
    onError: (e) => showError(errorText(e)),
  });
  const extend = useBusinessMutation(() => businessRepository.clearKillDate(business.id), {
    onSuccess: () => {
      setDate('');
      setExtended(true);
    },
    onError: (e) => showError(errorText(e)),
  });

  const due = isKillDue(business, today);
  return (
    <section
      className={due ? 'card biz-kill biz-kill-due' : 'card biz-kill'}
      aria-labelledby="biz-kill-title"
      data-testid="biz-kill"
    >
      <h2 id="biz-kill-title" className="card-title">
        {t('business.kill.title')}
      </h2>
      {due ? (
        <div className="biz-kill-alert" role="alert">
          <p>
            {t('business.kill.due', {
              date: formatDueDate(business.kill_date ?? '', language),
              criteria: business.kill_criteria ?? '',
            })}
          </p>
          <div className="biz-actions">
            <button
              type="button"
              className="danger"
              disabled={close.isPending}
              onClick={() => close.mutate(undefined)}
            >
              {t('business.close')}
            </button>
            <button
              type="button"
              disabled={extend.isPending}
              onClick={() => extend.mutate(undefined)}
            >
              {t('business.kill.extend')}
            </button>
          </div>
        </div>
      ) : null}
      <div className="biz-kill-fields">
        <FormField label={t('business.kill.criteria')}>
          {(control) => (
            <input
              {...control}
              name="killCriteria"
              placeholder={t('business.kill.criteriaPh')}
              value={criteria}
              onChange={(e) => setCriteria(e.target.value)}
            />
          )}
        </FormField>
        <DateField
          label={t('business.kill.date')}
          name="killDate"
          value={date}
          onChange={setDate}
        />
        {changed ? (
          <button
            type="button"
            className="primary"
            disabled={save.isPending}
            onClick={() => save.mutate(undefined)}
          >
            {t('common.save')}
          </button>
        ) : null}
      </div>
      {extended ? (
        <p className="biz-kill-extended" role="status">
          {t('business.kill.extendHint')}
        </p>
      ) : null}
      <p className="hint">{t('business.kill.hint')}</p>
    </section>
  );
}
