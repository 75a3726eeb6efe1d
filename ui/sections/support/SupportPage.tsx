// The companion page: the help button and its line, the warning until it is read, then the
// conversation, the new entry, the mood chart, the mood links and the entry list.

import { useState } from 'react';
import { todayIn } from '../../data/runtime';
import { useT } from '../../i18n';
import { useEffectiveTimeZone, useSetting } from '../../instances';
import { PageFrame } from '../../shell/PageFrame';
import { ChatCard } from './ChatCard';
import { CrisisPanel } from './CrisisPanel';
import { DiaryEntryCard } from './DiaryEntryCard';
import { DiaryList } from './DiaryList';
import { MoodChart } from './MoodChart';
import { MoodLinksCard } from './MoodLinksCard';
import { WarningDialog } from './WarningDialog';

export function HelpNowBar({ onHelp }: { onHelp: () => void }) {
  const t = useT();
  return (
    <div className="sup-help-bar">
      <button type="button" className="danger" data-testid="help-now" onClick={onHelp}>
        {t('support.helpNow')}
      </button>
      <p>{t('support.banner')}</p>
    </div>
  );
}

export function SupportPage() {
  const t = useT();
  const zone = useEffectiveTimeZone();
  const today = todayIn(zone);
  const ack = useSetting('support.warning_ack');
  const [crisis, setCrisis] = useState(false);
  const openCrisis = () => setCrisis(true);

  return (
    <PageFrame picture="support" title={t('support.title')} motto={t('hero.support')}>
      <div className="sup-page">
        <HelpNowBar onHelp={openCrisis} />
        {ack.data === true ? (
          <>
            <ChatCard
              title={t('support.chat.label')}
              hint={t('support.chat.hint')}
              starters={[t('support.chat.s1'), t('support.chat.s2'), t('support.chat.s3')]}
              onCrisis={openCrisis}
            />
            <div className="sup-columns">
              <DiaryEntryCard today={today} />
              <div className="sup-side">
                <MoodChart today={today} />
                <MoodLinksCard today={today} zone={zone} />
              </div>
            </div>
            <DiaryList />
            <p className="muted sup-local">{t('support.localOnly')}</p>
          </>
        ) : null}
      </div>
      {ack.isSuccess && ack.data !== true && !crisis ? <WarningDialog onHelp={openCrisis} /> : null}
      {crisis ? <CrisisPanel onClose={() => setCrisis(false)} /> : null}
    </PageFrame>
  );
}
