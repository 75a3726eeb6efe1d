// "Вес" of the day: the field prefilled with the day's weight; without one, the latest before.

import { useState } from 'react';
import { formatNumber } from '@core/format/number';
import { parseWeightInput } from '@core/health';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { FormField } from '../../components/FormField';
import { showToast } from '../../components/toasts';
import { healthRepository } from '../../instances';
import { useHealthMutation, useWeightDay } from './health-hooks';
import { healthMessage } from './labels';

export function WeightCard({ date }: { date: string }) {
  const day = useWeightDay(date);
  const own = day.data?.own ?? null;
  // A new day or a new stored weight starts the field again from the stored value.
  return (
    <WeightForm
      key={`${date}:${own ?? ''}`}
      date={date}
      own={own}
      last={day.data?.last ?? null}
      loaded={day.isSuccess}
    />
  );
}

function WeightForm({
  date,
  own,
  last,
  loaded,
}: {
  date: string;
  own: number | null;
  last: { date: string; kg: number } | null;
  loaded: boolean;
}) {
  const t = useT();
  const [value, setValue] = useState(own === null ? '' : formatNumber(own));
  const [error, setError] = useState<string | null>(null);

  const save = useHealthMutation((kg: number) => healthRepository.setWeight(date, kg));
  const submit = () => {
    const parsed = parseWeightInput(value.replace(/\s/g, ''));
    if (!parsed.ok) {
      setError(healthMessage('weight'));
      return;
    }
    setError(null);
    save.mutate(parsed.kg, {
      onSuccess: () => showToast(t('health.saved')),
      onError: (e) => setError(errorText(e)),
    });
  };

  let note: string | null = null;
  if (loaded && own === null) {
    note = last
      ? `${t('health.weightNone')}. ${t('health.weightLast', { value: formatNumber(last.kg) })}`
      : t('health.weightNone');
  }

  return (
    <section
      className="health-card"
      aria-labelledby="health-weight-title"
      data-testid="health-weight"
    >
      <h3 id="health-weight-title">{t('health.weight')}</h3>
      <form
        className="health-inline"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        <FormField label={t('health.weightKg')} error={error}>
          {(control) => (
            <input
              {...control}
              name="weight"
              inputMode="decimal"
              value={value}
              onChange={(e) => setValue(e.target.value)}
            />
          )}
        </FormField>
        <button type="submit" className="primary" disabled={save.isPending || !value.trim()}>
          {t('health.weightSave')}
        </button>
      </form>
      {note ? <p className="health-muted">{note}</p> : null}
    </section>
  );
}
