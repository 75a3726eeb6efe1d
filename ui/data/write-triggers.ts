// Background jobs that run a fixed delay after the last successful write anywhere in the
// interface; each new write restarts every job's delay.

export const WRITE_JOB_DELAYS = {
  deviceSync: 3_000,
  gcalSync: 5_000,
  botPush: 10_000,
} as const;

export interface Timers {
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const realTimers: Timers = {
  setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

interface Job {
  delayMs: number;
  run: () => void | Promise<void>;
  timer: unknown;
}

export class WriteTriggers {
  private readonly jobs = new Map<string, Job>();

  constructor(private readonly timers: Timers = realTimers) {}

  /**
   * Attaches a job under a name (replacing an earlier one of that name). The job's failures are
   * swallowed: background jobs keep their own status records. Returns the detach function.
   */
  register(name: string, delayMs: number, run: () => void | Promise<void>): () => void {
    this.cancel(name);
    const job: Job = { delayMs, run, timer: undefined };
    this.jobs.set(name, job);
    return () => {
      if (this.jobs.get(name) === job) this.cancel(name);
    };
  }

  /** Call after every successful write. */
  notifyWrite(): void {
    for (const job of this.jobs.values()) {
      if (job.timer !== undefined) this.timers.clearTimeout(job.timer);
      job.timer = this.timers.setTimeout(() => {
        job.timer = undefined;
        try {
          void Promise.resolve(job.run()).catch(() => undefined);
        } catch {
          // A synchronous failure is as silent as an asynchronous one.
        }
      }, job.delayMs);
    }
  }

  /** True iff a run of the job is waiting for its delay. */
  isPending(name: string): boolean {
    return this.jobs.get(name)?.timer !== undefined;
  }

  /** Detaches every job and drops pending runs (sign-out, tests). */
  clear(): void {
    for (const name of [...this.jobs.keys()]) this.cancel(name);
  }

  private cancel(name: string): void {
    const job = this.jobs.get(name);
    if (!job) return;
    if (job.timer !== undefined) this.timers.clearTimeout(job.timer);
    this.jobs.delete(name);
  }
}

/** The interface's one registry; device sync, bot push and Google Calendar sync attach here. */
export const writeTriggers = new WriteTriggers();
