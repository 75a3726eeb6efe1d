// Account page card "Telegram": the bot link's status, linking through a link opened in
// Telegram, unlinking, and what the inbox brought in this run.

import { useEffect, useState, useSyncExternalStore } from 'react';
import { errorText } from '../../../data/errors';
import { useI18n } from '../../../i18n';
import type { BotLink } from '../../../service/bot/bot-link';
import type { TelegramLink } from '../../../service/bot/telegram-link';

export interface TelegramCardProps {
  link: TelegramLink;
  bot: Pick<BotLink, 'subscribe' | 'getInboxStats' | 'drain'>;
}

function InboxStatus({ bot }: Pick<TelegramCardProps, 'bot'>) {
  const { t, localeTag } = useI18n();
  const stats = useSyncExternalStore(bot.subscribe, bot.getInboxStats);
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState<string | null>(null);
  const check = async () => {
    setBusy(true);
    setResult(null);
    try {
      const n = await bot.drain();
      setResult(t('account.inbox.checked', { n }));
    } catch (e) {
      setResult(errorText(e));
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="account-inbox" data-testid="bot-inbox">
      <p>
        {stats.at
          ? t('account.inbox.status', {
              time: new Date(stats.at).toLocaleTimeString(localeTag, {
                hour: '2-digit',
                minute: '2-digit',
              }),
              applied: stats.applied,
            })
          : t('account.inbox.never')}
      </p>
      {stats.failed > 0 && stats.lastError && (
        <p className="error-text" role="alert">
          {t('account.inbox.applyFailed', { n: stats.failed, error: stats.lastError })}
        </p>
      )}
      <div className="actions row">
        <button type="button" disabled={busy} data-testid="bot-check" onClick={() => void check()}>
          {t('account.inbox.check')}
        </button>
        {result && (
          <span className="muted" role="status">
            {result}
          </span>
        )}
      </div>
    </div>
  );
}

export function TelegramCard({ link, bot }: TelegramCardProps) {
  const { t } = useI18n();
  const state = useSyncExternalStore(link.subscribe, link.getState);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    void link.check();
  }, [link]);

  const run = async (op: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await op();
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const linked = state.status === 'linked';
  const connect = (
    <button
      type="button"
      className="primary"
      disabled={busy}
      data-testid="telegram-connect"
      onClick={() => void run(() => link.link())}
    >
      {t('account.telegram.connect')}
    </button>
  );

  return (
    <section className="card" data-testid="telegram-card">
      <h2 className="card-title">{t('account.telegram.title')}</h2>
      <p className="muted">{t('account.telegram.text')}</p>
      {state.status === 'offline' ? (
        <p className="muted" data-testid="telegram-status">
          {t('account.telegram.offline')}
        </p>
      ) : state.status !== 'unknown' ? (
        <p data-testid="telegram-status">
          <strong>{linked ? t('account.telegram.linked') : t('account.telegram.notLinked')}</strong>
        </p>
      ) : null}

      {state.status === 'waiting' && (
        <div role="status" data-testid="telegram-waiting">
          <p>{t('account.telegram.waiting')}</p>
          <button type="button" className="link" onClick={() => link.reopen()}>
            {t('account.telegram.openLink')}
          </button>
        </div>
      )}
      {state.status === 'expired' && (
        <p className="error-text" role="alert">
          {t('account.telegram.expired')}
        </p>
      )}
      {(state.status === 'unlinked' || state.status === 'expired') && (
        <div className="actions row">{connect}</div>
      )}

      {linked && (
        <>
          <InboxStatus bot={bot} />
          <div className="actions row">
            <button
              type="button"
              disabled={busy}
              data-testid="telegram-disconnect"
              onClick={() => void run(() => link.unlink())}
            >
              {t('account.telegram.disconnect')}
            </button>
          </div>
        </>
      )}
      {error && (
        <p className="error-text" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}
