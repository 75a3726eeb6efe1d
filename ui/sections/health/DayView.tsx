// The "День" tab: the day header (its buttons take dropped entries to the day before or after),
// the incomplete-profile card, food, workouts, weight, water, vitals and the pillbox of the
// shown day.

import { useEffect, useState } from 'react';
import { addDays } from '@core/tasks/days';
import { formatDayMonth, formatWeekdayDate } from '@core/format/date';
import { profileComplete, type HealthModule } from '@core/health';
import { errorText } from '../../data/errors';
import { useI18n, useT } from '../../i18n';
import { foodRepository, healthRepository } from '../../instances';
import { showError, showToast } from '../../components/toasts';
import { allowDrop, droppedItem } from './drag';
import { FoodDay } from './FoodDay';
import { PillboxCard } from './PillboxCard';
import { ProfileDialog } from './ProfileDialog';
import { VitalsCard } from './VitalsCard';
import { WaterCard } from './WaterCard';
import { WeightCard } from './WeightCard';
import { WorkoutsCard } from './WorkoutsCard';
import { useHealthMutation, useProfile } from './health-hooks';

// The dialog opens by itself once per run of the program while the profile is incomplete.
let profileOffered = false;

/** For tests: whether the dialog has already been offered in this run. */
export function setProfileOffered(offered: boolean): void {
  profileOffered = offered;
}

export function DayView({
  date,
  today,
  modules,
  onDate,
}: {
  date: string;
  today: string;
  modules: readonly HealthModule[];
  onDate: (date: string) => void;
}) {
  const t = useT();
  const { language } = useI18n();
  const profile = useProfile();
  // Whether this page may still offer the dialog by itself (once per run of the program).
  const [mayOffer] = useState(() => !profileOffered);
  const [asked, setAsked] = useState(false);
  const [offerDone, setOfferDone] = useState(false);
  const food = modules.includes('food');
  const needsProfile =
    food && profile.isSuccess && !profileComplete(profile.data) && !profile.data?.kcal_target;

  const offered = mayOffer && needsProfile && !offerDone;
  useEffect(() => {
    if (offered) profileOffered = true;
  }, [offered]);
  const profileOpen = asked || offered;
  const setProfileOpen = (open: boolean) => {
    setAsked(open);
    if (!open) setOfferDone(true);
  };

  const move = useHealthMutation(
    async (v: { kind: 'food' | 'workout'; id: string; to: string }) => {
      if (v.kind === 'food') await foodRepository.moveFood(v.id, v.to);
      else await healthRepository.moveActivity(v.id, v.to);
      return v.to;
    },
  );

  const dayButton = (to: string, label: string, arrow: string, testId: string) => (
    <button
      type="button"
      className="icon health-day-step"
      aria-label={label}
      title={`${label}. ${t('health.dropHint')}`}
      data-testid={testId}
      onClick={() => onDate(to)}
      onDragOver={allowDrop}
      onDrop={(e) => {
        const item = droppedItem(e);
        if (!item) return;
        move.mutate(
          { ...item, to },
          {
            onSuccess: (d) => showToast(t('health.movedTo', { date: formatDayMonth(d, language) })),
            onError: (error) => showError(errorText(error)),
          },
        );
      }}
    >
      {arrow}
    </button>
  );

  return (
    <div className="health-day">
      <header className="health-day-head">
        {dayButton(addDays(date, -1), t('health.prevDay'), '‹', 'health-prev-day')}
        <h2 className="health-day-title" data-testid="health-day-title">
          {formatWeekdayDate(date, language)}
        </h2>
        {dayButton(addDays(date, 1), t('health.nextDay'), '›', 'health-next-day')}
        {date !== today ? (
          <button type="button" onClick={() => onDate(today)}>
            {t('health.today')}
          </button>
        ) : null}
        <span className="health-spacer" />
        {food ? (
          <button type="button" data-testid="health-profile" onClick={() => setProfileOpen(true)}>
            {t('health.profile.edit')}
          </button>
        ) : null}
      </header>
      {needsProfile ? (
        <div className="health-card health-profile-card" data-testid="health-profile-card">
          <p>{t('health.profile.required')}</p>
          <button type="button" className="primary" onClick={() => setProfileOpen(true)}>
            {t('health.profile.title')}
          </button>
        </div>
      ) : null}
      {food ? <FoodDay date={date} /> : null}
      <div className="health-grid">
        {modules.includes('activity') ? <WorkoutsCard date={date} /> : null}
        {modules.includes('weight') ? <WeightCard date={date} /> : null}
        {modules.includes('water') ? <WaterCard date={date} /> : null}
        {modules.includes('vitals') ? <VitalsCard date={date} today={today} /> : null}
        {modules.includes('meds') ? <PillboxCard date={date} today={today} /> : null}
      </div>
      {profileOpen && profile.isSuccess ? (
        <ProfileDialog profile={profile.data} onClose={() => setProfileOpen(false)} />
      ) : null}
    </div>
  );
}
