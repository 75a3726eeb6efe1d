// The account page's donation card: thanks to a supporter, the pending state, or the offer.

import { useState, useSyncExternalStore } from 'react';
import { useI18n } from '../../../i18n';
import type { BotApi } from '../../../service/bot/bot-link';
import type { SupporterStore } from '../../../service/donation/supporter-store';
import { DonationDialog } from './DonationDialog';

export interface DonationCardProps {
  api: BotApi;
  store: SupporterStore;
  zone: string | null;
}

export function DonationCard({ api, store, zone }: DonationCardProps) {
  const { t } = useI18n();
  const state = useSyncExternalStore(store.subscribe, store.getState);
  const [open, setOpen] = useState(false);
  return (
    <section className="card" data-testid="donation-status">
      <h2 className="card-title">{t('donation.title')}</h2>
      {state.supporter ? (
        <p>
          <strong>{t('donation.supporter')}</strong>
        </p>
      ) : state.pending === 'awaiting_owner' ? (
        <p role="status">{t('donation.pending')}</p>
      ) : (
        <p className="muted">{t('donation.free')}</p>
      )}
      <div className="actions row">
        <button
          type="button"
          className={state.supporter ? undefined : 'primary'}
          data-testid="donation-open"
          onClick={() => setOpen(true)}
        >
          {state.supporter ? t('donation.supportMore') : t('donation.support')}
        </button>
      </div>
      {open && (
        <DonationDialog api={api} store={store} zone={zone} onClose={() => setOpen(false)} />
      )}
    </section>
  );
}
