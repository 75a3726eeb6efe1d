import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WRITE_JOB_DELAYS, WriteTriggers } from './write-triggers';

describe('WriteTriggers', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup() {
    const triggers = new WriteTriggers();
    const runs: string[] = [];
    for (const [name, delay] of Object.entries(WRITE_JOB_DELAYS)) {
      triggers.register(name, delay, () => void runs.push(name));
    }
    return { triggers, runs };
  }

  it('runs each job its own delay after the last write', () => {
    const { triggers, runs } = setup();
    triggers.notifyWrite();
    vi.advanceTimersByTime(2_999);
    expect(runs).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(runs).toEqual(['deviceSync']);
    vi.advanceTimersByTime(2_000);
    expect(runs).toEqual(['deviceSync', 'gcalSync']);
    vi.advanceTimersByTime(5_000);
    expect(runs).toEqual(['deviceSync', 'gcalSync', 'botPush']);
    vi.advanceTimersByTime(60_000);
    expect(runs).toHaveLength(3);
  });

  it('restarts the delay on every write and runs once for a burst', () => {
    const { triggers, runs } = setup();
    for (let i = 0; i < 5; i++) {
      triggers.notifyWrite();
      vi.advanceTimersByTime(2_000);
    }
    expect(runs).toEqual([]);
    expect(triggers.isPending('deviceSync')).toBe(true);
    vi.advanceTimersByTime(10_000);
    expect(runs.sort()).toEqual(['botPush', 'deviceSync', 'gcalSync']);
    expect(triggers.isPending('deviceSync')).toBe(false);
  });

  it('swallows failures of jobs, synchronous or not, and keeps running the others', async () => {
    const triggers = new WriteTriggers();
    const ran = vi.fn();
    triggers.register('throws', 10, () => {
      throw new Error('boom');
    });
    triggers.register('rejects', 10, () => Promise.reject(new Error('boom')));
    triggers.register('ok', 10, ran);
    triggers.notifyWrite();
    await vi.advanceTimersByTimeAsync(10);
    expect(ran).toHaveBeenCalledTimes(1);
  });

  it('detaches, replaces by name and clears', () => {
    const triggers = new WriteTriggers();
    const first = vi.fn();
    const second = vi.fn();
    const detachFirst = triggers.register('job', 10, first);
    triggers.register('job', 10, second);
    detachFirst(); // stale detach must not remove the replacement
    triggers.notifyWrite();
    vi.advanceTimersByTime(10);
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledTimes(1);

    triggers.notifyWrite();
    triggers.clear();
    vi.advanceTimersByTime(100);
    expect(second).toHaveBeenCalledTimes(1);
  });
});
