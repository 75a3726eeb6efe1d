// The daily progress history: a row only for goals whose value moved since their last row.

import { roundTo } from '../round';

export interface ProgressLogUpsert {
  goal_id: string;
  progress: number;
}

/** Progress rounded to one decimal for every goal whose latest logged value differs or is missing. */
export function progressLogUpserts(
  progress: ReadonlyMap<string, number>,
  latest: ReadonlyMap<string, number>,
): ProgressLogUpsert[] {
  const out: ProgressLogUpsert[] = [];
  for (const [goal_id, value] of progress) {
    const rounded = roundTo(value, 1);
    if (latest.get(goal_id) !== rounded) out.push({ goal_id, progress: rounded });
  }
  return out;
}
