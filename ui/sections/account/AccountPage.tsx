// "Кабинет": the profile card, then the settings and statistics tabs.

import { useState } from 'react';
import { DeviceSyncPanel } from './sync/DeviceSyncPanel';
import { PageFrame } from '../../shell/PageFrame';
import { useI18n } from '../../i18n';
import type { SessionState } from '../../shell/session-store';
import { CalendarSettingsCard } from './CalendarSettingsCard';
import {
  DataCard,
  DeleteAccountCard,
  FeedbackCard,
  LoginMethodsCard,
  SectionsCard,
} from './SettingsCards';
import { StatsTab } from './StatsTab';
import { TimeZoneCard } from './TimeZoneCard';
import { NotificationsCard } from './bot/NotificationsCard';
import { TelegramCard } from './bot/TelegramCard';
import { DonationCard } from './donation/DonationCard';
import {
  apiClient,
  botLink,
  deviceSync,
  gcalService,
  sessionStore,
  supporterStore,
  telegramLink,
  useEffectiveTimeZone,
} from '../../instances';
import { buildConfig } from '../../config';
import { GcalCard } from './gcal/GcalCard';

export function AccountPage({ state }: { state: SessionState }) {
  const { t } = useI18n();
  const [tab, setTab] = useState<'settings' | 'stats'>('settings');
  const zone = useEffectiveTimeZone();
  const session = state.session;
  return (
    <PageFrame picture="account" title={t('nav.account')} motto={t('hero.account')}>
      <section className="card" data-testid="profile-card">
        <h2 className="card-title">{t('account.profile')}</h2>
        <div className="row">
          <span>{session?.email || session?.name || '—'}</span>
          <button type="button" onClick={() => void sessionStore.signOut()}>
            {t('auth.signOut')}
          </button>
        </div>
      </section>
      <div className="tabs" role="tablist">
        <button
          type="button"
          role="tab"
          aria-selected={tab === 'settings'}
          onClick={() => setTab('settings')}
        >
          {t('stats.settingsTab')}
        </button>
        <button
          type="button"
          role="tab"
          aria-selected={tab === 'stats'}
          onClick={() => setTab('stats')}
        >
          {t('stats.tab')}
        </button>
      </div>
      {tab === 'stats' ? (
        <StatsTab />
      ) : (
        <div role="tabpanel">
          <SectionsCard />
          <LoginMethodsCard offline={state.offline} />
          <DonationCard api={apiClient} store={supporterStore} zone={zone} />
          <TelegramCard link={telegramLink} bot={botLink} />
          <NotificationsCard api={apiClient} bot={botLink} />
          <TimeZoneCard onZoneChange={() => botLink.zoneChanged()} />
          <CalendarSettingsCard />
          <GcalCard service={gcalService} configured={!!buildConfig.googleClientId} />
          <DeviceSyncPanel sync={deviceSync} />
          {session && <DataCard googleSub={session.google_sub} />}
          <FeedbackCard />
          <DeleteAccountCard />
        </div>
      )}
    </PageFrame>
  );
}
