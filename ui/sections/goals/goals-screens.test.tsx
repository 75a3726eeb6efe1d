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
import { createQueryClient } from '../../data/query';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { Toaster } from '../../components/toasts';
import { CREATE_EVENT, GoalsPage } from './GoalsPage';
import { MonthlyReview } from './MonthlyReview';
import { goalRepository, db, settingsRepository } from '../../instances';

const storeReady = await bridgeCliStoreReady();

// Every read crosses a real process; a busy machine answers slower than the default second.
configure({ asyncUtilTimeout: 5000 });

// Each case runs many real reads and writes through a process of its own.
describe.skipIf(!storeReady)(
  'goals screens through bridge-cli (needs the store)',
  { timeout: 30_000 },
  () => {
    let vault: TestVault;

    beforeAll(async () => {
      vault = await openTestVault('goals-screens');
    });
    afterAll(async () => vault?.close());
    beforeEach(async () => {
      await db.batch([
        { sql: 'DELETE FROM goal_progress_log' },
        { sql: 'DELETE FROM goals' },
        { sql: 'DELETE FROM settings' },
      ]);
    });
    afterEach(() => cleanup());

    function renderWithCache(ui: ReactNode) {
      const client = createQueryClient(new WriteTriggers());
      return render(
        <QueryClientProvider client={client}>
          {ui}
          <Toaster />
        </QueryClientProvider>,
      );
    }

    const goalRows = () =>
      db.query<{
        title: string;
        level: string;
        parent_id: string | null;
        status: string;
        status_reason: string | null;
        due_date: string | null;
      }>(
        'SELECT title, level, parent_id, status, status_reason, due_date FROM goals WHERE deleted_at IS NULL ORDER BY created_at',
      );

    it('plans a decade goal down to a month goal, and switches views', async () => {
      renderWithCache(<GoalsPage />);
      expect(await screen.findByText('Пока нет целей')).toBeTruthy();
      const empty = screen.getByText('Пока нет целей').parentElement as HTMLElement;
      fireEvent.click(within(empty).getByRole('button', { name: 'Новая цель' }));
      let dialog = screen.getByRole('dialog', { name: 'Новая цель' });
      expect((within(dialog).getByLabelText('Уровень') as HTMLSelectElement).value).toBe('decade');
      const areas = [...within(dialog).getByLabelText('Сфера').querySelectorAll('option')].map(
        (o) => o.textContent,
      );
      expect(areas).not.toContain('Стартап');
      fireEvent.click(within(dialog).getByRole('button', { name: 'Создать' }));
      expect(within(dialog).getByRole('alert').textContent).toBe('Заполните поле');
      fireEvent.change(within(dialog).getByLabelText('Название'), {
        target: { value: 'Жить у моря' },
      });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Создать' }));

      // The new goal's panel opens; its sub-goal dialog offers only lower levels.
      const panel = await screen.findByRole('complementary', { name: 'Жить у моря' });
      expect(within(panel).getByText('Долгосрочная (1–10 лет) · Личное · Активна')).toBeTruthy();
      fireEvent.click(within(panel).getByRole('button', { name: 'Добавить подцель' }));
      dialog = screen.getByRole('dialog', { name: 'Добавить подцель' });
      const level = within(dialog).getByLabelText('Уровень') as HTMLSelectElement;
      expect([...level.options].map((o) => o.value)).toEqual(['year', 'quarter', 'month']);
      expect(level.value).toBe('year');
      fireEvent.change(level, { target: { value: 'month' } });
      fireEvent.change(within(dialog).getByLabelText('Название'), {
        target: { value: 'Выбрать город' },
      });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Создать' }));
      await screen.findByRole('complementary', { name: 'Выбрать город' });

      const rows = await goalRows();
      expect(rows.map((r) => [r.title, r.level])).toEqual([
        ['Жить у моря', 'decade'],
        ['Выбрать город', 'month'],
      ]);
      expect(rows[1]?.parent_id).not.toBeNull();

      // Columns first: each level with its own "+", an empty level says so.
      expect(screen.getAllByText('Нет целей')).toHaveLength(2);
      fireEvent.click(screen.getByRole('button', { name: 'Дерево' }));
      await waitFor(async () =>
        expect(
          (
            await db.query<{ value: string }>("SELECT value FROM settings WHERE key = 'goals.view'")
          )[0]?.value,
        ).toBe('"tree"'),
      );
      await waitFor(() => expect(screen.queryAllByText('Нет целей')).toHaveLength(0));
      const child = screen.getByRole('button', { name: /Выбрать город/ });
      expect(child.closest('ul')?.parentElement?.closest('li')?.textContent).toContain(
        'Жить у моря',
      );
    });

    it('drops a goal with a required reason and reopens it, clearing the reason', async () => {
      const g = await goalRepository.create({
        level: 'year',
        title: 'Выучить польский',
        area: 'career',
      });
      renderWithCache(<GoalsPage />);
      fireEvent.click(await screen.findByRole('button', { name: /Выучить польский/ }));
      const panel = screen.getByRole('complementary');
      fireEvent.click(within(panel).getByRole('button', { name: 'Отказаться' }));
      const dialog = screen.getByRole('dialog', { name: 'Отказаться от цели' });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Отказаться' }));
      expect(within(dialog).getByRole('alert').textContent).toBe('Заполните поле');
      fireEvent.change(within(dialog).getByLabelText('Причина'), {
        target: { value: '  Переезд отменился ' },
      });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Отказаться' }));
      await screen.findByText('Причина: Переезд отменился');
      expect((await goalRepository.get(g.id))?.status_reason).toBe('Переезд отменился');
      // The status filter starts at active: the dropped goal leaves the list, the panel stays.
      expect(screen.queryByRole('button', { name: /Выучить польский/ })).toBeNull();
      fireEvent.click(screen.getByRole('button', { name: 'Вернуть в работу' }));
      await waitFor(() => expect(screen.queryByText(/^Причина:/)).toBeNull());
      expect(await goalRepository.get(g.id)).toMatchObject({
        status: 'active',
        status_reason: null,
      });
    });

    it('edits in place with the input rules and closes on Escape only outside the form', async () => {
      await goalRepository.create({ level: 'month', title: 'Бегать', area: 'startup' });
      renderWithCache(<GoalsPage />);
      fireEvent.click(await screen.findByRole('button', { name: /Бегать/ }));
      fireEvent.click(screen.getByRole('button', { name: 'Изменить' }));
      const panel = screen.getByRole('complementary');
      const areas = [...within(panel).getByLabelText('Сфера').querySelectorAll('option')].map(
        (o) => o.value,
      );
      expect(areas).toContain('startup');
      fireEvent.change(screen.getByLabelText('Название'), { target: { value: 'я'.repeat(201) } });
      fireEvent.change(screen.getByLabelText('Как считать прогресс'), {
        target: { value: 'manual' },
      });
      fireEvent.change(screen.getByLabelText('Прогресс, %'), { target: { value: '100,5' } });
      fireEvent.click(screen.getByRole('button', { name: 'Сохранить' }));
      expect(screen.getAllByRole('alert').map((a) => a.textContent)).toEqual([
        'Слишком длинно',
        'От 0 до 100',
      ]);
      fireEvent.keyDown(window, { key: 'Escape' });
      expect(screen.getByRole('complementary')).toBeTruthy();
      fireEvent.change(screen.getByLabelText('Название'), {
        target: { value: ' Бегать по утрам ' },
      });
      fireEvent.change(screen.getByLabelText('Прогресс, %'), { target: { value: '100' } });
      fireEvent.click(screen.getByRole('button', { name: 'Сохранить' }));
      // At 100 % an active goal offers to be marked done; "Позже" hides the offer.
      await screen.findByText('Цель достигла 100%');
      expect(screen.getByRole('heading', { name: 'Бегать по утрам' })).toBeTruthy();
      fireEvent.click(screen.getByRole('button', { name: 'Позже' }));
      expect(screen.queryByText('Цель достигла 100%')).toBeNull();
      fireEvent.keyDown(window, { key: 'Escape' });
      expect(screen.queryByRole('complementary')).toBeNull();
    });

    it('links goals both ways and reports a refused move by its reason', async () => {
      const d = await goalRepository.create({ level: 'decade', title: 'Дом', area: 'personal' });
      const y = await goalRepository.create({ level: 'year', title: 'Накопить', area: 'finance' });
      const m = await goalRepository.create({
        level: 'month',
        title: 'Отложить 10%',
        area: 'finance',
      });
      renderWithCache(<GoalsPage />);
      fireEvent.click(await screen.findByRole('button', { name: /Накопить/ }));
      fireEvent.click(screen.getByRole('button', { name: 'Связать' }));
      let dialog = screen.getByRole('dialog', { name: 'Связать цель' });
      fireEvent.click(within(dialog).getByLabelText('Долгосрочная (1–10 лет) · Дом'));
      fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      expect((await goalRepository.get(y.id))?.parent_id).toBe(d.id);

      fireEvent.click(screen.getByRole('button', { name: 'Связать' }));
      dialog = screen.getByRole('dialog', { name: 'Связать цель' });
      fireEvent.click(within(dialog).getByRole('tab', { name: 'Добавить подцели' }));
      fireEvent.click(within(dialog).getByLabelText('Месяц · Отложить 10%'));
      // Meanwhile another device raises the month goal to long-term: the move check refuses it.
      await db.execute('UPDATE goals SET level = ? WHERE id = ?', ['decade', m.id]);
      await act(async () => {
        fireEvent.click(within(dialog).getByRole('button', { name: 'Добавить (1)' }));
      });
      await waitFor(() =>
        expect(document.body.textContent).toContain('Родитель должен быть уровнем выше.'),
      );
    });

    it('opens the create dialog on the create shortcut event', async () => {
      renderWithCache(<GoalsPage />);
      await screen.findByText('Пока нет целей');
      act(() => {
        window.dispatchEvent(new Event(CREATE_EVENT));
      });
      const dialog = screen.getByRole('dialog', { name: 'Новая цель' });
      expect((within(dialog).getByLabelText('Уровень') as HTMLSelectElement).value).toBe('month');
    });

    it('deletes a goal after confirmation; its children stay as roots', async () => {
      const p = await goalRepository.create({ level: 'year', title: 'Родитель', area: 'health' });
      await goalRepository.create({
        level: 'month',
        title: 'Ребёнок',
        area: 'health',
        parent_id: p.id,
      });
      renderWithCache(<GoalsPage />);
      fireEvent.click(await screen.findByRole('button', { name: /Родитель/ }));
      fireEvent.click(screen.getByRole('button', { name: 'Удалить' }));
      const dialog = screen.getByRole('dialog', {
        name: 'Удалить цель? Подцели останутся без родителя.',
      });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Удалить' }));
      await waitFor(() => expect(screen.queryByRole('complementary')).toBeNull());
      expect((await goalRows()).map((r) => [r.title, r.parent_id])).toEqual([['Ребёнок', null]]);
    });

    describe('monthly review', () => {
      const at = (iso: string) => ({ now: () => Date.parse(iso) });

      it('stores the current month on the first start and shows nothing', async () => {
        renderWithCache(<MonthlyReview clock={at('2024-03-10T12:00:00Z')} />);
        await waitFor(async () =>
          expect(await settingsRepository.get('goals.last_review_month')).toBe('2024-03'),
        );
        expect(screen.queryByRole('dialog')).toBeNull();
      });

      it('opens in a later month: done, carry, drop, then new month goals', async () => {
        await settingsRepository.set('user.tz', 'UTC');
        await settingsRepository.set('goals.last_review_month', '2024-01');
        const mk = (title: string, level: 'month' | 'quarter', due: string | null) =>
          goalRepository.create({ level, title, area: 'health', due_date: due });
        await mk('Сделано', 'month', '2024-01-31');
        await mk('Перенести', 'month', '2024-01-15');
        await mk('Бросить', 'month', '2024-01-20');
        await mk('Без выбора', 'month', '2024-01-05');
        await mk('Чужой месяц', 'month', '2023-12-31');
        await mk('Квартальная', 'quarter', null);
        renderWithCache(<MonthlyReview clock={at('2024-02-01T08:00:00Z')} />);
        const dialog = await screen.findByRole('dialog', { name: 'Обзор месяца' });
        const row = (title: string) => within(dialog).getByText(title).closest('li') as HTMLElement;
        expect(within(dialog).queryByText('Чужой месяц')).toBeNull();
        fireEvent.click(within(row('Сделано')).getByRole('button', { name: 'Выполнено' }));
        fireEvent.click(
          within(row('Перенести')).getByRole('button', { name: 'Перенести на этот месяц' }),
        );
        fireEvent.click(within(row('Бросить')).getByRole('button', { name: 'Отказаться' }));
        fireEvent.click(within(dialog).getByRole('button', { name: 'Дальше' }));
        await within(dialog).findByText('Поставьте цели на этот месяц');
        expect(within(dialog).getByText('Квартальная')).toBeTruthy();
        fireEvent.change(within(dialog).getByLabelText('Название 1'), {
          target: { value: ' Новая ' },
        });
        for (let i = 0; i < 4; i += 1) {
          fireEvent.click(within(dialog).getByRole('button', { name: 'Добавить' }));
        }
        expect(within(dialog).queryByRole('button', { name: 'Добавить' })).toBeNull();
        fireEvent.click(within(dialog).getByRole('button', { name: 'Готово' }));
        await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

        const rows = await goalRows();
        const byTitle = Object.fromEntries(rows.map((r) => [r.title, r]));
        expect(byTitle['Сделано']).toMatchObject({ status: 'done', status_reason: null });
        expect(byTitle['Перенести']).toMatchObject({ status: 'active', due_date: '2024-02-29' });
        expect(byTitle['Бросить']).toMatchObject({
          status: 'dropped',
          status_reason: 'Обзор месяца',
        });
        expect(byTitle['Без выбора']).toMatchObject({ status: 'active', due_date: '2024-01-05' });
        expect(byTitle['Новая']).toMatchObject({
          level: 'month',
          due_date: '2024-02-29',
          status: 'active',
        });
        expect(await settingsRepository.get('goals.last_review_month')).toBe('2024-02');
      });

      it('marks the month reviewed when skipped', async () => {
        await settingsRepository.set('goals.last_review_month', '2023-11');
        renderWithCache(<MonthlyReview clock={at('2024-02-15T08:00:00Z')} />);
        const dialog = await screen.findByRole('dialog', { name: 'Обзор месяца' });
        expect(within(dialog).getByText('Целей прошлого месяца нет.')).toBeTruthy();
        fireEvent.click(within(dialog).getByRole('button', { name: 'Пропустить' }));
        await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
        expect(await settingsRepository.get('goals.last_review_month')).toBe('2024-02');
      });
    });
  },
);
