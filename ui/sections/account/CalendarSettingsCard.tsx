import { useId, useState } from 'react';
import { errorText } from '../../data/errors';
import { translate } from '../../i18n/translate';
import { useSetSetting, useSetting } from '../../instances';

export const OVERLOAD_HOURS_MIN = 1;
export const OVERLOAD_HOURS_MAX = 24;

/** The hours norm typed by the user, or null when it must not be stored. */
export function parseOverloadHours(text: string): number | null {
  const trimmed = text.trim().replace(',', '.');
  if (!trimmed) return null;
  const value = Number(trimmed);
  if (!Number.isFinite(value) || value < OVERLOAD_HOURS_MIN || value > OVERLOAD_HOURS_MAX) {
    return null;
  }
  return value;
}

/** Account page card "Календарь": the "no goal" mark and the daily hours norm. */
export function CalendarSettingsCard() {
  const switchId = useId();
  const hoursId = useId();
  const showNoGoal = useSetting('calendar.show_no_goal');
  const hours = useSetting('calendar.day_overload_hours');
  const save = useSetSetting();
  // What the user is typing; null shows the stored value. Invalid input stays visible while
  // the field has focus and is then replaced by the stored value.
  const [draft, setDraft] = useState<string | null>(null);
  const invalid = draft !== null && parseOverloadHours(draft) === null;

  const onHours = (text: string) => {
    setDraft(text);
    const value = parseOverloadHours(text);
    if (value !== null && value !== hours.data) {
      save.mutate({ key: 'calendar.day_overload_hours', value });
    }
  };

  const loadError = showNoGoal.error ?? hours.error;
  return (
    <section className="card account-calendar">
      <h2 className="card-title">{translate('account.calendar.title')}</h2>
      <div className="field field-switch">
        <input
          id={switchId}
          type="checkbox"
          role="switch"
          checked={showNoGoal.data ?? true}
          disabled={showNoGoal.isPending}
          onChange={(e) => save.mutate({ key: 'calendar.show_no_goal', value: e.target.checked })}
        />
        <label htmlFor={switchId}>{translate('account.calendar.showNoGoal')}</label>
      </div>
      <div className="field">
        <label htmlFor={hoursId}>{translate('account.calendar.overload')}</label>
        <input
          id={hoursId}
          type="number"
          inputMode="decimal"
          min={OVERLOAD_HOURS_MIN}
          max={OVERLOAD_HOURS_MAX}
          step={1}
          value={draft ?? (hours.data === undefined ? '' : String(hours.data))}
          aria-invalid={invalid || undefined}
          disabled={hours.isPending}
          onChange={(e) => onHours(e.target.value)}
          onBlur={() => setDraft(null)}
        />
      </div>
      {loadError || save.error ? (
        <p className="error" role="alert">
          {errorText(save.error ?? loadError)}
        </p>
      ) : null}
    </section>
  );
}
