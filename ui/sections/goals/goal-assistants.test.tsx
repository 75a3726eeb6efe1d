// @vitest-environment node
// The goal assistants on the goals page against the service stand-in over loopback HTTP and a
// real vault: which goals offer them, what the SMART check sends, and that only what the person
// applies or ticks becomes data. The stand-in reads files next to its modules, which jsdom's
// module URLs hide, so this file runs under node with a jsdom window of its own.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

// jsdom ships no type declarations; only its window is used.
const jsdomModule = 'jsdom';
const { JSDOM } = (await import(/* @vite-ignore */ jsdomModule)) as {
  JSDOM: new (html: string, options: object) => { window: Window & typeof globalThis };
};
const dom = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/' });
const g = globalThis as Record<string, unknown>;
for (const name of [
  'window',
  'document',
  'navigator',
  'HTMLElement',
  'HTMLInputElement',
  'Element',
  'Node',
  'Event',
  'KeyboardEvent',
  'MouseEvent',
  'FocusEvent',
  'MutationObserver',
  'NodeFilter',
  'getComputedStyle',
  'requestAnimationFrame',
  'cancelAnimationFrame',
]) {
  g[name] =
    name === 'window' ? dom.window : (dom.window as unknown as Record<string, unknown>)[name];
}
g.IS_REACT_ACT_ENVIRONMENT = true;
// The assistant buttons show only inside the desktop program, which this stands for.
(dom.window as unknown as { webkit: unknown }).webkit = {
  messageHandlers: { bridge: { postMessage: () => Promise.reject(new Error('no host')) } },
};

const { QueryClientProvider } = await import('@tanstack/react-query');
const { cleanup, configure, fireEvent, render, screen, waitFor, within } =
  await import('@testing-library/react');
import type { RunningServer } from '../../../dev-service/src/server';
import { Toaster } from '../../components/toasts';
import { createQueryClient } from '../../data/query';
import { todayIn } from '../../data/runtime';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { AssistantClient } from '../../service/assistant-client';
import { control, signedInClient, startService } from '../../service/sync/sync-test-support';
import { assistantClient, db, goalRepository } from '../../instances';
import { GoalsPage } from './GoalsPage';

const storeReady = await bridgeCliStoreReady();
configure({ asyncUtilTimeout: 8000 });

interface GoalRow {
  title: string;
  description: string | null;
  level: string;
  area: string;
  status: string;
  parent_id: string | null;
  metric_unit: string | null;
  target_value: number | null;
  due_date: string | null;
  achievable_confirmed: number;
}

describe.skipIf(!storeReady)('goal assistants against the stand-in', { timeout: 60_000 }, () => {
  let server: RunningServer;
  let vault: TestVault;
  let standIn: AssistantClient;
  /** Role and fields of every request the dialogs made. */
  let sent: { role: string; fields: Record<string, unknown> }[];

  beforeAll(async () => {
    server = await startService();
    vault = await openTestVault('goal-assistants');
  });
  afterAll(async () => {
    await vault?.close();
    await server?.close();
  });
  beforeEach(async () => {
    await control(server, '/__test/reset');
    await db.batch([
      { sql: 'DELETE FROM goal_progress_log' },
      { sql: 'DELETE FROM goals' },
      { sql: 'DELETE FROM settings' },
    ]);
    standIn = new AssistantClient(await signedInClient(server, '7303'), { language: () => 'ru' });
    sent = [];
    // The program's client, pointed at this stand-in: every request still crosses HTTP.
    vi.spyOn(assistantClient, 'askAssistant').mockImplementation((role, fields) => {
      sent.push({ role, fields: fields as Record<string, unknown> });
      return standIn.askAssistant(role, fields);
    });
  });
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
  });

  const renderPage = () =>
    render(
      <QueryClientProvider client={createQueryClient(new WriteTriggers())}>
        <GoalsPage />
        <Toaster />
      </QueryClientProvider>,
    );

  const rows = () =>
    db.query<GoalRow>(
      'SELECT title, description, level, area, status, parent_id, metric_unit, target_value, ' +
        'due_date, achievable_confirmed FROM goals WHERE deleted_at IS NULL ORDER BY created_at',
    );

  const openPanel = async (title: string) => {
    fireEvent.click(await screen.findByRole('button', { name: new RegExp(title) }));
    return screen.findByRole('complementary', { name: title });
  };

  it('«Разбить на подцели» only for active goals with a level below; «Проверить с ИИ» always', async () => {
    for (const level of ['decade', 'year', 'quarter', 'month'] as const) {
      await goalRepository.create({ level, title: `Цель ${level}`, area: 'career' });
    }
    renderPage();
    for (const [level, offered] of [
      ['decade', true],
      ['year', true],
      ['quarter', true],
      ['month', false],
    ] as const) {
      const panel = await openPanel(`Цель ${level}`);
      expect(within(panel).getByRole('button', { name: 'Проверить с ИИ' })).toBeTruthy();
      expect(within(panel).queryByRole('button', { name: 'Разбить на подцели' }) !== null).toBe(
        offered,
      );
    }
    // After the status actions, before "Связать".
    const labels = within(await openPanel('Цель decade'))
      .getAllByRole('button')
      .map((b) => b.textContent);
    const at = (label: string) => labels.indexOf(label);
    expect(at('Проверить с ИИ')).toBe(at('Отказаться') + 1);
    expect(at('Разбить на подцели')).toBe(at('Проверить с ИИ') + 1);
    expect(at('Связать')).toBe(at('Разбить на подцели') + 1);
    // A paused goal keeps the check but is not split.
    const panel = await openPanel('Цель year');
    fireEvent.click(within(panel).getByRole('button', { name: 'На паузу' }));
    await within(panel).findByRole('button', { name: 'Возобновить' });
    expect(within(panel).queryByRole('button', { name: 'Разбить на подцели' })).toBeNull();
    expect(within(panel).getByRole('button', { name: 'Проверить с ИИ' })).toBeTruthy();
    expect(sent).toEqual([]);
  });

  it('the SMART check sends the local hints as rules and «Применить» writes that rewrite only', async () => {
    const today = todayIn();
    await goalRepository.create({
      level: 'month',
      title: 'Бегать',
      area: 'health',
      metric_unit: 'км',
      target_value: 50,
      due_date: today,
    });
    renderPage();
    const panel = await openPanel('Бегать');
    fireEvent.click(within(panel).getByRole('button', { name: 'Проверить с ИИ' }));
    const dialog = await screen.findByRole('dialog', { name: 'Проверка цели по SMART' });
    await within(dialog).findByText('Цель «Бегать»: выполнено 3 из 5 критериев SMART.');

    // Measurable and time-bound pass here: only the three failing letters go, worded in Russian.
    expect(sent).toHaveLength(1);
    expect(sent[0]!.role).toBe('smart_coach');
    expect(sent[0]!.fields).toMatchObject({
      today,
      parent: null,
      rules: [
        'S: Опишите результат: что именно будет сделано (не короче 15 знаков).',
        'A: Отметьте, что считаете цель достижимой.',
        'R: Свяжите с целью уровнем выше.',
      ],
    });
    expect(within(dialog).getByText('✓ Измеримая')).toBeTruthy();
    expect(within(dialog).getByText('✗ Конкретная')).toBeTruthy();
    const before = (await rows())[0]!;

    // Two rewrites offered; the first is applied.
    const applyButtons = within(dialog).getAllByRole('button', { name: 'Применить' });
    expect(applyButtons).toHaveLength(2);
    fireEvent.click(applyButtons[0]!);
    await screen.findByText('Цель обновлена');
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(await rows()).toEqual([
      {
        ...before,
        title: 'Бегать: 50 км',
        description: 'Измеримый вариант цели «Бегать».',
        metric_unit: 'км',
        target_value: 50,
        due_date: today,
      },
    ]);
  });

  it('a rewrite with a target that is not a number leaves the target as it was', async () => {
    await goalRepository.create({
      level: 'quarter',
      title: 'Прочитать книги',
      area: 'personal',
      metric_unit: 'книг',
      target_value: 6,
    });
    await control(server, '/__test/ai/next', {
      result: {
        summary: 'Уточните цифру.',
        criteria: [{ letter: 'M', ok: true, note: 'Есть число.' }],
        rewrites: [{ title: 'Прочитать 8 книг', target_value: 'восемь', metric_unit: 'книг' }],
      },
    });
    renderPage();
    const panel = await openPanel('Прочитать книги');
    fireEvent.click(within(panel).getByRole('button', { name: 'Проверить с ИИ' }));
    const dialog = await screen.findByRole('dialog', { name: 'Проверка цели по SMART' });
    fireEvent.click(await within(dialog).findByRole('button', { name: 'Применить' }));
    await screen.findByText('Цель обновлена');
    expect(await rows()).toMatchObject([
      { title: 'Прочитать 8 книг', metric_unit: 'книг', target_value: 6, due_date: null },
    ]);
  });

  it('decomposition creates only the ticked sub-goals with their edited titles, due by the parent’s', async () => {
    const parent = await goalRepository.create({
      level: 'year',
      title: 'Выучить польский',
      area: 'career',
      due_date: '2027-06-30',
    });
    await goalRepository.create({
      level: 'quarter',
      title: 'Алфавит',
      area: 'career',
      parent_id: parent.id,
    });
    await control(server, '/__test/ai/next', {
      result: {
        subgoals: [
          {
            title: 'Курс A1',
            description: 'Основы',
            due_date: '2027-03-31',
            metric_unit: 'уроков',
            target_value: 20,
          },
          { title: 'Курс A2', due_date: '2027-09-30', target_value: 'много' },
          { title: 'Экзамен', due_date: '2028-01-15' },
        ],
      },
    });
    renderPage();
    const panel = await openPanel('Выучить польский');
    fireEvent.click(within(panel).getByRole('button', { name: 'Разбить на подцели' }));
    const dialog = await screen.findByRole('dialog', {
      name: 'Подцели от ассистента: Выучить польский',
    });
    // All start ticked.
    await within(dialog).findByRole('button', { name: 'Создать выбранные (3)' });
    expect(sent).toEqual([
      {
        role: 'goal_decompose',
        fields: expect.objectContaining({ child_level: 'quarter', existing: ['Алфавит'] }),
      },
    ]);
    fireEvent.click(within(dialog).getByRole('checkbox', { name: 'Экзамен' }));
    const titles = within(dialog).getAllByRole('textbox', { name: 'Название' });
    fireEvent.change(titles[1]!, { target: { value: '  Курс A2 с преподавателем  ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Создать выбранные (2)' }));
    await screen.findByText('Создано подцелей: 2');

    const created = (await rows()).filter((r) => r.title !== 'Выучить польский');
    const child = { level: 'quarter', area: 'career', status: 'active', parent_id: parent.id };
    expect(created).toMatchObject([
      { ...child, title: 'Алфавит' },
      {
        ...child,
        title: 'Курс A1',
        description: 'Основы',
        due_date: '2027-03-31',
        metric_unit: 'уроков',
        target_value: 20,
      },
      // Due after the parent: held to the parent's; a target that is no number is none.
      {
        ...child,
        title: 'Курс A2 с преподавателем',
        due_date: '2027-06-30',
        metric_unit: null,
        target_value: null,
      },
    ]);
    expect(created).toHaveLength(3);
  });
});
