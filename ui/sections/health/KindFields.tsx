// The name and intensity of an own kind of workout, as the kind dialog and the workout dialog
// (creating a kind on the way) ask for them.

import type { Intensity } from '@core/health';
import { FormField } from '../../components/FormField';
import { SelectField } from '../../components/SelectField';
import { useT } from '../../i18n';

const INTENSITIES: readonly Intensity[] = ['light', 'moderate', 'vigorous'];

export function KindFields({
  name,
  intensity,
  onName,
  onIntensity,
}: {
  name: string;
  intensity: Intensity;
  onName: (name: string) => void;
  onIntensity: (intensity: Intensity) => void;
}) {
  const t = useT();
  return (
    <>
      <FormField label={t('health.activity.typeName')}>
        {(control) => (
          <input
            {...control}
            name="kind-name"
            placeholder={t('health.activity.typeNameHint')}
            value={name}
            onChange={(e) => onName(e.target.value)}
          />
        )}
      </FormField>
      <SelectField
        label={t('health.activity.intensity')}
        name="intensity"
        value={intensity}
        options={INTENSITIES.map((i) => ({
          value: i,
          label: t(`health.activity.intensities.${i}`),
        }))}
        onChange={onIntensity}
      />
    </>
  );
}
