// The pace line: ahead, on track or behind the share of the goal's time already gone.

import type { Pace } from '@core/goals';
import { useT } from '../../i18n';

export function GoalPace({ pace, compact = false }: { pace: Pace | null; compact?: boolean }) {
  const t = useT();
  if (!pace) return null;
  const text =
    pace.state === 'behind'
      ? t('goals.pace.behind', { pct: -pace.diff })
      : pace.state === 'ahead'
        ? t('goals.pace.ahead', { pct: pace.diff })
        : t('goals.pace.onTrack');
  const hint = t('goals.pace.hint', { expected: pace.expected });
  return (
    <span className={`goal-pace goal-pace-${pace.state}`} title={hint}>
      {compact ? text : `${text} · ${t('goals.pace.expected', { pct: pace.expected })}`}
    </span>
  );
}
