// The voluntary donation line beside every page: checked at once and every 30 seconds, counting
// active time only while the window is visible; never for a supporter, and at most twice a run.

import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { BANNER_TICK_MS, bannerDue, dismissRecord } from '@core/donation';
import { todayLocal } from '@core/time';
import { useI18n } from '../../../i18n';
import {
  apiClient,
  settingsRepository,
  supporterStore,
  useEffectiveTimeZone,
} from '../../../instances';
import { DonationDialog } from './DonationDialog';

export function DonationBanner() {
  const { t } = useI18n();
  const zone = useEffectiveTimeZone();
  const supporter = useSyncExternalStore(supporterStore.subscribe, supporterStore.getState);
  const [showing, setShowing] = useState(false);
  const [dialog, setDialog] = useState(false);
  const run = useRef({ shown: 0, activeMs: 0 });

  useEffect(() => {
    supporterStore.refresh().catch(() => undefined);
    // The first start after sign-in is remembered for the quiet first minutes.
    void settingsRepository
      .get('account.first_login_at')
      .then((at) =>
        at ? undefined : settingsRepository.set('account.first_login_at', new Date().toISOString()),
      )
      .catch(() => undefined);
    return () => supporterStore.reset();
  }, []);

  useEffect(() => {
    if (!supporter.known) return undefined;
    let stopped = false;
    const evaluate = async () => {
      const [dismissed, firstLoginAt] = await Promise.all([
        settingsRepository.get('donation.dismissed'),
        settingsRepository.get('account.first_login_at'),
      ]);
      const state = supporterStore.getState();
      const now = Date.now();
      const due = bannerDue({
        supporter: state.supporter,
        pending: state.pending,
        dismissed,
        today: todayLocal(now, zone),
        firstLoginAt,
        now,
        activeMs: run.current.activeMs,
        shown: run.current.shown,
      });
      if (stopped) return;
      if (due) {
        run.current.shown += 1;
        setShowing(true);
      } else if (state.supporter || state.pending === 'awaiting_owner') setShowing(false);
    };
    void evaluate().catch(() => undefined);
    const timer = setInterval(() => {
      if (document.visibilityState === 'visible') run.current.activeMs += BANNER_TICK_MS;
      void evaluate().catch(() => undefined);
    }, BANNER_TICK_MS);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [supporter.known, zone]);

  const close = () => {
    setShowing(false);
    const today = todayLocal(Date.now(), zone);
    void settingsRepository
      .get('donation.dismissed')
      .then((d) => settingsRepository.set('donation.dismissed', dismissRecord(d, today)))
      .catch(() => undefined);
  };

  return (
    <>
      {showing && !supporter.supporter && supporter.pending !== 'awaiting_owner' && (
        <aside
          className="account-donation-banner"
          data-testid="donation-banner"
          aria-label={t('donation.title')}
        >
          <span>{t('donation.banner')}</span>
          <button type="button" className="primary" onClick={() => setDialog(true)}>
            {t('donation.support')}
          </button>
          <button type="button" className="link" aria-label={t('donation.close')} onClick={close}>
            ×
          </button>
        </aside>
      )}
      {dialog && (
        <DonationDialog
          api={apiClient}
          store={supporterStore}
          zone={zone}
          onClose={() => setDialog(false)}
        />
      )}
    </>
  );
}
