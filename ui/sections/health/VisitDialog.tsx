// "Добавить визит" (also when editing): date and doctor are needed, the rest is optional.

import { useState } from 'react';
import {
  newVisitForm,
  visitForm,
  visitFromForm,
  type VisitForm,
  type VisitFormError,
} from '@core/health/medical';
import { DateField } from '../../components/DateField';
import { Modal } from '../../components/Modal';
import { showToast } from '../../components/toasts';
import { useChangedFromStart } from '../../components/unsaved';
import type { VisitEntry } from '../../data/health-medical-repository';
import { useT } from '../../i18n';
import { medicalRepository } from '../../instances';
import { useHealthMutation } from './health-hooks';
import { medicalMessage } from './medical-labels';
import { MedicalDialogFooter } from './MedicalDialogFooter';
import { MedicalTextField } from './MedicalTextField';

const LONG = ['reason', 'conclusion', 'recommendations'] as const;

export function VisitDialog({
  visit,
  today,
  onClose,
}: {
  visit?: VisitEntry;
  today: string;
  onClose: () => void;
}) {
  const t = useT();
  const [form, setForm] = useState<VisitForm>(() =>
    visit ? visitForm(visit) : newVisitForm(today),
  );
  const [tried, setTried] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const checked = visitFromForm(form);
  const save = useHealthMutation(() => medicalRepository.saveVisit(form, visit?.id));
  const remove = useHealthMutation(() => medicalRepository.deleteVisit(visit?.id ?? ''));
  const busy = save.isPending || remove.isPending;
  const dirty = useChangedFromStart(form);

  const set = (key: keyof VisitForm) => (value: string) => setForm((f) => ({ ...f, [key]: value }));
  const errorOf = (field: VisitFormError) =>
    tried && !checked.ok && checked.error === field
      ? t(field === 'doctor' ? 'health.medical.required' : 'health.medical.badDate')
      : null;

  const submit = () => {
    setTried(true);
    if (!checked.ok) return;
    setFailure(null);
    save.mutate(undefined, {
      onSuccess: () => {
        showToast(t('health.saved'));
        onClose();
      },
      onError: (error) => setFailure(medicalMessage(t, error)),
    });
  };

  return (
    <Modal
      title={t('health.visits.add')}
      onClose={busy ? undefined : onClose}
      dirty={dirty}
      closeButton
      testId="visit-dialog"
    >
      <form
        className="health-form"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        <div className="health-row">
          <DateField
            label={t('health.visits.date')}
            name="visit-date"
            value={form.date}
            onChange={set('date')}
            error={errorOf('date')}
          />
          <MedicalTextField
            label={t('health.visits.doctor')}
            name="visit-doctor"
            placeholder={t('health.visits.doctorPh')}
            value={form.doctor}
            onChange={set('doctor')}
            error={errorOf('doctor')}
          />
        </div>
        <MedicalTextField
          label={t('health.visits.clinic')}
          name="visit-clinic"
          value={form.clinic}
          onChange={set('clinic')}
        />
        {LONG.map((key) => (
          <MedicalTextField
            key={key}
            label={t(`health.visits.${key}`)}
            name={`visit-${key}`}
            value={form[key]}
            onChange={set(key)}
            multiline
          />
        ))}
        <DateField
          label={t('health.visits.nextDate')}
          name="visit-next"
          value={form.nextDate}
          onChange={set('nextDate')}
          error={errorOf('next_date')}
        />
        <MedicalDialogFooter
          failure={failure}
          busy={busy}
          onDelete={
            visit
              ? () =>
                  remove.mutate(undefined, {
                    onSuccess: () => {
                      showToast(t('health.deleted'));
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
