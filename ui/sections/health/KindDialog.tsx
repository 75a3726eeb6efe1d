// An own kind of workout: its name and the intensity whose preset MET it stores.

import { useState } from 'react';
import { INTENSITY_MET, nearestIntensity, type ActivityType, type Intensity } from '@core/health';
import { normalizeText } from '@core/text';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { showToast } from '../../components/toasts';
import { healthRepository } from '../../instances';
import { useHealthMutation } from './health-hooks';
import { KindFields } from './KindFields';

export function KindDialog({ kind, onClose }: { kind: ActivityType | null; onClose: () => void }) {
  const t = useT();
  const [name, setName] = useState(kind?.name ?? '');
  const [intensity, setIntensity] = useState<Intensity>(
    kind ? nearestIntensity(kind.met) : 'moderate',
  );
  const [failure, setFailure] = useState<string | null>(null);
  const dirty = useChangedFromStart([name, intensity]);
  const save = useHealthMutation(async () => {
    const met = INTENSITY_MET[intensity];
    if (kind) await healthRepository.updateActivityType(kind.id, { name, met });
    else await healthRepository.createActivityType(name, met);
  });
  const ready = normalizeText(name) !== '';

  return (
    <Modal
      dirty={dirty}
      title={kind ? t('health.activity.kinds.rename') : t('health.activity.kinds.add')}
      onClose={save.isPending ? undefined : onClose}
    >
      <form
        className="health-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (!ready) return;
          setFailure(null);
          save.mutate(undefined, {
            onSuccess: () => {
              showToast(t('health.saved'));
              onClose();
            },
            onError: (error) => setFailure(errorText(error)),
          });
        }}
      >
        <KindFields name={name} intensity={intensity} onName={setName} onIntensity={setIntensity} />
        {failure ? (
          <p className="error-text" role="alert">
            {failure}
          </p>
        ) : null}
        <div className="actions">
          <button type="button" onClick={onClose} disabled={save.isPending}>
            {t('common.cancel')}
          </button>
          <button type="submit" className="primary" disabled={!ready || save.isPending}>
            {t('common.save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
