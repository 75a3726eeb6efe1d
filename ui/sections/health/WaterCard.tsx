// "Вода" of the day: the total against the target, one and two glasses, an own amount, the
// portions as removable chips, and the target and glass settings.

import { useState } from 'react';
import { formatClock } from '@core/format/date';
import { formatNumber } from '@core/format/number';
import { parseDecimal, waterPortionMl, waterProgress, waterSettingsFromForm } from '@core/health';
import { errorText } from '../../data/errors';
import { useI18n, useT } from '../../i18n';
import { FormField } from '../../components/FormField';
import { showError } from '../../components/toasts';
import { healthRepository, useEffectiveTimeZone, useSetSetting, useSetting } from '../../instances';
import { useHealthMutation, useWater } from './health-hooks';
import { healthMessage } from './labels';

export function WaterCard({ date }: { date: string }) {
  const t = useT();
  const { language } = useI18n();
  const zone = useEffectiveTimeZone();
  const water = useWater(date);
  const target = useSetting('health.water_target_ml').data ?? 2000;
  const glass = useSetting('health.water_glass_ml').data ?? 250;
  const setSetting = useSetSetting();
  const [own, setOwn] = useState('');
  const [ownError, setOwnError] = useState<string | null>(null);
  const [settings, setSettings] = useState<{ targetMl: string; glassMl: string } | null>(null);
  const add = useHealthMutation((ml: number) => healthRepository.addWater(date, ml));
  const remove = useHealthMutation((id: string) => healthRepository.removeWater(id));

  const list = water.data ?? [];
  const total = list.reduce((s, w) => s + w.ml, 0);
  const { percent, done } = waterProgress(total, target);
  const onError = (error: Error) => showError(errorText(error));

  const addOwn = () => {
    const ml = waterPortionMl(parseDecimal(own));
    if (ml === null) {
      setOwnError(healthMessage('water'));
      return;
    }
    setOwnError(null);
    add.mutate(ml, { onSuccess: () => setOwn(''), onError });
  };

  const saveSettings = async () => {
    if (!settings) return;
    const values = waterSettingsFromForm(settings);
    try {
      for (const [key, value] of Object.entries(values)) {
        await setSetting.mutateAsync({ key: key as 'health.water_target_ml', value });
      }
      setSettings(null);
    } catch (error) {
      showError(errorText(error));
    }
  };

  return (
    <section
      className="health-card"
      aria-labelledby="health-water-title"
      data-testid="health-water"
    >
      <header className="health-card-head">
        <h3 id="health-water-title">{t('health.water.title')}</h3>
        <button
          type="button"
          className="link"
          aria-expanded={settings !== null}
          onClick={() =>
            setSettings(settings ? null : { targetMl: String(target), glassMl: String(glass) })
          }
        >
          {t('health.water.settings')}
        </button>
      </header>
      <p>
        {t('health.water.total', { ml: formatNumber(total), target: formatNumber(target) })} ·{' '}
        {percent}%
      </p>
      <div
        className="health-bar"
        role="meter"
        aria-label={t('health.water.title')}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
      >
        <span style={{ width: `${percent}%` }} />
      </div>
      {done ? <p className="health-done">{t('health.water.done')}</p> : null}
      {settings ? (
        <form
          className="health-inline"
          onSubmit={(e) => {
            e.preventDefault();
            void saveSettings();
          }}
        >
          <FormField label={t('health.water.target')}>
            {(control) => (
              <input
                {...control}
                inputMode="numeric"
                value={settings.targetMl}
                onChange={(e) => setSettings({ ...settings, targetMl: e.target.value })}
              />
            )}
          </FormField>
          <FormField label={t('health.water.glassSize')}>
            {(control) => (
              <input
                {...control}
                inputMode="numeric"
                value={settings.glassMl}
                onChange={(e) => setSettings({ ...settings, glassMl: e.target.value })}
              />
            )}
          </FormField>
          <button type="submit" className="primary">
            {t('common.save')}
          </button>
        </form>
      ) : null}
      <div className="health-buttons">
        <button type="button" onClick={() => add.mutate(glass, { onError })}>
          {t('health.water.glass', { ml: formatNumber(glass) })}
        </button>
        <button type="button" onClick={() => add.mutate(glass * 2, { onError })}>
          {t('health.water.bottle', { ml: formatNumber(glass * 2) })}
        </button>
      </div>
      <form
        className="health-inline"
        onSubmit={(e) => {
          e.preventDefault();
          addOwn();
        }}
      >
        <FormField label={t('health.water.custom')} error={ownError}>
          {(control) => (
            <input
              {...control}
              name="water-ml"
              inputMode="numeric"
              value={own}
              onChange={(e) => setOwn(e.target.value)}
            />
          )}
        </FormField>
        <button type="submit" disabled={!own.trim() || add.isPending}>
          {t('health.water.add')}
        </button>
      </form>
      {water.isSuccess && list.length === 0 ? (
        <p className="health-muted">{t('health.water.empty')}</p>
      ) : (
        <ul className="health-chips">
          {list.map((w) => (
            <li key={w.id}>
              {formatNumber(w.ml)} {t('units.ml')} ·{' '}
              {formatClock(Date.parse(w.created_at), zone, language)}
              <button
                type="button"
                className="icon"
                aria-label={t('health.water.remove', { ml: formatNumber(w.ml) })}
                title={t('health.water.remove', { ml: formatNumber(w.ml) })}
                onClick={() => remove.mutate(w.id, { onError })}
              >
                ×
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
