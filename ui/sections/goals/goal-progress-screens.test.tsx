import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  cleanup,
  configure,
  fireEvent,
  render,
  screen,
  waitFor,
  within,
} from '@testing-library/react';
import { QueryClientProvider } from '@tanstack/react-query';
import type { ReactNode } from 'react';
import { createQueryClient } from '../../data/query';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { Toaster } from '../../components/toasts';
import { todayIn } from '../../data/runtime';
import { GoalsPage } from './GoalsPage';
import { db, goalRepository } from '../../instances';

const storeReady = await bridgeCliStoreReady();

configure({ asyncUtilTimeout: 8000 });

// Each case runs many real reads and writes through a process of its own.
describe.skipIf(!storeReady)('goal progress panels through bridge-cli', { timeout: 30_000 }, () => {
  let vault: TestVault;

  beforeAll(async () => {
    vault = await openTestVault('goal-progress-screens');
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch(
      ['goal_milestones', 'goal_values', 'goal_progress_log', 'goals', 'settings'].map((t) => ({
        sql: `DELETE FROM ${t}`,
      })),
    );
  });
  afterEach(() => cleanup());

  function renderPage(ui: ReactNode = <GoalsPage />) {
    const client = createQueryClient(new WriteTriggers());
    return render(
      <QueryClientProvider client={client}>
        {ui}
        <Toaster />
      </QueryClientProvider>,
    );
  }

  const cardProgress = (title: string) =>
    within(screen.getByRole('button', { name: new RegExp(title) }))
      .getByRole('progressbar')
      .getAttribute('aria-valuenow');

  it('milestones: a blank title adds nothing, ticking moves the card, deleting counts again', async () => {
    await goalRepository.create({
      level: 'month',
      title: 'Подготовиться к забегу',
      area: 'health',
      goal_type: 'milestones',
    });
    renderPage();
    fireEvent.click(await screen.findByRole('button', { name: /Подготовиться к забегу/ }));
    const panel = await screen.findByRole('complementary', { name: 'Подготовиться к забегу' });
    const field = within(panel).getByLabelText('Добавить веху');
    const add = within(panel).getByRole('button', { name: 'Создать' });

    fireEvent.change(field, { target: { value: '   ' } });
    expect((add as HTMLButtonElement).disabled).toBe(true);
    for (const title of ['Купить кроссовки', 'Найти зал']) {
      fireEvent.change(field, { target: { value: `  ${title} ` } });
      fireEvent.click(add);
      await within(panel).findByText(title);
      await waitFor(() => expect((field as HTMLInputElement).value).toBe(''));
    }
    fireEvent.click(within(panel).getByRole('checkbox', { name: 'Найти зал' }));
    await waitFor(() => expect(cardProgress('Подготовиться к забегу')).toBe('50'));
    fireEvent.click(within(panel).getByRole('button', { name: 'Удалить: Купить кроссовки' }));
    await waitFor(() => expect(cardProgress('Подготовиться к забегу')).toBe('100'));
    // Reached 100 %: the panel offers to mark the goal done.
    expect(await within(panel).findByText('Цель достигла 100%')).toBeTruthy();
    expect(
      await db.query('SELECT title FROM goal_milestones WHERE deleted_at IS NULL ORDER BY sort'),
    ).toEqual([{ title: 'Найти зал' }]);
  });

  it('dated values: bad input gets its message and writes nothing; a decimal comma is read', async () => {
    const today = todayIn();
    await goalRepository.create({
      level: 'month',
      title: 'Пробежать 100 км',
      area: 'health',
      goal_type: 'target',
      metric_unit: 'км',
      target_value: 100,
      due_date: today,
    });
    renderPage();
    fireEvent.click(await screen.findByRole('button', { name: /Пробежать 100 км/ }));
    const panel = await screen.findByRole('complementary', { name: 'Пробежать 100 км' });
    const value = within(panel).getByLabelText('Значение');
    const save = within(panel).getByRole('button', { name: 'Записать' });
    expect((save as HTMLButtonElement).disabled).toBe(true);

    fireEvent.change(value, { target: { value: 'семь' } });
    fireEvent.click(save);
    expect(await within(panel).findByText('Введите число')).toBeTruthy();
    expect(await db.query('SELECT COUNT(*) AS n FROM goal_values')).toEqual([{ n: 0 }]);

    fireEvent.change(value, { target: { value: '12,5' } });
    fireEvent.change(within(panel).getByLabelText('Заметка'), { target: { value: 'парк' } });
    fireEvent.click(save);
    expect(await within(panel).findByText('Набрано: 12,5 из 100 км')).toBeTruthy();
    await waitFor(() => expect(cardProgress('Пробежать 100 км')).toBe('13'));
    expect(await db.query('SELECT date, value, note FROM goal_values')).toEqual([
      { date: today, value: 12.5, note: 'парк' },
    ]);

    fireEvent.click(within(panel).getByRole('button', { name: /^Удалить: / }));
    expect(await within(panel).findByText('Набрано: 0 из 100 км')).toBeTruthy();
  });
});
