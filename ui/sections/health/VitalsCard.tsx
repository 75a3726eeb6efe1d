// "Давление и пульс" of the day: the form (time prefilled with now), the records by time with
// the high and low marks, and the note that these values are not a diagnosis.

import { useState } from 'react';
import { formatClock } from '@core/format/date';
import { parseVitalsForm, vitalsMark, type VitalsFormCode } from '@core/health';
import { errorText } from '../../data/errors';
import { useI18n, useT } from '../../i18n';
import { FormField } from '../../components/FormField';
import { showError } from '../../components/toasts';
import { healthRepository, useEffectiveTimeZone } from '../../instances';
import { useHealthMutation, useVitals } from './health-hooks';

const CODE_TEXT = {
  empty: 'health.vitals.badEmpty',
  pair: 'health.vitals.badPair',
  range: 'health.vitals.badRange',
} as const satisfies Record<VitalsFormCode, string>;

export function VitalsCard({ date }: { date: string; today: string }) {
  const t = useT();
  const { language } = useI18n();
  const zone = useEffectiveTimeZone();
  const vitals = useVitals(date);
  const blank = () => ({
    systolic: '',
    diastolic: '',
    pulse: '',
    time: formatClock(Date.now(), zone, language),
    note: '',
  });
  const [form, setForm] = useState(blank);
  const [error, setError] = useState<string | null>(null);
  const add = useHealthMutation(healthRepository.addVitals.bind(healthRepository));
  const remove = useHealthMutation((id: string) => healthRepository.removeVitals(id));

  const submit = () => {
    const parsed = parseVitalsForm(form);
    if (!parsed.ok) {
      setError(t(CODE_TEXT[parsed.code]));
      return;
    }
    setError(null);
    add.mutate(
      { date, time: form.time.trim() || null, note: form.note, ...parsed.record },
      { onSuccess: () => setForm(blank()), onError: (e) => setError(errorText(e)) },
    );
  };

  const field = (key: keyof typeof form, label: string, extra: { placeholder?: string } = {}) => (
    <FormField label={label}>
      {(control) => (
        <input
          {...control}
          name={`vitals-${key}`}
          inputMode={key === 'note' || key === 'time' ? undefined : 'numeric'}
          value={form[key]}
          placeholder={extra.placeholder}
          onChange={(e) => setForm({ ...form, [key]: e.target.value })}
        />
      )}
    </FormField>
  );

  const list = vitals.data ?? [];
  return (
    <section
      className="health-card"
      aria-labelledby="health-vitals-title"
      data-testid="health-vitals"
    >
      <h3 id="health-vitals-title">{t('health.vitals.title')}</h3>
      <form
        className="health-form"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        <div className="health-row">
          {field('systolic', t('health.vitals.sys'))}
          {field('diastolic', t('health.vitals.dia'))}
          {field('pulse', t('health.vitals.pulse'))}
          {field('time', t('health.vitals.time'))}
        </div>
        {field('note', t('health.vitals.note'), { placeholder: t('health.vitals.notePh') })}
        {error ? (
          <p className="error-text" role="alert">
            {error}
          </p>
        ) : null}
        <div>
          <button type="submit" className="primary" disabled={add.isPending}>
            {t('health.vitals.save')}
          </button>
        </div>
      </form>
      {vitals.isSuccess && list.length === 0 ? (
        <p className="health-muted">{t('health.vitals.empty')}</p>
      ) : (
        <ul className="health-list">
          {list.map((v) => {
            const mark = vitalsMark(v);
            return (
              <li key={v.id}>
                <span className="health-muted">{v.time ?? '—'}</span>
                {v.systolic !== null ? (
                  <span>
                    {t('health.vitals.bp', { sys: v.systolic, dia: v.diastolic ?? '' })}{' '}
                    <span className="health-muted">{t('health.vitals.unitBp')}</span>
                  </span>
                ) : null}
                {v.pulse !== null ? (
                  <span>{t('health.vitals.pulseValue', { n: v.pulse })}</span>
                ) : null}
                {mark ? (
                  <span className="health-alert">
                    {mark === 'high' ? t('health.vitals.high') : t('health.vitals.low')}
                  </span>
                ) : null}
                {v.note ? <span className="health-muted">{v.note}</span> : null}
                <button
                  type="button"
                  className="icon"
                  aria-label={`${t('common.delete')}: ${v.time ?? ''} ${v.systolic ?? ''}/${v.diastolic ?? ''}`}
                  title={t('common.delete')}
                  onClick={() => remove.mutate(v.id, { onError: (e) => showError(errorText(e)) })}
                >
                  ×
                </button>
              </li>
            );
          })}
        </ul>
      )}
      <p className="health-muted health-small">{t('health.vitals.hint')}</p>
    </section>
  );
}
