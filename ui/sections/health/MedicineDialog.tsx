// "Лекарство": name, dose, intake times, every N days, the course period, food, note and the
// bot reminder; "Удалить" for an existing medicine. A failed save keeps the form.

import { useState } from 'react';
import {
  EVERY_DAYS_MAX,
  medicineForm,
  medicineFromForm,
  newMedicineForm,
  type MedicineForm,
  type WithFood,
} from '@core/health/medical';
import { DateField } from '../../components/DateField';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { SelectField } from '../../components/SelectField';
import { showToast } from '../../components/toasts';
import { useChangedFromStart } from '../../components/unsaved';
import type { MedicineEntry } from '../../data/health-medical-repository';
import { useT } from '../../i18n';
import { medicalRepository } from '../../instances';
import { useHealthMutation } from './health-hooks';
import { MedicalDialogFooter } from './MedicalDialogFooter';
import { medicalMessage } from './medical-labels';

const FOOD: readonly (WithFood | '')[] = ['', 'before', 'after', 'with'];

export function MedicineDialog({
  medicine,
  today,
  onClose,
}: {
  medicine?: MedicineEntry;
  today: string;
  onClose: () => void;
}) {
  const t = useT();
  const [form, setForm] = useState<MedicineForm>(() =>
    medicine ? medicineForm(medicine) : newMedicineForm(today),
  );
  const [tried, setTried] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const checked = medicineFromForm(form);
  const save = useHealthMutation(() => medicalRepository.saveMedicine(form, medicine?.id));
  const remove = useHealthMutation(() => medicalRepository.deleteMedicine(medicine?.id ?? ''));
  const busy = save.isPending || remove.isPending;
  const dirty = useChangedFromStart(form);

  const set = <K extends keyof MedicineForm>(key: K, value: MedicineForm[K]) =>
    setForm((f) => ({ ...f, [key]: value }));
  const errorOf = (field: 'name' | 'start_date' | 'end_date' | 'times') => {
    if (!tried || checked.ok || checked.error !== field) return null;
    if (field === 'times') return t('health.meds.badTimes');
    return field === 'name' ? t('health.medical.required') : t('health.medical.badDate');
  };

  const submit = () => {
    setTried(true);
    if (!checked.ok) return;
    setFailure(null);
    save.mutate(undefined, {
      onSuccess: () => {
        showToast(t('health.meds.saved'));
        onClose();
      },
      onError: (error) => setFailure(medicalMessage(t, error)),
    });
  };

  const text = (
    key: 'name' | 'dose' | 'times' | 'note',
    label: string,
    opts: { placeholder?: string; hint?: string } = {},
  ) => (
    <FormField
      label={label}
      hint={opts.hint}
      error={key === 'name' || key === 'times' ? errorOf(key) : null}
    >
      {(control) => (
        <input
          {...control}
          name={`med-${key}`}
          placeholder={opts.placeholder}
          value={form[key]}
          onChange={(e) => set(key, e.target.value)}
        />
      )}
    </FormField>
  );

  return (
    <Modal
      title={t('health.meds.edit')}
      onClose={busy ? undefined : onClose}
      dirty={dirty}
      closeButton
      testId="med-dialog"
    >
      <form
        className="health-form"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        {text('name', t('health.meds.name'))}
        {text('dose', t('health.meds.dose'), { placeholder: t('health.meds.dosePh') })}
        {text('times', t('health.meds.times'), {
          placeholder: t('health.meds.timesPh'),
          hint: t('health.meds.timesHint'),
        })}
        <FormField label={t('health.meds.everyDays')}>
          {(control) => (
            <input
              {...control}
              name="med-every"
              type="number"
              min={1}
              max={EVERY_DAYS_MAX}
              value={form.everyDays}
              onChange={(e) => set('everyDays', e.target.value)}
            />
          )}
        </FormField>
        <div className="health-row">
          <DateField
            label={t('health.meds.start')}
            name="med-start"
            value={form.startDate}
            onChange={(v) => set('startDate', v)}
            error={errorOf('start_date')}
          />
          <DateField
            label={t('health.meds.end')}
            name="med-end"
            value={form.endDate}
            onChange={(v) => set('endDate', v)}
            error={errorOf('end_date')}
          />
        </div>
        <SelectField
          label={t('health.meds.withFood')}
          name="med-food"
          value={form.withFood}
          options={FOOD.map((f) => ({
            value: f,
            label: t(`health.meds.food.${f === '' ? 'none' : f}`),
          }))}
          onChange={(v) => set('withFood', v)}
        />
        {text('note', t('health.meds.note'))}
        <label className="health-check">
          <input
            type="checkbox"
            name="med-remind"
            checked={form.remind}
            onChange={(e) => set('remind', e.target.checked)}
          />
          {t('health.meds.remind')}
        </label>
        <p className="hint">{t('health.meds.remindHint')}</p>
        <MedicalDialogFooter
          failure={failure}
          busy={busy}
          onDelete={
            medicine
              ? () =>
                  remove.mutate(undefined, {
                    onSuccess: () => {
                      showToast(t('health.meds.deleted'));
                      onClose();
                    },
                    onError: (error) => setFailure(medicalMessage(t, error)),
                  })
              : undefined
          }
          onCancel={onClose}
        ></MedicalDialogFooter>
      </form>
    </Modal>
  );
}
