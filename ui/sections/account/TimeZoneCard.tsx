import { useId } from 'react';
import { errorText } from '../../data/errors';
import { effectiveZone, systemTimeZone } from '../../data/runtime';
import { translate } from '../../i18n/translate';
import { useSetSetting, useSetting } from '../../instances';

/** The zones offered besides the system one, in display order. */
export const TIME_ZONE_CHOICES = [
  'Europe/Moscow',
  'Europe/Minsk',
  'Europe/Kaliningrad',
  'Europe/Samara',
  'Asia/Yekaterinburg',
  'Asia/Novosibirsk',
  'Asia/Vladivostok',
  'Europe/Warsaw',
  'Europe/Berlin',
  'Europe/London',
  'Asia/Tbilisi',
  'Asia/Almaty',
  'America/New_York',
] as const;

export interface TimeZoneCardProps {
  /**
   * Called in the background after a new choice is stored, with the effective zone (the system
   * zone's name for the system choice): tells the service and re-sends reminders. Its
   * failures are ignored.
   */
  onZoneChange?: (effectiveZone: string) => unknown;
}

/** Account page card "Часовой пояс": stores `user.tz` ("" = the system zone). */
export function TimeZoneCard({ onZoneChange }: TimeZoneCardProps) {
  const selectId = useId();
  const stored = useSetting('user.tz');
  const save = useSetSetting();
  const current = stored.data ?? '';
  const choices: readonly string[] = TIME_ZONE_CHOICES;
  // A zone chosen on another device may be outside the list; show it rather than misreport.
  const options = current && !choices.includes(current) ? [...choices, current] : choices;

  const choose = (zone: string) => {
    save
      .mutateAsync({ key: 'user.tz', value: zone })
      .then(() => onZoneChange?.(effectiveZone(zone)))
      .catch(() => undefined);
  };

  return (
    <section className="card account-tz">
      <h2 className="card-title">
        <label htmlFor={selectId}>{translate('account.tz.title')}</label>
      </h2>
      <select
        id={selectId}
        value={current}
        disabled={stored.isPending}
        onChange={(e) => choose(e.target.value)}
      >
        <option value="">
          {translate('account.tz.system', { tz: systemTimeZone() ?? 'UTC' })}
        </option>
        {options.map((zone) => (
          <option key={zone} value={zone}>
            {zone}
          </option>
        ))}
      </select>
      <p className="hint">{translate('account.tz.hint')}</p>
      {stored.error || save.error ? (
        <p className="error" role="alert">
          {errorText(save.error ?? stored.error)}
        </p>
      ) : null}
    </section>
  );
}
