import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  act,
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
import { addDays, isoWeekday } from '@core/tasks';
import type { HabitCreateInput } from '../../data/habits-repository';
import { createQueryClient } from '../../data/query';
import { todayIn } from '../../data/runtime';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { Toaster } from '../../components/toasts';
import { db, goalRepository, habitRepository } from '../../instances';
import { HabitsPage } from './HabitsPage';

const storeReady = await bridgeCliStoreReady();

// Every read crosses a real process; a busy machine answers slower than the default second.
configure({ asyncUtilTimeout: 5000 });

describe.skipIf(!storeReady)('habits screens through bridge-cli (needs the store)', () => {
  let vault: TestVault;
  let today: string;

  beforeAll(async () => {
    vault = await openTestVault('habits-screens');
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'DELETE FROM habit_checks' },
      { sql: 'DELETE FROM habits' },
      // The goals query behind the goal picker logs progress: its rows go before the goals.
      { sql: 'DELETE FROM goal_progress_log' },
      { sql: 'DELETE FROM goals' },
      { sql: 'DELETE FROM settings' },
    ]);
    // The page's today: the system zone, as no zone is stored.
    today = todayIn();
  });
  afterEach(() => cleanup());

  function renderPage(ui: ReactNode = <HabitsPage />) {
    const client = createQueryClient(new WriteTriggers());
    return render(
      <QueryClientProvider client={client}>
        {ui}
        <Toaster />
      </QueryClientProvider>,
    );
  }

  /** A habit started `age` days ago and ticked on the given days back from today (0 = today). */
  async function seed(
    title: string,
    age: number,
    ticked: number[],
    fields: Partial<HabitCreateInput> = {},
  ) {
    const habit = await habitRepository.create({ ...fields, title });
    await db.execute('UPDATE habits SET created_at = ? WHERE id = ?', [
      `${addDays(today, -age)}T12:00:00.000Z`,
      habit.id,
    ]);
    for (const back of ticked)
      await habitRepository.setCheck(habit.id, addDays(today, -back), true);
    return habit;
  }

  const card = (title: string) => screen.getByRole('article', { name: title }) as HTMLElement;
  const checks = () =>
    db.query<{ date: string; done: number }>('SELECT date, done FROM habit_checks ORDER BY date');

  it('creates a habit on three weekdays with its minimum, reminder and goal', async () => {
    await goalRepository.create({ level: 'month', title: 'Марафон', area: 'health' });
    const dropped = await goalRepository.create({
      level: 'month',
      title: 'Старое',
      area: 'health',
    });
    await goalRepository.setStatus(dropped.id, 'dropped', 'неактуально');
    renderPage();
    const empty = (await screen.findByText('Привычек пока нет')).parentElement as HTMLElement;
    expect(empty.textContent).toContain('Начните с одной маленькой');
    fireEvent.click(within(empty).getByRole('button', { name: 'Новая привычка' }));

    const dialog = screen.getByRole('dialog', { name: 'Новая привычка' });
    const create = within(dialog).getByRole('button', { name: 'Создать' });
    fireEvent.click(create);
    expect(within(dialog).getByRole('alert').textContent).toBe('Заполните поле');
    fireEvent.change(within(dialog).getByLabelText('Название'), {
      target: { value: '  Зарядка ' },
    });
    fireEvent.change(within(dialog).getByLabelText('Минимальный вариант'), {
      target: { value: ' 5 приседаний ' },
    });
    fireEvent.change(within(dialog).getByLabelText('Как часто'), {
      target: { value: 'weekdays' },
    });
    // A new weekday habit starts on Monday to Friday; with no day it cannot be saved.
    const day = (name: string) => within(dialog).getByRole('button', { name });
    expect(
      ['пн', 'вт', 'ср', 'чт', 'пт', 'сб', 'вс'].map((d) => day(d).getAttribute('aria-pressed')),
    ).toEqual(['true', 'true', 'true', 'true', 'true', 'false', 'false']);
    for (const d of ['пн', 'вт', 'ср', 'чт', 'пт']) fireEvent.click(day(d));
    fireEvent.click(create);
    expect(within(dialog).getByRole('alert').textContent).toBe('Выберите хотя бы один день');
    for (const d of ['пт', 'пн', 'ср']) fireEvent.click(day(d));

    const goal = within(dialog).getByLabelText('Цель') as HTMLSelectElement;
    await waitFor(() =>
      expect([...goal.options].map((o) => o.textContent)).toEqual(['Без цели', 'Марафон']),
    );
    fireEvent.change(goal, { target: { value: goal.options[1]!.value } });
    // A typed time that is none is named; "7:30" is read as 07:30.
    const remind = within(dialog).getByLabelText('Напомнить в боте');
    fireEvent.change(remind, { target: { value: '25:00' } });
    fireEvent.click(create);
    expect(within(dialog).getByRole('alert').textContent).toBe(
      'Время в виде ЧЧ:ММ, например 07:30',
    );
    fireEvent.change(remind, { target: { value: '7:30' } });
    fireEvent.click(create);

    await screen.findByText('Привычка сохранена');
    const shown = await screen.findByRole('article', { name: 'Зарядка' });
    expect(shown.textContent).toContain('Минимум: 5 приседаний');
    expect(shown.textContent).toContain('пн, ср, пт');
    expect(shown.textContent).toContain('За 30 дней: 0%');
    const alarm = within(shown).getByRole('img', { name: 'Напомнить в боте' });
    expect(alarm.parentElement?.textContent).toBe(' 07:30');
    expect(within(shown).getByTitle(/^Серия:/).textContent).toContain('0 дн.');
    const [row] = await db.query<Record<string, unknown>>(
      'SELECT h.title, h.min_version, h.schedule_type, h.schedule_json, h.remind_at, ' +
        'h.streaks_enabled, h.archived, h.sort, g.title AS goal FROM habits h JOIN goals g ON g.id = h.goal_id',
    );
    expect(row).toEqual({
      title: 'Зарядка',
      min_version: '5 приседаний',
      schedule_type: 'weekdays',
      schedule_json: '[1,3,5]',
      remind_at: '07:30',
      streaks_enabled: 1,
      archived: 0,
      sort: 1,
      goal: 'Марафон',
    });
  }, 20_000);

  it('ticks today with one click and takes it back: one row a day, streak and grid follow', async () => {
    await seed('Вода', 3, [1, 2, 3]);
    renderPage();
    const box = (await screen.findByRole('checkbox', {
      name: 'Отметить сегодня: Вода',
    })) as HTMLInputElement;
    const streak = () => within(card('Вода')).getByTitle(/^Серия:/).textContent;
    const todayCell = () => card('Вода').querySelector(`[data-date="${today}"]`);
    expect(box.checked).toBe(false);
    expect(streak()).toContain('3 дн.');
    expect(todayCell()?.className).toContain('habit-cell-due');

    fireEvent.click(box);
    await waitFor(() => expect(streak()).toContain('4 дн.'));
    expect(box.checked).toBe(true);
    expect(within(card('Вода')).getByRole('heading').className).toContain('done');
    expect(todayCell()?.className).toContain('habit-cell-done');
    expect(todayCell()?.getAttribute('title')).toBeTruthy();
    expect((await checks()).at(-1)).toEqual({ date: today, done: 1 });

    fireEvent.click(box);
    await waitFor(() => expect(streak()).toContain('3 дн.'));
    expect(box.checked).toBe(false);
    const rows = await checks();
    expect(rows.filter((r) => r.date === today)).toEqual([{ date: today, done: 0 }]);
    // The grid: 53 weeks of 7 days, the last week ending on this week's Sunday.
    const weeks = card('Вода').querySelectorAll('.habit-grid-week');
    expect(weeks).toHaveLength(53);
    expect(card('Вода').querySelectorAll('.habit-cell')).toHaveLength(371);
    const last = weeks[52]!.lastElementChild?.getAttribute('data-date');
    expect(last).toBe(addDays(today, 7 - isoWeekday(today)));
  });

  // A daily habit of ten days, ticked on each but yesterday and today (a forgiven miss that
  // may fall in this week), and a weekly-count habit ticked today.
  const monday = () => isoWeekday(todayIn()) === 1;
  it.each([
    {
      name: 'a miss yesterday asks to come back, with the freeze when it was this week',
      habit: { title: 'Чтение', age: 10, ticked: [2, 3, 4, 5, 6, 7, 8, 9, 10] },
      fields: {},
      shows: () => ['Вернитесь сегодня — серия продолжится', '9 дн.', 'Каждый день'],
      hides: () => ['На этой неделе'],
      frozen: (): boolean => !monday(),
    },
    {
      name: 'streaks off hide the flame, the freeze and the hint, not the rate',
      habit: { title: 'Чтение', age: 10, ticked: [2, 3, 4, 5, 6, 7, 8, 9, 10] },
      fields: { streaks_enabled: false },
      shows: () => ['За 30 дней: 90%'],
      hides: () => ['Вернитесь сегодня', 'дн.'],
      frozen: (): boolean => false,
    },
    {
      name: 'a weekly count shows this week and counts its streak in weeks',
      habit: { title: 'Бассейн', age: 0, ticked: [0] },
      fields: { schedule_type: 'times_per_week' as const, schedule_json: '{"times":3}' },
      shows: () => ['3 раза в неделю', 'На этой неделе: 1 из 3', '0 нед.', 'За 30 дней: 100%'],
      hides: () => ['Вернитесь сегодня', 'дн.'],
      frozen: (): boolean => false,
    },
  ])('$name', async ({ habit, fields, shows, hides, frozen }) => {
    await seed(habit.title, habit.age, habit.ticked, fields);
    renderPage();
    const shown = await screen.findByRole('article', { name: habit.title });
    for (const text of shows()) expect(shown.textContent).toContain(text);
    for (const text of hides()) expect(shown.textContent).not.toContain(text);
    expect(
      within(shown).queryByRole('img', { name: 'Страховка на этой неделе использована' }) !== null,
    ).toBe(frozen());
  });

  it('archives and restores; the archive shows only when asked for', async () => {
    await seed('Гитара', 1, [1]);
    renderPage();
    await screen.findByRole('article', { name: 'Гитара' });
    fireEvent.click(within(card('Гитара')).getByRole('button', { name: 'В архив' }));
    await screen.findByText('Привычек пока нет');
    fireEvent.click(screen.getByLabelText('Показать архив'));
    const archived = await screen.findByRole('article', { name: 'Гитара' });
    expect(archived.className).toContain('habit-archived');
    fireEvent.click(within(archived).getByRole('button', { name: 'Вернуть из архива' }));
    await waitFor(() =>
      expect(within(card('Гитара')).queryByRole('button', { name: 'В архив' })).not.toBeNull(),
    );
    fireEvent.click(screen.getByLabelText('Показать архив'));
    expect(await screen.findByRole('article', { name: 'Гитара' })).toBeTruthy();
    expect((await habitRepository.list())[0]?.archived).toBe(false);
  });

  it('edits within the rules, keeping the archive flag, and deletes in two steps', async () => {
    const h = await seed('Бег', 5, [1, 3], { archived: true, remind_at: '08:00' });
    renderPage();
    fireEvent.click(screen.getByLabelText('Показать архив'));
    await screen.findByRole('article', { name: 'Бег' });
    fireEvent.click(screen.getByRole('button', { name: 'Изменить: Бег' }));
    let dialog = screen.getByRole('dialog', { name: 'Бег' });
    expect(dialog.textContent).toContain('Начало:');
    fireEvent.change(within(dialog).getByLabelText('Как часто'), {
      target: { value: 'times_per_week' },
    });
    const times = within(dialog).getByLabelText('Сколько раз в неделю') as HTMLInputElement;
    expect(times.value).toBe('3');
    fireEvent.change(times, { target: { value: '9' } });
    expect(times.value).toBe('7');
    fireEvent.change(within(dialog).getByLabelText('Напомнить в боте'), { target: { value: '' } });
    fireEvent.click(within(dialog).getByLabelText('Считать серии'));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(await habitRepository.get(h.id)).toMatchObject({
      schedule_type: 'times_per_week',
      schedule_json: '{"times":7}',
      remind_at: null,
      streaks_enabled: false,
      archived: true,
    });

    fireEvent.click(screen.getByRole('button', { name: 'Изменить: Бег' }));
    dialog = screen.getByRole('dialog', { name: 'Бег' });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Удалить' }));
    // The first click only arms the confirming button; nothing is gone yet.
    expect(await habitRepository.get(h.id)).not.toBeNull();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Удалить привычку и отметки' }));
    await screen.findByText('Привычек пока нет');
    expect(await habitRepository.list(true)).toEqual([]);
  });

  it('opens the editor on the create shortcut; Escape closes it', async () => {
    renderPage();
    await screen.findByText('Привычек пока нет');
    act(() => {
      window.dispatchEvent(new Event('ombrel:create'));
    });
    const dialog = screen.getByRole('dialog', { name: 'Новая привычка' });
    expect((within(dialog).getByLabelText('Как часто') as HTMLSelectElement).value).toBe('daily');
    fireEvent.keyDown(document.activeElement ?? dialog, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });
});
