// "Тренировка": the kind (built-in, own, or a new own kind with its intensity), distance, time,
// steps or style, the pace, the energy computed with the weight of the day or typed by hand.

import { useState } from 'react';
import {
  INTENSITY_MET,
  paceAndSpeed,
  parseDecimal,
  parseDuration,
  prepareActivity,
  SWIM_STYLES,
  workoutFormError,
  type ActivityInput,
  type ActivityKind,
  type Intensity,
} from '@core/health';
import type { SwimStyle } from '@core/defaults';
import { formatNumber } from '@core/format/number';
import { formatWorkoutDuration } from '@core/health';
import { errorText } from '../../data/errors';
import type { Workout } from '../../data/health-repository';
import { useT } from '../../i18n';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { SelectField } from '../../components/SelectField';
import { showToast } from '../../components/toasts';
import { healthRepository } from '../../instances';
import { useActivityTypes, useHealthMutation, useProfile, useWeightOn } from './health-hooks';
import { KindFields } from './KindFields';
import { healthMessage, kcalText } from './labels';

const NEW_KIND = '+new';

/** The kind select's value: a built-in kind, an own kind's id, or the new-kind choice. */
function kindValue(w: Workout | null): string {
  if (!w) return 'run';
  return w.type === 'custom' ? (w.custom_type_id ?? 'run') : w.type;
}

const numberText = (n: number | null | undefined) =>
  n === null || n === undefined ? '' : String(n);

export function WorkoutDialog({
  date,
  workout,
  onClose,
}: {
  date: string;
  workout: Workout | null;
  onClose: () => void;
}) {
  const t = useT();
  const types = useActivityTypes(true);
  const weight = useWeightOn(workout?.date ?? date);
  const profile = useProfile();
  const [kind, setKind] = useState(kindValue(workout));
  const [newName, setNewName] = useState('');
  const [intensity, setIntensity] = useState<Intensity>('moderate');
  const [distance, setDistance] = useState(() => {
    if (!workout?.distance_m) return '';
    return workout.type === 'swim' ? String(workout.distance_m) : String(workout.distance_m / 1000);
  });
  const [duration, setDuration] = useState(
    workout?.duration_sec ? formatWorkoutDuration(workout.duration_sec) : '',
  );
  const [steps, setSteps] = useState(numberText(workout?.steps));
  const [style, setStyle] = useState<SwimStyle>(workout?.swim_style ?? 'leisure');
  const [manual, setManual] = useState(workout?.kcal_manual === 1);
  const [kcal, setKcal] = useState(workout?.kcal_manual === 1 ? numberText(workout.kcal) : '');
  const [note, setNote] = useState(workout?.note ?? '');
  const [failure, setFailure] = useState<string | null>(null);
  const dirty = useChangedFromStart([
    kind,
    newName,
    intensity,
    distance,
    duration,
    steps,
    style,
    manual,
    kcal,
    note,
  ]);

  const creating = kind === NEW_KIND;
  const builtin = kind === 'run' || kind === 'walk' || kind === 'swim';
  const type: ActivityKind = builtin ? (kind as ActivityKind) : 'custom';
  const ownType = types.data?.find((x) => x.id === kind) ?? null;
  const distanceValue = parseDecimal(distance);
  const distanceM =
    distanceValue === null
      ? null
      : Math.round(type === 'swim' ? distanceValue : distanceValue * 1000);
  const durationSec = parseDuration(duration);
  const stepsValue = parseDecimal(steps);
  const kcalValue = manual ? parseDecimal(kcal) : null;

  const input: ActivityInput = {
    date: workout?.date ?? date,
    type,
    custom_type_id: type === 'custom' ? (ownType?.id ?? null) : null,
    distance_m: builtin ? distanceM : null,
    duration_sec: durationSec,
    steps: type === 'walk' && stepsValue !== null ? Math.round(stepsValue) : null,
    swim_style: type === 'swim' ? style : null,
    note,
    kcal_override: manual ? kcalValue : null,
  };
  const code = workoutFormError({
    type,
    creatingType: creating,
    newTypeName: newName,
    distance_m: input.distance_m,
    duration_sec: durationSec,
    steps: input.steps,
    kcal_override: input.kcal_override,
  });
  const manualMissing = manual && (kcalValue === null || kcalValue < 0);
  const manualBad = manualMissing && kcal.trim() !== '';
  const preview = prepareActivity(input, {
    profile: profile.data ?? null,
    weightKg: weight.data ?? null,
    customMet: creating ? INTENSITY_MET[intensity] : (ownType?.met ?? null),
  });
  const pace =
    (type === 'run' || type === 'walk') && distanceM && durationSec
      ? paceAndSpeed(distanceM, durationSec)
      : null;

  const save = useHealthMutation(async () => {
    let typeId = input.custom_type_id;
    if (creating) {
      typeId = (await healthRepository.createActivityType(newName, INTENSITY_MET[intensity])).id;
    }
    const row = { ...input, custom_type_id: typeId };
    if (workout) await healthRepository.updateActivity(workout.id, row);
    else await healthRepository.addActivity(row);
  });

  const submit = () => {
    if (code || manualMissing) return;
    setFailure(null);
    save.mutate(undefined, {
      onSuccess: () => {
        showToast(t('health.saved'));
        onClose();
      },
      onError: (error) => setFailure(errorText(error)),
    });
  };

  const text = (
    label: string,
    value: string,
    set: (v: string) => void,
    name: string,
    hint?: string,
    decimal = true,
  ) => (
    <FormField label={label} hint={hint}>
      {(control) => (
        <input
          {...control}
          name={name}
          inputMode={decimal ? 'decimal' : undefined}
          value={value}
          onChange={(e) => set(e.target.value)}
        />
      )}
    </FormField>
  );

  const kindOptions = [
    ...(['run', 'walk', 'swim'] as const).map((k) => ({
      value: k as string,
      label: t(`health.activity.types.${k}`),
    })),
    ...(types.data ?? [])
      .filter((x) => !x.archived || x.id === kind)
      .map((x) => ({ value: x.id, label: x.name })),
    { value: NEW_KIND, label: t('health.activity.types.custom') },
  ];

  return (
    <Modal
      dirty={dirty}
      title={t('health.activity.title')}
      onClose={save.isPending ? undefined : onClose}
      className="health-dialog"
      testId="health-workout-dialog"
    >
      <form
        className="health-form"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        <SelectField
          label={t('health.activity.type')}
          name="kind"
          value={kind}
          options={kindOptions}
          onChange={setKind}
        />
        {creating ? (
          <KindFields
            name={newName}
            intensity={intensity}
            onName={setNewName}
            onIntensity={setIntensity}
          />
        ) : null}
        {builtin
          ? text(
              type === 'swim' ? t('health.activity.distanceM') : t('health.activity.distanceKm'),
              distance,
              setDistance,
              'distance',
            )
          : null}
        {text(
          t('health.activity.duration'),
          duration,
          setDuration,
          'duration',
          t('health.activity.durationHint'),
          false,
        )}
        {type === 'walk'
          ? text(
              t('health.activity.steps'),
              steps,
              setSteps,
              'steps',
              t('health.activity.stepsHint'),
            )
          : null}
        {type === 'swim' ? (
          <SelectField
            label={t('health.activity.style')}
            name="style"
            value={style}
            options={SWIM_STYLES.map((s) => ({
              value: s,
              label: t(`health.activity.styles.${s}`),
            }))}
            onChange={setStyle}
          />
        ) : null}
        {pace ? (
          <p className="health-muted">
            {t('health.activity.pace', { pace: pace.pace, speed: formatNumber(pace.speed) })}
          </p>
        ) : null}
        {!manual ? (
          <p className="health-live" data-testid="health-workout-kcal">
            {weight.isSuccess && weight.data === null
              ? t('health.weightNeeded')
              : preview.kcal !== null
                ? t('health.activity.kcalAuto', { kcal: kcalText(preview.kcal) })
                : '—'}
          </p>
        ) : null}
        <label className="health-check">
          <input type="checkbox" checked={manual} onChange={(e) => setManual(e.target.checked)} />
          {t('health.activity.kcalManual')}
        </label>
        {manual ? text(t('health.activity.kcal'), kcal, setKcal, 'kcal') : null}
        {text(t('health.activity.note'), note, setNote, 'note', undefined, false)}
        {code === 'negative' || manualBad ? (
          <p className="error-text" role="alert">
            {healthMessage(manualBad ? 'kcal' : 'workout')}
          </p>
        ) : null}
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
            disabled={code !== null || manualMissing || save.isPending}
          >
            {t('common.save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
