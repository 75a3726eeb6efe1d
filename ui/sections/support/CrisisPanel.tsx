// "Нужна помощь сейчас": the helpline list of the chosen country, from the service or its
// cache; without a verified list, the emergency-number text. Numbers open through the host.

import {
  crisisPanel,
  CRISIS_COUNTRIES,
  initialCrisisCountry,
  type CrisisCountry,
} from '@core/diary';
import { Modal } from '../../components/Modal';
import { SelectField } from '../../components/SelectField';
import { showError } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { hostServices } from '../../data/host-services';
import { systemTimeZone } from '../../data/runtime';
import { useI18n } from '../../i18n';
import { useSetSetting, useSetting } from '../../instances';
import { inDesktopHost } from './host';
import { useCrisisContacts } from './support-hooks';

export function CrisisPanel({ onClose }: { onClose: () => void }) {
  const { t, localeTag } = useI18n();
  const stored = useSetting('support.country');
  const setSetting = useSetSetting();
  const contacts = useCrisisContacts();
  const country = initialCrisisCountry(stored.data, systemTimeZone());
  const view = contacts.isPending ? null : crisisPanel(contacts.data ?? null, country);
  const checked = view?.checkedAt
    ? t('support.crisis.checked', {
        date: new Date(view.checkedAt).toLocaleDateString(localeTag),
      })
    : null;

  const choose = (value: CrisisCountry) =>
    setSetting.mutate(
      { key: 'support.country', value },
      { onError: (e) => showError(errorText(e)) },
    );

  return (
    <Modal
      title={t('support.crisis.title')}
      description={t('support.crisis.text')}
      onClose={onClose}
      closeButton
      className="sup-crisis"
      testId="crisis-panel"
    >
      <SelectField
        label={t('support.crisis.country')}
        name="country"
        value={country}
        options={CRISIS_COUNTRIES.map((c) => ({
          value: c,
          label: t(`support.crisis.countries.${c}`),
        }))}
        onChange={choose}
      />
      {view === null ? (
        <p className="muted">{t('common.loading')}</p>
      ) : view.status === 'numbers' ? (
        <ul className="sup-crisis-lines" data-testid="crisis-lines">
          {view.lines.map((l) => (
            <li key={`${l.name}-${l.phone}`}>
              <div>
                <strong>{l.name}</strong>
                <div className="sup-crisis-phone">{l.phone}</div>
                {l.hours ? <div className="muted">{l.hours}</div> : null}
              </div>
              {inDesktopHost() ? (
                <button
                  type="button"
                  className="primary"
                  onClick={() =>
                    void hostServices.openUrl(l.tel).catch((e) => showError(errorText(e)))
                  }
                >
                  {t('support.crisis.call')}
                </button>
              ) : null}
            </li>
          ))}
        </ul>
      ) : (
        <div className="sup-crisis-fallback" data-testid="crisis-fallback">
          <p>
            <strong>{t('support.crisis.fallback')}</strong>
          </p>
          {view.unverified ? <p className="muted">{t('support.crisis.unverified')}</p> : null}
        </div>
      )}
      {checked ? <p className="muted">{checked}</p> : null}
    </Modal>
  );
}
