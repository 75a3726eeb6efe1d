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
import { addDays, instantAt, isoWeekday, mondayOf, WEEKDAY_CODES } from '@core/calendar';
import { Toaster } from '../../components/toasts';
import { GcalStore } from '../../data/gcal-store';
import { createQueryClient } from '../../data/query';
import { effectiveZone, todayIn } from '../../data/runtime';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { calendarRepository, db, settingsRepository } from '../../instances';
import { CalendarPage } from './CalendarPage';
import { TodayCalendarCard } from './TodayCalendarCard';
import { TodayGoalTimeCard } from './TodayGoalTimeCard';
import { TodayOverloadBanner } from './TodayOverloadBanner';

const storeReady = await bridgeCliStoreReady();

// Every read crosses a real process; a busy machine answers slower than the default second.
configure({ asyncUtilTimeout: 8000 });

interface EventRow {
  id: string;
  title: string;
  rrule: string | null;
  exdates: string;
  recurring_parent_id: string | null;
  original_start: string | null;
  deleted_at: string | null;
  gsync_dirty: number;
  reminders: string;
}

describe.skipIf(!storeReady)('calendar screens through bridge-cli (needs the store)', () => {
  let vault: TestVault;

  beforeAll(async () => {
    vault = await openTestVault('calendar-screens');
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    await db.batch([
      { sql: 'DELETE FROM event_done' },
      { sql: 'UPDATE calendar_events SET recurring_parent_id = NULL' },
      { sql: 'DELETE FROM calendar_events' },
      { sql: 'DELETE FROM calendars' },
      { sql: 'DELETE FROM settings' },
    ]);
  });
  afterEach(() => cleanup());

  const renderPage = () =>
    render(
      <QueryClientProvider client={createQueryClient(new WriteTriggers())}>
        <CalendarPage />
        <Toaster />
      </QueryClientProvider>,
    );

  const rows = () =>
    db.query<EventRow>(
      'SELECT id, title, rrule, exdates, recurring_parent_id, original_start, deleted_at, gsync_dirty, reminders ' +
        'FROM calendar_events ORDER BY created_at, id',
    );

  const editor = () => screen.getByRole('dialog', { name: /Новое событие|Событие/ });

  it('plans a weekly event, edits one occurrence only and deletes the series', async () => {
    await settingsRepository.set('calendar.view', 'month');
    const today = todayIn();
    renderPage();
    expect(await screen.findByText('Событий нет')).toBeTruthy();

    // A new event starts today at 09:00–10:00 with a 10-minute reminder; it repeats weekly.
    fireEvent.click(screen.getByRole('button', { name: 'Новое событие' }));
    let dialog = editor();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
    expect(within(dialog).getByRole('alert').textContent).toBe('Заполните поле');
    fireEvent.change(within(dialog).getByLabelText('Название'), {
      target: { value: 'Планёрка' },
    });
    expect((within(dialog).getByLabelText('За 10 мин') as HTMLInputElement).checked).toBe(true);
    fireEvent.change(within(dialog).getByLabelText('Повтор'), { target: { value: 'weekly' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
    await screen.findByText('Событие сохранено');

    const [series] = await rows();
    const weekday = WEEKDAY_CODES[isoWeekday(today) - 1];
    expect(series).toMatchObject({
      title: 'Планёрка',
      rrule: `FREQ=WEEKLY;BYDAY=${weekday}`,
      reminders: '[10]',
      gsync_dirty: 1,
    });

    // The month shows one occurrence a week from today on.
    const chips = () => screen.queryAllByRole('button', { name: /Планёрка/ });
    await waitFor(() => expect(chips().length).toBeGreaterThanOrEqual(1));
    const firstShown = mondayOf(`${today.slice(0, 7)}-01`);
    const lastShown = addDays(firstShown, 41);
    let weeks = 0;
    for (let d = today; d <= lastShown; d = addDays(d, 7)) weeks += 1;
    expect(chips()).toHaveLength(weeks);

    // A week later, only that occurrence is renamed.
    const cellOf = (date: string) => document.querySelector(`[data-date="${date}"]`) as HTMLElement;
    const nextWeek = addDays(today, 7);
    fireEvent.click(within(cellOf(nextWeek)).getByRole('button', { name: /Планёрка/ }));
    dialog = editor();
    fireEvent.change(within(dialog).getByLabelText('Название'), {
      target: { value: 'Планёрка с клиентом' },
    });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
    let question = screen.getByRole('dialog', { name: 'Повторяющееся событие' });
    expect(question.textContent).toContain('Что изменить?');
    // Cancelling the question gives the editor back with what was typed.
    fireEvent.click(within(question).getByRole('button', { name: 'Отмена' }));
    dialog = editor();
    expect((within(dialog).getByLabelText('Название') as HTMLInputElement).value).toBe(
      'Планёрка с клиентом',
    );
    fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
    question = screen.getByRole('dialog', { name: 'Повторяющееся событие' });
    fireEvent.click(within(question).getByRole('button', { name: 'Только это событие' }));
    await waitFor(() =>
      expect(within(cellOf(nextWeek)).getByRole('button', { name: /Планёрка с клиентом/ })),
    );
    expect(
      within(cellOf(today)).getByRole('button', { name: /Планёрка/ }).textContent,
    ).not.toContain('клиентом');
    const afterEdit = await rows();
    expect(afterEdit).toHaveLength(2);
    const exception = afterEdit[1]!;
    expect(exception).toMatchObject({
      title: 'Планёрка с клиентом',
      rrule: null,
      recurring_parent_id: series!.id,
    });
    expect(JSON.parse(afterEdit[0]!.exdates)).toEqual([exception.original_start]);

    // Deleting from the edited occurrence in mode "all" removes it; the series stays without
    // that day. Then the whole series goes from one of its own occurrences.
    fireEvent.click(within(cellOf(today)).getByRole('button', { name: /Планёрка/ }));
    fireEvent.click(within(editor()).getByRole('button', { name: 'Удалить' }));
    question = screen.getByRole('dialog', { name: 'Повторяющееся событие' });
    expect(question.textContent).toContain('Что удалить?');
    fireEvent.click(within(question).getByRole('button', { name: 'Все события' }));
    await screen.findByText('Событие удалено');
    await waitFor(() => expect(chips()).toHaveLength(0));
    expect((await rows()).every((r) => r.deleted_at !== null)).toBe(true);
  }, 30_000);

  it('moves between periods with the keys and the arrows, and stores the view', async () => {
    renderPage();
    const period = () => screen.getByTestId('cal-period').textContent;
    await screen.findByRole('button', { name: 'Неделя', pressed: true });
    const thisWeek = period();
    fireEvent.keyDown(document.body, { key: 'ArrowRight' });
    await waitFor(() => expect(period()).not.toBe(thisWeek));
    fireEvent.keyDown(document.body, { key: 't' });
    await waitFor(() => expect(period()).toBe(thisWeek));
    fireEvent.click(screen.getByRole('button', { name: 'Назад' }));
    await waitFor(() => expect(period()).not.toBe(thisWeek));
    fireEvent.click(screen.getByRole('button', { name: 'Сегодня' }));
    await waitFor(() => expect(period()).toBe(thisWeek));

    fireEvent.keyDown(document.body, { key: 'n' });
    expect(editor()).toBeTruthy();
    fireEvent.click(within(editor()).getByRole('button', { name: 'Отмена' }));

    fireEvent.click(screen.getByRole('button', { name: 'Повестка' }));
    await screen.findByRole('button', { name: 'Повестка', pressed: true });
    expect(await settingsRepository.get('calendar.view')).toBe('agenda');
    expect(screen.getByText('Событий нет')).toBeTruthy();
  });

  it('creates, renames and hides a calendar; a hidden calendar’s events leave the views', async () => {
    const personal = await calendarRepository.ensureDefaultCalendar();
    const today = todayIn();
    await calendarRepository.createEvent({
      calendar_id: personal.id,
      title: 'Стоматолог',
      start_date: today,
      end_date: addDays(today, 1),
    });
    renderPage();
    await screen.findByRole('button', { name: /Стоматолог/ });

    fireEvent.click(screen.getByRole('button', { name: 'Новый календарь' }));
    let dialog = screen.getByRole('dialog', { name: 'Новый календарь' });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
    expect(within(dialog).getByRole('alert').textContent).toBe('Заполните поле');
    fireEvent.change(within(dialog).getByLabelText('Название календаря'), {
      target: { value: 'Работа' },
    });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
    await screen.findByText('Календарь создан');
    await screen.findByRole('checkbox', { name: 'Работа' });

    fireEvent.click(screen.getByRole('button', { name: 'Изменить: Работа' }));
    dialog = screen.getByRole('dialog', { name: 'Изменить' });
    fireEvent.change(within(dialog).getByLabelText('Название календаря'), {
      target: { value: 'Работа и учёба' },
    });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
    await screen.findByRole('checkbox', { name: 'Работа и учёба' });

    // With two calendars the editor offers the choice.
    fireEvent.click(screen.getByRole('button', { name: 'Новое событие' }));
    const calendarChoice = within(editor()).getByLabelText('Календарь') as HTMLSelectElement;
    expect([...calendarChoice.options].map((o) => o.textContent)).toEqual([
      'Личный',
      'Работа и учёба',
    ]);
    fireEvent.click(within(editor()).getByRole('button', { name: 'Отмена' }));

    fireEvent.click(screen.getByRole('checkbox', { name: 'Личный' }));
    await waitFor(() => expect(screen.queryByRole('button', { name: /Стоматолог/ })).toBeNull());
    const stored = await db.query<{ visible: number }>(
      'SELECT visible FROM calendars WHERE id = ?',
      [personal.id],
    );
    expect(stored[0]?.visible).toBe(0);
  });

  it('the editor tells which event Google refused and why; others show nothing of it', async () => {
    const personal = await calendarRepository.ensureDefaultCalendar();
    const today = todayIn();
    const refused = 'Google вернул ошибку: Forbidden';
    for (const title of ['Отчёт', 'Бег']) {
      const event = await calendarRepository.createEvent({
        calendar_id: personal.id,
        title,
        start_date: today,
        end_date: addDays(today, 1),
      });
      if (title === 'Отчёт') await new GcalStore(db).markPushError(event.id, refused);
    }
    await settingsRepository.set('calendar.view', 'agenda');
    renderPage();
    const cases = [
      { title: 'Отчёт', shown: `Не отправлено в Google: ${refused}` },
      { title: 'Бег', shown: null },
    ];
    for (const { title, shown } of cases) {
      fireEvent.click(await screen.findByRole('button', { name: new RegExp(title) }));
      const dialog = editor();
      const note = within(dialog).queryByTestId('cal-gsync-error');
      if (shown) {
        expect(note?.textContent).toBe(
          `${shown}Изменение сохранено здесь и уйдёт в Google при следующей синхронизации.`,
        );
      } else {
        expect(note).toBeNull();
      }
      fireEvent.click(within(dialog).getByRole('button', { name: 'Отмена' }));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    }
  });

  it('Today’s card: the day’s events, their done box, time for goals and the overload banner', async () => {
    const personal = await calendarRepository.ensureDefaultCalendar();
    const today = todayIn();
    const zone = effectiveZone('');
    await settingsRepository.set('calendar.day_overload_hours', 1);
    await calendarRepository.createEvent({
      calendar_id: personal.id,
      title: 'Переезд',
      tz: zone,
      start_utc: new Date(instantAt(today, '10:00', zone)).toISOString(),
      end_utc: new Date(instantAt(today, '13:00', zone)).toISOString(),
    });
    render(
      <QueryClientProvider client={createQueryClient(new WriteTriggers())}>
        <TodayOverloadBanner />
        <TodayCalendarCard />
        <TodayGoalTimeCard />
      </QueryClientProvider>,
    );
    const banner = await screen.findByRole('status');
    expect(banner.textContent).toBe(
      'День перегружен на 2 ч. Запланировано 3 ч событий со временем при норме 1 ч — что-то можно перенести или отменить.',
    );
    // The line stands on its own, not inside the events card.
    expect(banner.closest('section')).toBeNull();
    // The time for goals is a card of its own, with its bar.
    const goalTime = screen.getByRole('region', { name: 'Время к целям' });
    expect(within(goalTime).getByText('Запланировано: 3 ч')).toBeTruthy();
    expect(within(goalTime).getByText('Сегодня к целям: 0 мин (0%)')).toBeTruthy();
    expect(within(goalTime).getByRole('progressbar').getAttribute('aria-valuenow')).toBe('0');
    expect(
      within(screen.getByRole('region', { name: 'События дня' })).queryByText(/к целям/),
    ).toBeNull();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Сделано: Переезд' }));
    await waitFor(async () =>
      expect(await db.query('SELECT event_id FROM event_done')).toHaveLength(1),
    );
    await waitFor(() =>
      expect(
        (screen.getByRole('checkbox', { name: 'Сделано: Переезд' }) as HTMLInputElement).checked,
      ).toBe(true),
    );
  });
});
