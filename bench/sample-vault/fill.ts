// Builds every row of the sample vault in memory, parents before children.

import { fillBusinesses } from './business';
import { fillCalendar } from './calendar';
import { Gen, type SampleShape } from './context';
import { fillFinance } from './finance';
import { fillGoals } from './goals';
import { fillHabits } from './habits';
import { fillHealth } from './health';
import { fillJournals } from './journals';
import type { RowSink } from './rows';
import { fillSettings } from './settings';
import { fillTasks } from './tasks';

/**
 * Tables the generator leaves empty: device-sync bookkeeping that the sync engine fills itself
 * once sync is turned on (an entry per changed row and the engine's cursor and device id).
 */
export const SKIPPED_TABLES = ['sync_rows', 'sync_state'] as const;

export function buildSampleRows(shape: SampleShape): RowSink {
  const g = new Gen(shape);
  fillSettings(g);
  const businesses = fillBusinesses(g);
  const goals = fillGoals(g, businesses);
  fillTasks(g, goals);
  fillHabits(g, goals);
  fillCalendar(g, goals);
  fillJournals(g);
  fillHealth(g);
  fillFinance(g);
  return g.rows;
}
