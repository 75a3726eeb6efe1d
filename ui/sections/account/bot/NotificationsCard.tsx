// Account page card "Уведомления": the bot's plan and summary times, quiet hours, the text mode
// of reminders (hidden: no titles leave the device) and the bot's three-day reports. Shown only
// when the service answers with the current preferences.

import { useMutation, useQuery } from '@tanstack/react-query';
import { useId, useState } from 'react';
import type { TextMode } from '@core/bot';
import { errorText } from '../../../data/errors';
import { accountKeys } from '../../../data/query';
import { FormField } from '../../../components/FormField';
import { showToast } from '../../../components/toasts';
import { useI18n } from '../../../i18n';
import type { BotApi, BotLink } from '../../../service/bot/bot-link';
import { useSetSetting, useSetting } from '../../../instances';

export interface NotificationPrefs {
  planTime: string;
  summaryTime: string;
  quietFrom: string;
  quietTo: string;
  textMode: TextMode;
}

const TIME_FIELDS = ['planTime', 'summaryTime', 'quietFrom', 'quietTo'] as const;
const HHMM = /^([01]\d|2[0-3]):[0-5]\d$/;

/** The preferences of a reply, or null when it is not a full, well-formed set. */
export function readPrefs(reply: unknown): NotificationPrefs | null {
  if (typeof reply !== 'object' || reply === null) return null;
  const r = reply as Record<string, unknown>;
  if (r.textMode !== 'full' && r.textMode !== 'hidden') return null;
  for (const f of TIME_FIELDS) if (typeof r[f] !== 'string' || !HHMM.test(r[f])) return null;
  return {
    planTime: r.planTime as string,
    summaryTime: r.summaryTime as string,
    quietFrom: r.quietFrom as string,
    quietTo: r.quietTo as string,
    textMode: r.textMode,
  };
}

export interface NotificationsCardProps {
  api: BotApi;
  bot: Pick<BotLink, 'setTextMode' | 'pushSchedule' | 'pushRecent'>;
}

function RecentSwitch({ bot }: Pick<NotificationsCardProps, 'bot'>) {
  const { t } = useI18n();
  const id = useId();
  const hintId = `${id}-hint`;
  const enabled = useSetting('bot.recent_enabled');
  const save = useSetSetting();
  return (
    <div className="field field-switch">
      <input
        id={id}
        type="checkbox"
        role="switch"
        aria-describedby={hintId}
        checked={enabled.data ?? true}
        disabled={enabled.isPending || save.isPending}
        onChange={(e) =>
          save
            .mutateAsync({ key: 'bot.recent_enabled', value: e.target.checked })
            // Off: the service is told to forget the stored entries at once.
            .then(() => bot.pushRecent())
            .catch(() => undefined)
        }
      />
      <label htmlFor={id}>{t('account.notify.recent')}</label>
      <p className="hint" id={hintId}>
        {t('account.notify.recentHint')}
      </p>
    </div>
  );
}

function PrefsForm({ initial, api, bot }: NotificationsCardProps & { initial: NotificationPrefs }) {
  const { t } = useI18n();
  const [prefs, setPrefs] = useState(initial);
  const modeName = useId();
  const save = useMutation({
    mutationFn: async (next: NotificationPrefs) => {
      const reply = await api.request<{ textMode?: unknown }>('PATCH', '/me/notifications', next);
      const mode =
        reply?.textMode === 'hidden' || reply?.textMode === 'full' ? reply.textMode : null;
      if (mode) bot.setTextMode(mode);
      // Titles may now be hidden or shown: the service gets the schedule again.
      void bot.pushSchedule().catch(() => undefined);
      return mode;
    },
    onSuccess: (mode) => {
      if (mode) setPrefs((p) => ({ ...p, textMode: mode }));
      showToast(t('account.notify.saved'));
    },
  });
  const set = (patch: Partial<NotificationPrefs>) => setPrefs((p) => ({ ...p, ...patch }));
  const timeField = (key: (typeof TIME_FIELDS)[number], label: string) => (
    <FormField label={label} className="account-time">
      {(control) => (
        <input
          {...control}
          type="time"
          required
          value={prefs[key]}
          onChange={(e) => set({ [key]: e.target.value })}
        />
      )}
    </FormField>
  );
  const valid = TIME_FIELDS.every((f) => HHMM.test(prefs[f]));

  return (
    <form
      onSubmit={(e) => {
        e.preventDefault();
        if (valid) save.mutate(prefs);
      }}
    >
      <div className="account-times">
        {timeField('planTime', t('account.notify.plan'))}
        {timeField('summaryTime', t('account.notify.summary'))}
      </div>
      <div className="account-times">
        {timeField('quietFrom', t('account.notify.quietFrom'))}
        {timeField('quietTo', t('account.notify.quietTo'))}
      </div>
      <p className="hint">{t('account.notify.quietHint')}</p>
      <fieldset className="account-mode">
        <legend>{t('account.notify.textMode')}</legend>
        {(['full', 'hidden'] as const).map((mode) => (
          <label key={mode} className="radio">
            <input
              type="radio"
              name={modeName}
              value={mode}
              checked={prefs.textMode === mode}
              onChange={() => set({ textMode: mode })}
            />
            {t(mode === 'full' ? 'account.notify.full' : 'account.notify.hidden')}
          </label>
        ))}
      </fieldset>
      <RecentSwitch bot={bot} />
      {save.error ? (
        <p className="error-text" role="alert">
          {errorText(save.error)}
        </p>
      ) : null}
      <div className="actions row">
        <button
          type="submit"
          className="primary"
          disabled={!valid || save.isPending}
          data-testid="notify-save"
        >
          {t('common.save')}
        </button>
      </div>
    </form>
  );
}

export function NotificationsCard({ api, bot }: NotificationsCardProps) {
  const { t } = useI18n();
  const prefs = useQuery({
    queryKey: accountKeys.key('notifications'),
    queryFn: async () => readPrefs(await api.request('GET', '/me/notifications')),
    retry: false,
  });
  if (!prefs.data) return null;
  return (
    <section className="card" data-testid="notify-card">
      <h2 className="card-title">{t('account.notify.title')}</h2>
      <PrefsForm initial={prefs.data} api={api} bot={bot} />
    </section>
  );
}
