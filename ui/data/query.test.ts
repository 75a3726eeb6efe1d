import { describe, expect, it, vi } from 'vitest';
import type { QueryClient } from '@tanstack/react-query';
import { createQueryClient, goalsKeys, settingsKeys, tasksKeys, type Invalidates } from './query';
import { WriteTriggers } from './write-triggers';

function seeded() {
  const triggers = new WriteTriggers();
  const notify = vi.spyOn(triggers, 'notifyWrite');
  const client = createQueryClient(triggers);
  const keys = [
    tasksKeys.all,
    tasksKeys.key('list', { done: false }),
    goalsKeys.key('tree'),
    settingsKeys.key('user.tz'),
    settingsKeys.key('calendar.view'),
  ];
  for (const key of keys) client.setQueryData(key, 1);
  return { client, notify, keys };
}

function invalidated(client: QueryClient): string[] {
  return client
    .getQueryCache()
    .getAll()
    .filter((q) => q.state.isInvalidated)
    .map((q) => JSON.stringify(q.queryKey));
}

async function mutate(
  client: QueryClient,
  meta: { invalidates?: Invalidates; background?: boolean },
) {
  const mutation = client
    .getMutationCache()
    .build(client, { mutationFn: async () => 'done', meta });
  return mutation.execute(undefined);
}

describe('query client', () => {
  it.each<[string, Invalidates, string[]]>([
    ['one domain', 'tasks', ['["tasks"]', '["tasks","list",{"done":false}]']],
    ['settings', 'settings', ['["settings","user.tz"]', '["settings","calendar.view"]']],
    [
      'several domains',
      ['goals', 'settings'],
      ['["goals","tree"]', '["settings","user.tz"]', '["settings","calendar.view"]'],
    ],
    // Goals follow the sections their progress reads (a logged run moves a linked goal).
    ['a section goals read', 'health', ['["goals","tree"]']],
    ['tasks, which goals do not read', 'tasks', ['["tasks"]', '["tasks","list",{"done":false}]']],
  ])('invalidates %s by prefix after a successful write', async (_name, what, expected) => {
    const { client, notify } = seeded();
    await mutate(client, { invalidates: what });
    expect(invalidated(client).sort()).toEqual([...expected].sort());
    expect(notify).toHaveBeenCalledTimes(1);
  });

  it('invalidates everything for "all"', async () => {
    const { client, keys } = seeded();
    await mutate(client, { invalidates: 'all' });
    expect(invalidated(client)).toHaveLength(keys.length);
  });

  it('does not arm write jobs for background writes, nor for failed ones', async () => {
    const { client, notify } = seeded();
    await mutate(client, { invalidates: 'tasks', background: true });
    expect(notify).not.toHaveBeenCalled();
    const failing = client.getMutationCache().build(client, {
      mutationFn: () => Promise.reject(new Error('Запись не найдена')),
      meta: { invalidates: 'tasks' },
    });
    client.resetQueries();
    await expect(failing.execute(undefined)).rejects.toThrow('Запись не найдена');
    expect(notify).not.toHaveBeenCalled();
    expect(invalidated(client)).toEqual([]);
  });

  it('keeps results fresh for 30 s and does not retry failed reads', async () => {
    const { client } = seeded();
    let calls = 0;
    const fetchFails = () => {
      calls++;
      return Promise.reject(new Error('база данных не открыта'));
    };
    await expect(client.fetchQuery({ queryKey: ['today'], queryFn: fetchFails })).rejects.toThrow();
    expect(calls).toBe(1);
    expect(client.getDefaultOptions().queries?.staleTime).toBe(30_000);
    expect(client.getDefaultOptions().queries?.refetchOnWindowFocus).toBe(false);
  });
});
