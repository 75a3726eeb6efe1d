// "Добавить показатель" (also when editing): one lab row. A new row can be saved with
// "Сохранить +", which keeps the dialog open for the next indicator of the same report.

import { useState } from 'react';
import {
  labForm,
  labFromForm,
  newLabForm,
  nextLabForm,
  type LabForm,
  type LabFormError,
} from '@core/health/medical';
import { DateField } from '../../components/DateField';
import { Modal } from '../../components/Modal';
import { showToast } from '../../components/toasts';
import type { LabEntry } from '../../data/health-medical-repository';
import { useT } from '../../i18n';
import { medicalRepository } from '../../instances';
import { useHealthMutation } from './health-hooks';
import { medicalMessage } from './medical-labels';
import { MedicalDialogFooter } from './MedicalDialogFooter';
import { MedicalTextField } from './MedicalTextField';

export function LabDialog({
  row,
  today,
  onClose,
}: {
  row?: LabEntry;
  today: string;
  onClose: () => void;
}) {
  const t = useT();
  const [initial, setInitial] = useState<LabForm>(() => (row ? labForm(row) : newLabForm(today)));
  const [form, setForm] = useState(initial);
  const [tried, setTried] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const checked = labFromForm(form);
  const save = useHealthMutation((f: LabForm) => medicalRepository.saveLab(f, row?.id));
  const remove = useHealthMutation(() => medicalRepository.deleteLab(row?.id ?? ''));
  const busy = save.isPending || remove.isPending;
  const dirty = JSON.stringify(form) !== JSON.stringify(initial);

  const set = (key: keyof LabForm) => (value: string) => setForm((f) => ({ ...f, [key]: value }));
  const errorOf = (field: LabFormError) =>
    tried && !checked.ok && checked.error === field
      ? t(field === 'date' ? 'health.medical.badDate' : 'health.medical.required')
      : null;

  const submit = (more: boolean) => {
    setTried(true);
    if (!checked.ok) return;
    setFailure(null);
    save.mutate(form, {
      onSuccess: () => {
        showToast(t('health.saved'));
        if (!more) {
          onClose();
          return;
        }
        const next = nextLabForm(form);
        setInitial(next);
        setForm(next);
        setTried(false);
        document.querySelector<HTMLInputElement>('input[name="lab-indicator"]')?.focus();
      },
      onError: (error) => setFailure(medicalMessage(t, error)),
    });
  };

  return (
    <Modal
      title={t('health.labs.add')}
      onClose={busy ? undefined : onClose}
      dirty={dirty}
      closeButton
      testId="lab-dialog"
    >
      <form
        className="health-form"
        onSubmit={(e) => {
          e.preventDefault();
          submit(false);
        }}
      >
        <DateField
          label={t('health.labs.date')}
          name="lab-date"
          value={form.date}
          onChange={set('date')}
          error={errorOf('date')}
        />
        <MedicalTextField
          label={t('health.labs.panel')}
          name="lab-panel"
          placeholder={t('health.labs.panelPh')}
          value={form.panel}
          onChange={set('panel')}
          error={errorOf('panel')}
        />
        <MedicalTextField
          label={t('health.labs.indicator')}
          name="lab-indicator"
          placeholder={t('health.labs.indicatorPh')}
          value={form.indicator}
          onChange={set('indicator')}
          error={errorOf('indicator')}
        />
        <div className="health-row">
          <MedicalTextField
            label={t('health.labs.value')}
            name="lab-value"
            value={form.value}
            onChange={set('value')}
            error={errorOf('value')}
          />
          <MedicalTextField
            label={t('health.labs.unit')}
            name="lab-unit"
            value={form.unit}
            onChange={set('unit')}
          />
          <MedicalTextField
            label={t('health.labs.ref')}
            name="lab-ref"
            placeholder={t('health.labs.refPh')}
            value={form.reference}
            onChange={set('reference')}
          />
        </div>
        <MedicalTextField
          label={t('health.labs.lab')}
          name="lab-lab"
          value={form.lab}
          onChange={set('lab')}
        />
        <MedicalTextField
          label={t('health.labs.note')}
          name="lab-note"
          value={form.note}
          onChange={set('note')}
        />
        <MedicalDialogFooter
          failure={failure}
          busy={busy}
          onDelete={
            row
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
        >
          {row ? null : (
            <button
              type="button"
              data-testid="lab-save-more"
              disabled={busy}
              onClick={() => submit(true)}
            >
              {`${t('common.save')} +`}
            </button>
          )}
        </MedicalDialogFooter>
      </form>
    </Modal>
  );
}
