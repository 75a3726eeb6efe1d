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
import { deviceSync, sessionStore } from '../../instances';

/** A card whose feature arrives later: its title and nothing that pretends to work. */
function LaterCard({ title }: { title: string }) {
  const { t } = useI18n();
  return (
    <section className="card">
      <h2 className="card-title">{title}</h2>
      <p className="muted">{t('common.soonText')}</p>
    </section>
  );
}

export function AccountPage({ state }: { state: SessionState }) {
  const { t } = useI18n();
  const [tab, setTab] = useState<'settings' | 'stats'>('settings');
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
          <LaterCard title={t('donation.title')} />
          <LaterCard title={t('account.telegram.title')} />
          <LaterCard title={t('account.notify.title')} />
          <TimeZoneCard />
          <CalendarSettingsCard />
          <LaterCard title={t('account.gcal.title')} />
          <DeviceSyncPanel sync={deviceSync} />
          {session && <DataCard googleSub={session.google_sub} />}
          <FeedbackCard />
          <DeleteAccountCard />
        </div>
      )}
    </PageFrame>
  );
}
