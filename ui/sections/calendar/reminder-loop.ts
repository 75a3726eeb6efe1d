// Desktop reminders: at start and then every minute, the occurrences of all calendars from a
// minute ago to a day ahead, and a notification for each reminder moment just passed, once per
// run. Asks for the permission first and gives up when it is refused; failures are ignored.

import {
  reminderTick,
  reminderWindow,
  REMINDER_TICK_MS,
  type DueReminder,
  type Occurrence,
} from '@core/calendar';

export interface ReminderDeps {
  now: () => number;
  occurrences: (from: number, to: number) => Promise<Occurrence[]>;
  /** True when notifications may be shown, asking the system first if needed. */
  permitted: () => Promise<boolean>;
  show: (title: string, body: string) => Promise<void>;
  text: (due: DueReminder) => string;
  every?: (run: () => void, ms: number) => () => void;
}

const NOTIFICATION_TITLE = 'Ombrelune';

/** Starts the loop; the returned function stops it. */
export function startReminderLoop(deps: ReminderDeps): () => void {
  let announced = new Set<string>();
  let stopped = false;
  let refused = false;
  let running = false;

  const tick = async () => {
    if (stopped || refused || running) return;
    running = true;
    try {
      if (!(await deps.permitted())) {
        refused = true;
        return;
      }
      const now = deps.now();
      const { from, to } = reminderWindow(now);
      const next = reminderTick(await deps.occurrences(from, to), now, announced);
      announced = next.announced;
      for (const due of next.due) {
        await deps.show(NOTIFICATION_TITLE, deps.text(due)).catch(() => undefined);
      }
    } catch {
      // A locked vault or a busy host: the next minute tries again.
    } finally {
      running = false;
    }
  };

  const every =
    deps.every ??
    ((run: () => void, ms: number) => {
      const id = setInterval(run, ms);
      return () => clearInterval(id);
    });
  void tick();
  const stopTimer = every(() => void tick(), REMINDER_TICK_MS);
  return () => {
    stopped = true;
    stopTimer();
  };
}
