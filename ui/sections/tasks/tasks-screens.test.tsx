import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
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
import { MemoryRouter } from 'react-router';
import { I18nProvider, type Language } from '../../i18n';
import { addDays } from '@core/tasks';
import { createQueryClient } from '../../data/query';
import { todayIn } from '../../data/runtime';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { Toaster } from '../../components/toasts';
import { db, taskRepository } from '../../instances';
import { CREATE_EVENT, TasksPage } from './TasksPage';

const storeReady = await bridgeCliStoreReady();

// Every read crosses a real process; a busy machine answers slower than the default second.
configure({ asyncUtilTimeout: 5000 });

// Each case makes several round trips to bridge-cli, slow on a busy machine.
describe.skipIf(!storeReady)(
  'tasks screens through bridge-cli (needs the store)',
  { timeout: 30_000 },
  () => {
    let vault: TestVault;
    const today = todayIn();
    const tomorrow = addDays(today, 1);

    beforeAll(async () => {
      vault = await openTestVault('tasks-screens');
    });
    afterAll(async () => vault?.close());
    beforeEach(async () => {
      await db.batch([
        { sql: 'DELETE FROM tasks' },
        { sql: 'DELETE FROM goals' },
        { sql: 'DELETE FROM settings' },
      ]);
    });
    afterEach(() => cleanup());

    function renderPage(route = '/tasks', language: Language = 'ru') {
      const client = createQueryClient(new WriteTriggers());
      return render(
        <I18nProvider language={language}>
          <QueryClientProvider client={client}>
            <MemoryRouter initialEntries={[route]}>
              <TasksPage />
            </MemoryRouter>
            <Toaster />
          </QueryClientProvider>
        </I18nProvider>,
      );
    }

    const group = (label: string) =>
      screen.getByRole('region', { name: new RegExp(`^${label} · \\d+$`) });

    async function addGoal(id: string, title: string, area: string, status = 'active') {
      const at = new Date().toISOString();
      await db.execute(
        'INSERT INTO goals (id, level, title, area, status, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
        [id, 'month', title, area, status, at, at],
      );
    }

    const taskRows = () =>
      db.query<{
        title: string;
        due_date: string | null;
        due_time: string | null;
        priority: number;
      }>(
        'SELECT title, due_date, due_time, priority FROM tasks WHERE deleted_at IS NULL ORDER BY created_at',
      );

    it('adds a typed task with Enter, shows it in its group, and Ctrl+N focuses the line', async () => {
      renderPage();
      expect(await screen.findByText('Задач пока нет')).toBeTruthy();
      const line = screen.getByRole('textbox', { name: 'Новая задача' });
      const add = screen.getByRole('button', { name: 'Добавить' }) as HTMLButtonElement;
      expect(add.disabled).toBe(true);

      act(() => void window.dispatchEvent(new Event(CREATE_EVENT)));
      expect(document.activeElement).toBe(line);

      fireEvent.change(line, { target: { value: 'Позвонить маме завтра в 15:00 !2' } });
      expect(add.disabled).toBe(false);
      fireEvent.submit(line.closest('form')!);
      await waitFor(() => expect(group('Завтра')).toBeTruthy());
      const row = within(group('Завтра')).getByRole('listitem');
      expect(row.textContent).toContain('!!');
      expect(within(row).getByRole('button', { name: 'Позвонить маме' })).toBeTruthy();
      expect(within(row).getByText('15:00', { exact: false })).toBeTruthy();
      expect((line as HTMLInputElement).value).toBe('');

      // The priority list wins over the text; the goal and area stay for the next line.
      fireEvent.change(screen.getByLabelText('Приоритет'), { target: { value: '3' } });
      fireEvent.change(line, { target: { value: 'купить хлеб !1' } });
      fireEvent.submit(line.closest('form')!);
      await waitFor(async () => expect(await taskRows()).toHaveLength(2));
      expect(await taskRows()).toEqual([
        { title: 'Позвонить маме', due_date: tomorrow, due_time: '15:00', priority: 2 },
        { title: 'Купить хлеб', due_date: null, due_time: null, priority: 3 },
      ]);
      await waitFor(() =>
        expect((screen.getByLabelText('Приоритет') as HTMLSelectElement).value).toBe(''),
      );
      expect(group('Без срока')).toBeTruthy();

      // The fields can be hidden and shown again.
      fireEvent.click(screen.getByRole('button', { name: 'Скрыть поля' }));
      expect(screen.getByLabelText('Приоритет').closest('[hidden]')).not.toBeNull();
      fireEvent.click(screen.getByRole('button', { name: 'Срок, приоритет, цель, сфера' }));
      expect(screen.getByLabelText('Приоритет').closest('[hidden]')).toBeNull();
    });

    it('fills the area from the chosen goal unless the area was chosen by hand', async () => {
      await addGoal('g-health', 'Бегать', 'health');
      await addGoal('g-career', 'Повышение', 'career');
      await addGoal('g-old', 'Старая цель', 'personal', 'done');
      renderPage();
      await screen.findByText('Задач пока нет');
      const goal = screen.getByLabelText('Цель') as HTMLSelectElement;
      const area = screen.getByLabelText('Сфера') as HTMLSelectElement;
      await waitFor(() => expect(goal.options).toHaveLength(3));
      expect([...goal.options].map((o) => o.textContent)).toEqual([
        'Без цели',
        'Бегать',
        'Повышение',
      ]);

      fireEvent.change(goal, { target: { value: 'g-health' } });
      expect(area.value).toBe('health');
      fireEvent.change(goal, { target: { value: 'g-career' } });
      expect(area.value).toBe('career');
      fireEvent.change(area, { target: { value: 'finance' } });
      fireEvent.change(goal, { target: { value: 'g-health' } });
      expect(area.value).toBe('finance');

      const line = screen.getByRole('textbox', { name: 'Новая задача' });
      fireEvent.change(line, { target: { value: 'пробежка' } });
      fireEvent.submit(line.closest('form')!);
      await waitFor(async () =>
        expect(await db.query('SELECT goal_id, area FROM tasks')).toEqual([
          { goal_id: 'g-health', area: 'finance' },
        ]),
      );
    });

    it('shows the groups with counts, keeps done collapsed, completes and moves by keyboard', async () => {
      const late = await taskRepository.create({
        title: 'Просроченная',
        due_date: addDays(today, -2),
      });
      await taskRepository.create({ title: 'Сегодняшняя', due_date: today, priority: 1 });
      const loose = await taskRepository.create({ title: 'Когда-нибудь' });
      const finished = await taskRepository.create({ title: 'Сделанная' });
      await taskRepository.setDone(finished.id, true);
      renderPage();
      await screen.findByText('Просроченная');
      const headings = screen.getAllByRole('heading', { level: 2 }).map((h) => h.textContent);
      expect(headings.slice(1)).toEqual([
        'Просрочено · 1',
        'Сегодня · 1',
        'Без срока · 1',
        '▸ Выполнено · 1',
      ]);
      expect(
        within(group('Просрочено')).getByText(/\d/, { selector: '.task-due' }).className,
      ).toContain('task-due-overdue');

      // Done is collapsed until its heading is clicked.
      const doneToggle = screen.getByRole('button', { name: /Выполнено/ });
      expect(doneToggle.getAttribute('aria-expanded')).toBe('false');
      expect(screen.getByText('Сделанная').closest('ul')?.hidden).toBe(true);
      fireEvent.click(doneToggle);
      expect(screen.getByText('Сделанная').closest('ul')?.hidden).toBe(false);

      // The move list offers every other group but overdue.
      const move = screen.getByRole('combobox', { name: 'Перенести «Когда-нибудь»' });
      expect([...(move as HTMLSelectElement).options].map((o) => o.value)).toEqual([
        '',
        'today',
        'tomorrow',
        'later',
        'done',
      ]);
      fireEvent.change(move, { target: { value: 'tomorrow' } });
      await waitFor(() => expect(within(group('Завтра')).getByText('Когда-нибудь')).toBeTruthy());
      expect((await taskRepository.get(loose.id))?.due_date).toBe(tomorrow);
      // The focus follows the task to its new place.
      await waitFor(() =>
        expect(document.activeElement).toBe(
          screen.getByRole('combobox', { name: 'Перенести «Когда-нибудь»' }),
        ),
      );

      // The check box completes (Space on it is a click).
      fireEvent.click(screen.getByRole('checkbox', { name: 'Выполнить: Просроченная' }));
      await waitFor(() =>
        expect(within(group('Выполнено')).getByText('Просроченная')).toBeTruthy(),
      );
      expect((await taskRepository.get(late.id))?.status).toBe('done');
      expect(screen.queryByRole('region', { name: /^Просрочено/ })).toBeNull();
      fireEvent.click(screen.getByRole('checkbox', { name: 'Вернуть в работу: Сделанная' }));
      await waitFor(async () =>
        expect((await taskRepository.get(finished.id))?.status).toBe('open'),
      );
    });

    it('drags a row: empty groups but overdue become drop zones, overdue refuses the drop', async () => {
      await taskRepository.create({ title: 'Старая', due_date: addDays(today, -1) });
      const moving = await taskRepository.create({ title: 'Переносимая' });
      renderPage();
      const title = await screen.findByRole('button', { name: 'Переносимая' });
      const row = title.closest('li')!;
      let target: Element | null = null;
      // jsdom lays nothing out: the element under the pointer is named by the test.
      const at = vi.fn(() => target);
      document.elementFromPoint = at;
      const pointer = (type: string, x: number) =>
        act(() => {
          const init = { bubbles: true, clientX: x, clientY: 10, button: 0, isPrimary: true };
          if (type === 'pointerdown') fireEvent.pointerDown(row, init);
          else if (type === 'pointermove') fireEvent.pointerMove(window, init);
          else fireEvent.pointerUp(window, init);
        });

      pointer('pointerdown', 0);
      pointer('pointermove', 40);
      for (const label of ['Сегодня', 'Завтра', 'Позже', 'Выполнено']) {
        expect(within(group(label)).getByText('Перетащите сюда')).toBeTruthy();
      }
      expect(within(group('Просрочено')).queryByText('Перетащите сюда')).toBeNull();

      target = group('Просрочено');
      pointer('pointermove', 60);
      expect(group('Просрочено').className).toContain('task-group-refuses');
      pointer('pointerup', 60);
      expect(screen.queryByText('Перетащите сюда')).toBeNull();
      // The click that ends a drag opens nothing.
      fireEvent.click(title);
      expect(screen.queryByRole('dialog')).toBeNull();
      await new Promise((r) => setTimeout(r, 300));
      expect((await taskRepository.get(moving.id))?.due_date).toBeNull();

      // Escape gives the drag up: the zones go and the release drops nothing.
      pointer('pointerdown', 0);
      pointer('pointermove', 40);
      target = within(group('Сегодня')).getByText('Перетащите сюда');
      act(() => void fireEvent.keyDown(window, { key: 'Escape' }));
      expect(screen.queryByText('Перетащите сюда')).toBeNull();
      pointer('pointerup', 60);
      await new Promise((r) => setTimeout(r, 300));
      expect((await taskRepository.get(moving.id))?.due_date).toBeNull();

      pointer('pointerdown', 0);
      pointer('pointermove', 40);
      target = within(group('Сегодня')).getByText('Перетащите сюда');
      pointer('pointerup', 60);
      await waitFor(() => expect(within(group('Сегодня')).getByText('Переносимая')).toBeTruthy());
      expect((await taskRepository.get(moving.id))?.due_date).toBe(today);
    });

    it('edits in the dialog, keeps an inactive goal, opens by the route and deletes at once', async () => {
      await addGoal('g-active', 'Активная', 'career');
      await addGoal('g-paused', 'На паузе', 'health', 'paused');
      const task = await taskRepository.create({
        title: 'Отчёт',
        goal_id: 'g-paused',
        area: 'health',
        due_date: tomorrow,
        due_time: '10:00',
      });
      renderPage(`/tasks?open=${task.id}`);
      const dialog = await screen.findByRole('dialog', { name: 'Задача' });
      const goal = within(dialog).getByLabelText('Цель') as HTMLSelectElement;
      await waitFor(() => expect(goal.value).toBe('g-paused'));
      expect([...goal.options].map((o) => o.textContent)).toEqual([
        'Без цели',
        'Активная',
        'На паузе',
      ]);
      // A goal fills the area only when it is empty here.
      fireEvent.change(goal, { target: { value: 'g-active' } });
      expect((within(dialog).getByLabelText('Сфера') as HTMLSelectElement).value).toBe('health');
      fireEvent.change(goal, { target: { value: 'g-paused' } });

      const title = within(dialog).getByLabelText('Название');
      const save = within(dialog).getByRole('button', { name: 'Сохранить' }) as HTMLButtonElement;
      fireEvent.change(title, { target: { value: '   ' } });
      expect(save.disabled).toBe(true);
      fireEvent.change(title, { target: { value: ' Отчёт за март ' } });
      fireEvent.change(within(dialog).getByLabelText('Заметка'), { target: { value: '  ' } });
      fireEvent.change(within(dialog).getByLabelText('Приоритет'), { target: { value: '3' } });
      fireEvent.click(save);
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      expect(
        await db.query('SELECT title, note, goal_id, area, priority, due_time FROM tasks'),
      ).toEqual([
        {
          title: 'Отчёт за март',
          note: null,
          goal_id: 'g-paused',
          area: 'health',
          priority: 3,
          due_time: '10:00',
        },
      ]);

      // The title opens the dialog again; "Удалить" removes without asking.
      fireEvent.click(await screen.findByRole('button', { name: 'Отчёт за март' }));
      const again = await screen.findByRole('dialog', { name: 'Задача' });
      fireEvent.click(within(again).getByRole('button', { name: 'Удалить' }));
      await screen.findByText('Задач пока нет');
      expect(await db.query('SELECT deleted_at IS NOT NULL AS gone FROM tasks')).toEqual([
        { gone: 1 },
      ]);
    });

    it('filters by area with chips and hides the area chips on the rows', async () => {
      await taskRepository.create({ title: 'Пробежка', area: 'health' });
      await taskRepository.create({ title: 'Счёт', area: 'finance' });
      await taskRepository.create({ title: 'Без сферы задача' });
      renderPage();
      await screen.findByText('Пробежка');
      const chips = screen.getByRole('group', { name: 'Фильтр по сфере' });
      expect(
        within(chips)
          .getAllByRole('button')
          .map((b) => b.textContent),
      ).toEqual(['Все сферы', 'Здоровье', 'Финансы', 'Без сферы']);
      const areaChipsShown = () => document.querySelectorAll('.task-row .task-area').length;
      expect(areaChipsShown()).toBe(2);
      fireEvent.click(within(chips).getByRole('button', { name: 'Здоровье' }));
      expect(screen.queryByText('Счёт')).toBeNull();
      expect(screen.queryByText('Без сферы задача')).toBeNull();
      expect(areaChipsShown()).toBe(0);
      fireEvent.click(within(chips).getByRole('button', { name: 'Без сферы' }));
      expect(screen.getByText('Без сферы задача')).toBeTruthy();
      expect(screen.queryByText('Пробежка')).toBeNull();
    });

    it.each<[Language, string, string, string]>([
      ['de', 'Bericht morgen um 9:00', 'Morgen', 'Bericht'],
      ['pl', 'raport jutro o 9:00', 'Jutro', 'Raport'],
      ['en', 'report tomorrow at 9:00', 'Tomorrow', 'Report'],
    ])(
      'reads the %s words of the interface language besides Russian',
      async (language, line, heading, title) => {
        renderPage('/tasks', language);
        const input = await screen.findByRole('textbox');
        fireEvent.change(input, { target: { value: line } });
        fireEvent.submit(input.closest('form')!);
        await waitFor(() => expect(within(group(heading)).getByText(title)).toBeTruthy());
        expect(await taskRows()).toEqual([
          { title, due_date: tomorrow, due_time: '09:00', priority: 0 },
        ]);
      },
    );

    it('says so when the task to open is not there', async () => {
      renderPage('/tasks?open=no-such-task');
      expect(await screen.findByText('Задача не найдена')).toBeTruthy();
      expect(screen.queryByRole('dialog')).toBeNull();
    });
  },
);
