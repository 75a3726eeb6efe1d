// "Профиль здоровья": sex, year of birth, height, everyday activity and an own target.

import { useState } from 'react';
import {
  ACTIVITY_LEVELS,
  profileForm,
  profileFormReady,
  profileFromForm,
  profileTargetHint,
  type HealthProfile,
  type ProfileForm,
} from '@core/health';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { SelectField } from '../../components/SelectField';
import { showToast } from '../../components/toasts';
import { healthRepository } from '../../instances';
import { useHealthMutation } from './health-hooks';

const FACTOR_KEYS = {
  sedentary: 'health.profile.factors.f1_2',
  light: 'health.profile.factors.f1_375',
  moderate: 'health.profile.factors.f1_55',
  heavy: 'health.profile.factors.f1_725',
} as const;

export function ProfileDialog({
  profile,
  onClose,
}: {
  profile: HealthProfile | null;
  onClose: () => void;
}) {
  const t = useT();
  const [form, setForm] = useState<ProfileForm>(() => profileForm(profile));
  const [failure, setFailure] = useState<string | null>(null);
  const dirty = useChangedFromStart(form);
  const save = useHealthMutation((p: HealthProfile) => healthRepository.setProfile(p));
  const set = (patch: Partial<ProfileForm>) => setForm({ ...form, ...patch });

  const submit = () => {
    const p = profileFromForm(form);
    if (!p) return;
    setFailure(null);
    save.mutate(p, {
      onSuccess: () => {
        showToast(t('health.saved'));
        onClose();
      },
      onError: (error) => setFailure(errorText(error)),
    });
  };

  const number = (
    label: string,
    key: 'birthYear' | 'heightCm' | 'kcalTarget',
    name: string,
    hint?: string,
  ) => (
    <FormField label={label} hint={hint}>
      {(control) => (
        <input
          {...control}
          name={name}
          inputMode="decimal"
          value={form[key]}
          onChange={(e) => set({ [key]: e.target.value })}
        />
      )}
    </FormField>
  );

  return (
    <Modal
      dirty={dirty}
      title={t('health.profile.title')}
      description={t('health.profile.intro')}
      onClose={save.isPending ? undefined : onClose}
      testId="health-profile-dialog"
    >
      <form
        className="health-form"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        <SelectField
          label={t('health.profile.sex')}
          name="sex"
          value={form.sex}
          options={[
            { value: '', label: '—' },
            { value: 'm', label: t('health.profile.male') },
            { value: 'f', label: t('health.profile.female') },
          ]}
          onChange={(sex) => set({ sex })}
        />
        {number(t('health.profile.birthYear'), 'birthYear', 'birth_year')}
        {number(t('health.profile.height'), 'heightCm', 'height_cm')}
        <SelectField
          label={t('health.profile.factor')}
          name="activity_factor"
          hint={t('health.profile.factorHint')}
          value={form.activityFactor}
          options={ACTIVITY_LEVELS.map((l) => ({
            value: String(l.factor),
            label: t(FACTOR_KEYS[l.key]),
          }))}
          onChange={(activityFactor) => set({ activityFactor })}
        />
        {number(
          t('health.profile.target'),
          'kcalTarget',
          'kcal_target',
          profileTargetHint(form) === 'too_low' ? t('health.profile.tooLow') : undefined,
        )}
        {failure ? (
          <p className="error-text" role="alert">
            {failure}
          </p>
        ) : null}
        <div className="actions">
          <button type="button" onClick={onClose} disabled={save.isPending}>
            {t('common.cancel')}
          </button>
          <button
            type="submit"
            className="primary"
            disabled={!profileFormReady(form) || save.isPending}
          >
            {t('common.save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
