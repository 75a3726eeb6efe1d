// The inbox: what an opened item asks for, and what a drain acknowledges and reports.

export interface InboxItem {
  id: string;
  type: string;
  sealed: string;
}

export type InboxAction =
  | { kind: 'mood'; date: string; score: 1 | 2 | 3 | 4 | 5 }
  | { kind: 'habit'; date: string; habitId: string }
  | {
      kind: 'entry';
      date: string;
      entry: { kind: string } & Record<string, unknown>;
      hour: number;
      time: string | null;
    }
  /** Another type, or the needed fields missing: acknowledged, nothing written. */
  | { kind: 'ignore' };

const DEFAULT_HOUR = 12;

function isDate(v: unknown): v is string {
  return typeof v === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(v);
}

function isObject(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/** Reads the opened payload text of an item of `type`. */
export function decodeInboxPayload(type: string, text: string): InboxAction {
  let p: unknown;
  try {
    p = JSON.parse(text);
  } catch {
    return { kind: 'ignore' };
  }
  if (!isObject(p) || !isDate(p.date)) return { kind: 'ignore' };
  switch (type) {
    case 'mood': {
      const s = p.score;
      if (typeof s !== 'number' || !Number.isInteger(s) || s < 1 || s > 5)
        return { kind: 'ignore' };
      return { kind: 'mood', date: p.date, score: s as 1 | 2 | 3 | 4 | 5 };
    }
    case 'habit':
      return typeof p.habit_id === 'string' && p.habit_id
        ? { kind: 'habit', date: p.date, habitId: p.habit_id }
        : { kind: 'ignore' };
    case 'entry': {
      const e = p.entry;
      if (!isObject(e) || typeof e.kind !== 'string') return { kind: 'ignore' };
      const h = p.hour;
      const hour =
        typeof h === 'number' && Number.isInteger(h) && h >= 0 && h <= 23 ? h : DEFAULT_HOUR;
      const time = typeof p.time === 'string' && /^\d{2}:\d{2}$/.test(p.time) ? p.time : null;
      return {
        kind: 'entry',
        date: p.date,
        entry: e as { kind: string } & Record<string, unknown>,
        hour,
        time,
      };
    }
    default:
      return { kind: 'ignore' };
  }
}

/** How one item of a drain ended. */
export type ItemOutcome =
  | { id: string; kind: 'done' }
  | { id: string; kind: 'lost' }
  | { id: string; kind: 'failed'; error: string };

export interface InboxStats {
  at: string | null;
  received: number;
  applied: number;
  failed: number;
  lastError: string | null;
}

export const EMPTY_INBOX_STATS: InboxStats = {
  at: null,
  received: 0,
  applied: 0,
  failed: 0,
  lastError: null,
};

export interface Acknowledgement {
  ids: string[];
  scope: 'all' | 'device';
}

export interface DrainPlan {
  acks: Acknowledgement[];
  stats: InboxStats;
  /** Ids acknowledged in some scope. */
  queued: number;
  /** Forget the registration memo: the service holds an old public key. */
  resendKey: boolean;
}

export interface DrainTexts {
  /** "не удалось внести запись: {error}" filled in. */
  failed(error: string): string;
  /** "{n} — зашифрованы старым ключом, …" filled in. */
  lost(n: number): string;
}

/**
 * The acknowledgements and the new statistics after a drain. With device sync on, applied items
 * are dropped for every device (the rows reach them through sync), lost ones for this device
 * only; with sync off every queued id is for this device. Failed items stay for the next drain.
 */
export function planDrain(
  outcomes: readonly ItemOutcome[],
  previous: InboxStats,
  syncOn: boolean,
  at: string,
  texts: DrainTexts,
): DrainPlan {
  const done = outcomes.filter((o) => o.kind === 'done').map((o) => o.id);
  const lost = outcomes.filter((o) => o.kind === 'lost').map((o) => o.id);
  const failures = outcomes.filter(
    (o): o is Extract<ItemOutcome, { kind: 'failed' }> => o.kind === 'failed',
  );
  let lastError: string | null = null;
  const lastFailure = failures.at(-1);
  if (lastFailure) lastError = texts.failed(lastFailure.error);
  if (lost.length > 0) lastError = texts.lost(lost.length);
  const acks: Acknowledgement[] = [];
  if (syncOn) {
    if (done.length > 0) acks.push({ ids: done, scope: 'all' });
    if (lost.length > 0) acks.push({ ids: lost, scope: 'device' });
  } else if (done.length + lost.length > 0) {
    acks.push({ ids: [...done, ...lost], scope: 'device' });
  }
  const failed = failures.length + lost.length;
  return {
    acks,
    queued: done.length + lost.length,
    resendKey: lost.length > 0,
    stats: {
      at,
      received: previous.received + outcomes.length,
      applied: previous.applied + done.length,
      failed,
      lastError: failed > 0 ? lastError : null,
    },
  };
}
