import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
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
import { MemoryRouter } from 'react-router';
import { instantAt, mondayOf } from '@core/calendar';
import { formatDayMonth } from '@core/format/date';
import { addDays } from '@core/tasks';
import { Toaster } from '../../components/toasts';
import { UnsavedChangesDialog } from '../../components/unsaved';
import { createQueryClient } from '../../data/query';
import { effectiveZone, systemClock, todayIn } from '../../data/runtime';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { I18nProvider } from '../../i18n';
import {
  calendarRepository,
  db,
  settingsRepository,
  taskRepository,
  weeklyReviewRepository,
} from '../../instances';
import { TodayPage } from './TodayPage';

const storeReady = await bridgeCliStoreReady();

configure({ asyncUtilTimeout: 8000 });

// Each case makes many round trips to bridge-cli, slow on a busy machine.
describe.skipIf(!storeReady)(
  'Today screens through bridge-cli (needs the store)',
  { timeout: 40_000 },
  () => {
    let vault: TestVault;
    const zone = effectiveZone('');
    const today = todayIn(zone);
    const yesterday = addDays(today, -1);
    const tomorrow = addDays(today, 1);

    beforeAll(async () => {
      vault = await openTestVault('today-screens');
    });
    afterAll(async () => vault?.close());
    beforeEach(async () => {
      // The plan's windows depend on the clock: the rituals see 07:40 of today.
      vi.spyOn(systemClock, 'now').mockReturnValue(instantAt(today, '07:40', zone));
      await db.batch(
        [
          'tasks',
          'goals',
          'habits',
          'habit_checks',
          'calendar_events',
          'event_done',
          'diary_entries',
          'weekly_reviews',
          'settings',
        ].map((table) => ({ sql: `DELETE FROM ${table}` })),
      );
    });
    afterEach(() => {
      cleanup();
      vi.restoreAllMocks();
    });

    function renderPage(route = '/') {
      const client = createQueryClient(new WriteTriggers());
      return render(
        <I18nProvider language="ru">
          <QueryClientProvider client={client}>
            <MemoryRouter initialEntries={[route]}>
              <TodayPage />
            </MemoryRouter>
            <UnsavedChangesDialog />
            <Toaster />
          </QueryClientProvider>
        </I18nProvider>,
      );
    }

    const tasksCard = () => screen.getByTestId('today-tasks');
    const taskRows = () =>
      db.query<{ title: string; due_date: string | null; due_time: string | null; status: string }>(
        'SELECT title, due_date, due_time, status FROM tasks WHERE deleted_at IS NULL ORDER BY title',
      );

    it('shows the cards in the day’s order, hides a hidden section’s, stars at most three tasks and takes inbox tasks', async () => {
      await settingsRepository.set('ui.hidden_sections', ['finance']);
      for (const title of ['А', 'Б', 'В', 'Г']) {
        await taskRepository.create({ title, due_date: today });
      }
      await taskRepository.create({ title: 'Хвост', due_date: yesterday });
      await taskRepository.create({ title: 'Без срока' });
      renderPage();

      await within(await screen.findByTestId('today-tasks')).findByText('Г');
      await screen.findByRole('heading', { name: 'События дня' });
      await screen.findByRole('heading', { name: 'Время к целям' });
      const titles = [...document.querySelectorAll('.today-grid h2')].map((h) => h.textContent);
      expect(titles).toEqual([
        'События дня',
        'Задачи на сегодня',
        'Входящие',
        'Время к целям',
        'Цели месяца',
        'Активность',
      ]);
      expect(screen.queryByRole('heading', { name: 'Деньги' })).toBeNull();
      // Overdue before today's tasks.
      const order = () =>
        within(tasksCard())
          .getAllByRole('button', { name: /^(А|Б|В|Г|Хвост)$/ })
          .map((b) => b.textContent);
      expect(order()).toEqual(['Хвост', 'А', 'Б', 'В', 'Г']);

      // Stars move tasks to the front; the fourth is refused with the notice.
      for (const title of ['Г', 'В', 'Б']) {
        fireEvent.click(
          within(tasksCard()).getByRole('button', { name: `Главное дело: ${title}` }),
        );
        await within(tasksCard()).findByRole('button', {
          name: `Главное дело: ${title}`,
          pressed: true,
        });
      }
      expect(order()).toEqual(['Г', 'В', 'Б', 'Хвост', 'А']);
      fireEvent.click(within(tasksCard()).getByRole('button', { name: 'Главное дело: А' }));
      expect(await screen.findByText('Главных дел — не больше 3')).toBeTruthy();
      expect((await settingsRepository.get('today.focus')).ids).toHaveLength(3);

      // "На сегодня" gives the inbox task today's date.
      const inbox = screen.getByTestId('today-inbox');
      fireEvent.click(within(inbox).getByRole('button', { name: 'На сегодня' }));
      await within(tasksCard()).findByRole('button', { name: 'Без срока' });
      expect((await taskRows()).find((r) => r.title === 'Без срока')?.due_date).toBe(today);

      // A line typed into the inbox becomes an undated task.
      const line = within(inbox).getByRole('textbox', { name: 'Записать задачу без срока…' });
      fireEvent.change(line, { target: { value: 'Позвонить маме' } });
      fireEvent.submit(line.closest('form')!);
      await within(inbox).findByRole('button', { name: 'Позвонить маме' });
    });

    it('the overload line stands between the header and the cards, and goes with the calendar', async () => {
      const personal = await calendarRepository.ensureDefaultCalendar();
      await settingsRepository.set('calendar.day_overload_hours', 2);
      await calendarRepository.createEvent({
        calendar_id: personal.id,
        title: 'Конференция',
        start_utc: new Date(instantAt(today, '09:00', zone)).toISOString(),
        end_utc: new Date(instantAt(today, '12:30', zone)).toISOString(),
        tz: zone,
      });
      renderPage();
      const banner = await screen.findByTestId('today-overload');
      expect(banner.textContent).toBe(
        'День перегружен на 1 ч 30 мин. Запланировано 3 ч 30 мин событий со временем при норме 2 ч — что-то можно перенести или отменить.',
      );
      const grid = document.querySelector('.today-grid')!;
      expect(grid.contains(banner)).toBe(false);
      expect(banner.compareDocumentPosition(grid) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
      const head = document.querySelector('.today-head')!;
      expect(head.compareDocumentPosition(banner) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
      cleanup();

      await settingsRepository.set('ui.hidden_sections', ['calendar']);
      renderPage();
      await within(await screen.findByTestId('today-tasks')).findByText('На сегодня задач нет.');
      expect(screen.queryByTestId('today-overload')).toBeNull();
    });

    it('the morning plan moves leftovers, stars a task and gives a task the start of a window', async () => {
      const personal = await calendarRepository.ensureDefaultCalendar();
      await calendarRepository.createEvent({
        calendar_id: personal.id,
        title: 'Встреча',
        start_utc: new Date(instantAt(today, '09:00', zone)).toISOString(),
        end_utc: new Date(instantAt(today, '10:00', zone)).toISOString(),
        tz: zone,
      });
      await taskRepository.create({ title: 'Вчерашнее', due_date: yesterday });
      await taskRepository.create({ title: 'Отчёт', due_date: today });
      await taskRepository.create({ title: 'Звонок', due_date: today, due_time: '13:00' });
      renderPage('/?plan=1');

      const dialog = await screen.findByRole('dialog', { name: 'Утренний план' });
      expect(within(dialog).getByText('Шаг 1 из 3')).toBeTruthy();
      const leftover = await within(dialog).findByRole('group', { name: 'Вчерашнее' });
      fireEvent.click(within(leftover).getByRole('button', { name: 'Завтра' }));
      await within(dialog).findByText('Хвостов со вчера нет 👍');
      expect((await taskRows()).find((r) => r.title === 'Вчерашнее')?.due_date).toBe(tomorrow);

      fireEvent.click(within(dialog).getByRole('button', { name: 'Дальше' }));
      fireEvent.click(await within(dialog).findByRole('button', { name: 'Главное дело: Отчёт' }));
      await within(dialog).findByRole('button', { name: 'Главное дело: Отчёт', pressed: true });

      fireEvent.click(within(dialog).getByRole('button', { name: 'Дальше' }));
      // 08:00 (the search start at 07:40), the event and the timed task cut the day.
      await waitFor(() =>
        expect(
          within(dialog)
            .getAllByTestId('free-window')
            .map((w) => w.textContent),
        ).toEqual(['08:00–09:00 · 60 мин', '10:00–13:00 · 180 мин', '13:30–22:00 · 510 мин']),
      );
      fireEvent.change(within(dialog).getByRole('combobox', { name: 'Свободные окна: Отчёт' }), {
        target: { value: String(10 * 60) },
      });
      await within(dialog).findByText('Всё расставлено');
      expect((await taskRows()).find((r) => r.title === 'Отчёт')).toMatchObject({
        due_date: today,
        due_time: '10:00',
      });
      // No event is created by placing a task.
      const [events] = await db.query<{ n: number }>('SELECT COUNT(*) AS n FROM calendar_events');
      expect(events?.n).toBe(1);

      fireEvent.click(within(dialog).getByRole('button', { name: 'Убрать время: Отчёт' }));
      await within(dialog).findByRole('combobox', { name: 'Свободные окна: Отчёт' });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Готово' }));
      expect(await screen.findByText('План на день готов. Хорошего дня!')).toBeTruthy();
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    });

    it('the day summary moves open tasks to tomorrow keeping their time and writes the diary line', async () => {
      await taskRepository.create({ title: 'Открытая', due_date: today, due_time: '18:00' });
      const closed = await taskRepository.create({ title: 'Сделанная', due_date: today });
      await taskRepository.setDone(closed.id, true);
      renderPage('/?summary=1');

      const dialog = await screen.findByRole('dialog', { name: 'Итоги дня' });
      await within(dialog).findByText('Сделанная');
      expect(within(dialog).getByText('Что сделано: 0 из 0 событий')).toBeTruthy();
      fireEvent.click(within(dialog).getByRole('button', { name: 'Перенести на завтра (1)' }));
      await within(dialog).findByText('Перенесено на завтра: 1');
      expect((await taskRows()).find((r) => r.title === 'Открытая')).toMatchObject({
        due_date: tomorrow,
        due_time: '18:00',
      });

      fireEvent.change(within(dialog).getByLabelText('Одна фраза'), {
        target: { value: '  терпение окупается  ' },
      });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Хорошо' }));
      fireEvent.click(within(dialog).getByRole('button', { name: 'Завершить день' }));
      expect(await screen.findByText('День закрыт. Хорошего вечера!')).toBeTruthy();
      const diary = await db.query<{ date: string; text: string; mood: number; origin: string }>(
        'SELECT date, text, mood, origin FROM diary_entries',
      );
      expect(diary).toEqual([
        { date: today, text: 'Чему научился: терпение окупается', mood: 4, origin: 'manual' },
      ]);
    });

    it('finishing a blank day writes no diary entry', async () => {
      renderPage('/?summary=1');
      const dialog = await screen.findByRole('dialog', { name: 'Итоги дня' });
      await within(dialog).findByText('Все задачи на сегодня закрыты 👏');
      fireEvent.click(within(dialog).getByRole('button', { name: 'Завершить день' }));
      await screen.findByText('День закрыт. Хорошего вечера!');
      const [row] = await db.query<{ n: number }>('SELECT COUNT(*) AS n FROM diary_entries');
      expect(row?.n).toBe(0);
    });

    it('the weekly review shows the week’s figures and keeps one row per week', async () => {
      vi.restoreAllMocks();
      const done = await taskRepository.create({ title: 'Готово', due_date: today });
      await taskRepository.setDone(done.id, true);
      const monday = mondayOf(todayIn(zone));
      for (const wins of ['Первое', 'Второе']) {
        renderPage('/?review=week');
        const dialog = await screen.findByTestId('weekly-review');
        const figure = await within(dialog).findByText('Задач сделано');
        expect(figure.nextElementSibling?.textContent).toBe('1');
        expect(within(dialog).getByRole('button', { name: 'Следующая неделя' })).toHaveProperty(
          'disabled',
          true,
        );
        const field = within(dialog).getByLabelText('Что получилось на этой неделе');
        await waitFor(() =>
          expect((field as HTMLTextAreaElement).value).toBe(wins === 'Первое' ? '' : 'Первое'),
        );
        fireEvent.change(field, { target: { value: ` ${wins} ` } });
        fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить обзор' }));
        await screen.findByText('Обзор недели сохранён');
        cleanup();
      }
      const rows = await db.query<{ week_start: string; wins: string; lessons: string | null }>(
        'SELECT week_start, wins, lessons FROM weekly_reviews',
      );
      expect(rows).toEqual([{ week_start: monday, wins: 'Второе', lessons: null }]);
    });

    it('another week or "Закрыть" drops typed answers only when the person says so', async () => {
      vi.restoreAllMocks();
      const monday = mondayOf(todayIn(zone));
      const span = (m: string) =>
        `${formatDayMonth(m, 'ru')} — ${formatDayMonth(addDays(m, 6), 'ru')}`;
      await weeklyReviewRepository.save(addDays(monday, -7), {
        wins: 'Прошлая неделя',
        lessons: '',
        focus: '',
      });
      renderPage('/?review=week');
      const dialog = await screen.findByTestId('weekly-review');
      const wins = () =>
        within(dialog).getByLabelText('Что получилось на этой неделе') as HTMLTextAreaElement;
      const shownMonday = () => within(dialog).getByTestId('weekly-span').textContent ?? '';
      await waitFor(() => expect(wins().disabled).toBe(false));
      fireEvent.change(wins(), { target: { value: 'Набрано, не сохранено' } });

      // "Остаться" keeps the week and the typed text.
      fireEvent.click(within(dialog).getByRole('button', { name: 'Предыдущая неделя' }));
      const ask = await screen.findByTestId('unsaved-dialog');
      fireEvent.click(within(ask).getByRole('button', { name: 'Остаться' }));
      await waitFor(() => expect(screen.queryByTestId('unsaved-dialog')).toBeNull());
      expect(shownMonday()).toBe(span(monday));
      expect(wins().value).toBe('Набрано, не сохранено');

      // "Не сохранять" moves on and shows that week's stored answers.
      fireEvent.click(within(dialog).getByRole('button', { name: 'Предыдущая неделя' }));
      fireEvent.click(await screen.findByTestId('unsaved-discard'));
      await waitFor(() => expect(wins().value).toBe('Прошлая неделя'));
      expect(shownMonday()).toBe(span(addDays(monday, -7)));

      // Untouched answers switch weeks without a question.
      fireEvent.click(within(dialog).getByRole('button', { name: 'Следующая неделя' }));
      await waitFor(() => expect(wins().value).toBe(''));
      expect(screen.queryByTestId('unsaved-dialog')).toBeNull();
      const [row] = await db.query<{ n: number }>('SELECT COUNT(*) AS n FROM weekly_reviews');
      expect(row?.n).toBe(1);
    });

    it.each([
      ['the weekly review', '/?review=week', 'weekly-review', 'Фокус на следующую неделю'],
      ['the day summary', '/?summary=1', null, 'Одна фраза'],
    ])('"Закрыть" in %s asks before dropping what was typed', async (_n, route, id, label) => {
      vi.restoreAllMocks();
      renderPage(route);
      const dialog = id
        ? await screen.findByTestId(id)
        : await screen.findByRole('dialog', { name: 'Итоги дня' });
      const field = (await within(dialog).findByLabelText(label)) as HTMLTextAreaElement;
      await waitFor(() => expect(field.disabled).toBe(false));
      fireEvent.change(field, { target: { value: 'Важная мысль' } });
      // The button under the answers, not the × of the heading.
      fireEvent.click(within(dialog).getAllByRole('button', { name: 'Закрыть' }).at(-1)!);
      const ask = await screen.findByTestId('unsaved-dialog');
      fireEvent.click(within(ask).getByRole('button', { name: 'Остаться' }));
      await waitFor(() => expect(screen.queryByTestId('unsaved-dialog')).toBeNull());
      expect(field.value).toBe('Важная мысль');
      fireEvent.click(within(dialog).getAllByRole('button', { name: 'Закрыть' }).at(-1)!);
      fireEvent.click(await screen.findByTestId('unsaved-discard'));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    });
  },
);
