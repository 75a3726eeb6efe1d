import { readFileSync } from 'node:fs';
import { join } from 'node:path';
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
import type { ReactNode } from 'react';
import { createQueryClient } from '../../data/query';
import { todayIn } from '../../data/runtime';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { Toaster } from '../../components/toasts';
import { apiClient, db, financeRepository, settingsRepository } from '../../instances';
import { FinancePage } from './FinancePage';

const storeReady = await bridgeCliStoreReady();

configure({ asyncUtilTimeout: 8000 });

const fixtureDir = join(
  import.meta.dirname,
  '../../../packages/core/src/finance/statement/fixtures',
);
const fixtureFile = (name: string, type = 'text/csv') =>
  new File([readFileSync(join(fixtureDir, name))], name, { type });

/** Money as shown, with the no-break spaces of Russian formatting made plain. */
const plain = (text: string | null | undefined) => (text ?? '').replace(/[\u00a0\u202f]/g, ' ');

// Each case runs many real reads and writes through a process of its own.
describe.skipIf(!storeReady)(
  'finance screens through bridge-cli (needs the store)',
  { timeout: 30_000 },
  () => {
    let vault: TestVault;
    const today = todayIn();

    beforeAll(async () => {
      vault = await openTestVault('finance-screens');
      // The rates of each case are its own: the download on opening fails, silently, as it
      // does offline (a stand-in another suite left on the port would otherwise answer).
      vi.spyOn(apiClient, 'raw').mockRejectedValue(new Error('offline'));
    });
    afterAll(async () => vault?.close());
    beforeEach(async () => {
      await db.batch(
        [
          'fin_transactions',
          'fin_budgets',
          'fin_recurring',
          'fin_rules',
          'fin_categories',
          'fin_accounts',
          'fx_rates',
          'settings',
        ].map((table) => ({ sql: `DELETE FROM ${table}` })),
      );
      await settingsRepository.set('finance.main_currency', 'RUB');
      // 1 USD = 0.9 EUR = 90 RUB: 10 EUR are 1 000 RUB.
      await financeRepository.saveRates([
        { date: today, quote: 'EUR', rate: 0.9 },
        { date: today, quote: 'RUB', rate: 90 },
      ]);
    });
    afterEach(() => cleanup());

    function renderPage(ui: ReactNode = <FinancePage />) {
      const client = createQueryClient(new WriteTriggers());
      return render(
        <QueryClientProvider client={client}>
          {ui}
          <Toaster />
        </QueryClientProvider>,
      );
    }

    const entryForm = () => screen.getByTestId('fin-entry-form');
    const field = (scope: HTMLElement, label: string) =>
      within(scope).getByLabelText(label) as HTMLInputElement | HTMLSelectElement;
    const txRows = () =>
      db.query<{ amount_minor: number; currency: string; category_id: string; comment: string }>(
        'SELECT amount_minor, currency, category_id, comment FROM fin_transactions WHERE deleted_at IS NULL ORDER BY created_at',
      );
    const openTab = (name: string) => fireEvent.click(screen.getByRole('tab', { name }));

    it('adds an expense in another currency, shows it converted, edits and deletes it', async () => {
      renderPage();
      await screen.findByText('Операций пока нет');
      const form = entryForm();
      expect((field(form, 'Валюта') as HTMLSelectElement).value).toBe('RUB');

      // Nothing typed, nothing chosen: both messages, nothing stored.
      fireEvent.submit(form);
      expect(await within(form).findByText('Введите сумму больше нуля')).toBeTruthy();
      expect(within(form).getByText('Выберите статью')).toBeTruthy();

      fireEvent.change(field(form, 'Валюта'), { target: { value: 'EUR' } });
      fireEvent.change(field(form, 'Сумма'), { target: { value: '10,001' } });
      fireEvent.change(field(form, 'Статья'), { target: { value: 'def-cat-1' } });
      fireEvent.change(field(form, 'Комментарий'), { target: { value: 'рынок' } });
      fireEvent.submit(form);
      expect(
        await within(form).findByText('Слишком много знаков после запятой: «10,001»'),
      ).toBeTruthy();
      expect(await txRows()).toEqual([]);

      // Enter saves; the amount and comment clear, the rest stays for the next entry.
      fireEvent.change(field(form, 'Сумма'), { target: { value: '10' } });
      fireEvent.submit(form);
      expect(await screen.findByText('Операция добавлена')).toBeTruthy();
      const list = await screen.findByTestId('fin-list');
      await waitFor(() => expect(plain(list.textContent)).toContain('−10,00 €'));
      expect(plain(list.textContent)).toContain('≈ 1 000,00 ₽');
      expect(plain(list.textContent)).toContain('Продукты · рынок');
      expect(plain(screen.getByTestId('fin-total-expense').textContent)).toContain('1 000,00 ₽');
      expect(field(form, 'Сумма').value).toBe('');
      expect(field(form, 'Комментарий').value).toBe('');
      expect(field(form, 'Статья').value).toBe('def-cat-1');
      expect(document.activeElement).toBe(field(form, 'Сумма'));
      expect(await txRows()).toEqual([
        { amount_minor: 1000, currency: 'EUR', category_id: 'def-cat-1', comment: 'рынок' },
      ]);
      // The category just used comes first, marked.
      const first = (field(form, 'Статья') as HTMLSelectElement).options[1];
      expect(first?.textContent).toBe('★ Продукты');

      fireEvent.click(within(list).getByRole('button', { name: 'Изменить: Продукты' }));
      const dialog = screen.getByRole('dialog', { name: 'Изменить операцию' });
      expect(field(dialog, 'Сумма').value).toBe('10');
      fireEvent.change(field(dialog, 'Сумма'), { target: { value: '20,5' } });
      fireEvent.submit(within(dialog).getByTestId('fin-edit-form'));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      await waitFor(() =>
        expect(plain(screen.getByTestId('fin-list').textContent)).toContain('−20,50 €'),
      );

      fireEvent.click(
        within(screen.getByTestId('fin-list')).getByRole('button', { name: 'Удалить: Продукты' }),
      );
      expect(await screen.findByText('Операция удалена')).toBeTruthy();
      expect(await screen.findByText('Операций пока нет')).toBeTruthy();
    });

    it('sets a budget, warns after an expense near the limit and shows the state', async () => {
      renderPage();
      await screen.findByText('Операций пока нет');
      openTab('Бюджеты');
      const limit = await screen.findByLabelText('Лимит: Продукты');
      const line = limit.closest('li') as HTMLElement;
      const set = within(line).getByRole('button', { name: 'Задать' }) as HTMLButtonElement;
      fireEvent.change(limit, { target: { value: 'сто' } });
      expect(set.disabled).toBe(true);
      fireEvent.change(limit, { target: { value: '100' } });
      fireEvent.click(set);
      await waitFor(() => expect(plain(line.textContent)).toContain('0,00 ₽ / 100,00 ₽'));
      expect(plain(screen.getByTestId('fin-budget-card').textContent)).toContain('100,00 ₽');

      openTab('Операции');
      const form = entryForm();
      fireEvent.change(field(form, 'Сумма'), { target: { value: '85' } });
      fireEvent.change(field(form, 'Статья'), { target: { value: 'def-cat-1' } });
      fireEvent.submit(form);
      expect(await screen.findByText('Бюджет «Продукты» израсходован на 85%')).toBeTruthy();

      openTab('Бюджеты');
      const row = (await screen.findByLabelText('Лимит: Продукты')).closest('li') as HTMLElement;
      await waitFor(() => expect(plain(row.textContent)).toContain('85,00 ₽ / 100,00 ₽'));
      expect(plain(row.textContent)).toContain('осталось 15,00 ₽ · 85% · Близко к лимиту');

      // Last month had no limits: nothing to copy.
      fireEvent.click(screen.getByRole('button', { name: 'Как в прошлом месяце' }));
      expect(
        await screen.findByText(
          'Переносить нечего — лимиты уже есть или в прошлом месяце их не было',
        ),
      ).toBeTruthy();
    });

    it('imports a statement once, tells why rows are refused, and adds nothing the second time', async () => {
      renderPage();
      await screen.findByText('Операций пока нет');
      const choose = async (file: File) => {
        const dialog = screen.getByRole('dialog', { name: 'Импорт выписки банка' });
        const input = dialog.querySelector('input[type="file"]') as HTMLInputElement;
        fireEvent.change(input, { target: { files: [file] } });
        return dialog;
      };

      fireEvent.click(screen.getByTestId('fin-import-open'));
      let dialog = await choose(new File([new Uint8Array([0x25, 0x50, 0, 0, 1, 2])], 'scan.pdf'));
      expect(
        await within(dialog).findByText(
          'Не удалось прочитать файл: это не выписка: нужен CSV, TXT или XLSX',
        ),
      ).toBeTruthy();

      dialog = await choose(fixtureFile('statement-cp1251.csv'));
      const summary = await within(dialog).findByTestId('fin-import-summary');
      expect(summary.textContent).toBe('Новых: 5, уже были: 0, не прочитано: 4');
      expect((within(dialog).getByLabelText('Дата') as HTMLSelectElement).value).toBe('0');
      const preview = within(dialog).getByTestId('fin-import-preview');
      expect(plain(preview.textContent)).toContain('Будет внесено операций: 5');
      expect(plain(preview.textContent)).toContain('Пятёрочка');
      expect(plain(preview.textContent)).toContain('−12,99 €');
      expect(preview.textContent).toContain('такого дня нет');
      expect(preview.textContent).toContain('в сумме не число');
      expect(preview.textContent).toContain('меньше минимальной единицы');

      // A rule sends "Netflix" to Entertainment ahead of the bank's category.
      fireEvent.change(
        within(dialog).getByPlaceholderText('Описание содержит, например «Пятёрочка»'),
        {
          target: { value: 'Netflix' },
        },
      );
      fireEvent.change(within(dialog).getByLabelText('Статья'), { target: { value: 'def-cat-9' } });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Правило' }));
      expect(await within(dialog).findByText('«Netflix» → Развлечения')).toBeTruthy();

      // The rule reloads the preview; the button waits for it.
      const run = within(dialog).getByRole('button', { name: 'Импортировать (5)' });
      await waitFor(() => expect((run as HTMLButtonElement).disabled).toBe(false));
      fireEvent.click(run);
      expect(await screen.findByText('Внесено: 5, уже были: 0')).toBeTruthy();
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      const stored = await db.query<{ category_id: string }>(
        "SELECT category_id FROM fin_transactions WHERE comment LIKE 'Netflix%'",
      );
      expect(stored).toEqual([{ category_id: 'def-cat-9' }]);

      fireEvent.click(screen.getByTestId('fin-import-open'));
      dialog = await choose(fixtureFile('statement-cp1251.csv'));
      expect((await within(dialog).findByTestId('fin-import-summary')).textContent).toBe(
        'Новых: 0, уже были: 5, не прочитано: 4',
      );
      expect(
        (within(dialog).getByRole('button', { name: 'Импортировать (0)' }) as HTMLButtonElement)
          .disabled,
      ).toBe(true);
      expect(await txRows()).toHaveLength(5);
    });

    it('a category with transactions is moved and deleted; one with subcategories stays', async () => {
      await financeRepository.ensureDefaults('RUB');
      await financeRepository.addTransaction({
        kind: 'expense',
        amount_minor: 500,
        currency: 'RUB',
        date: today,
        category_id: 'def-cat-2',
      });
      const child = await financeRepository.createCategory({
        kind: 'expense',
        name: 'Такси',
        parent_id: 'def-cat-3',
      });
      renderPage();
      await screen.findByTestId('fin-list');
      openTab('Статьи');

      fireEvent.click(await screen.findByRole('button', { name: 'Удалить: Транспорт' }));
      expect(await screen.findByText('Сначала перенесите или удалите подстатьи.')).toBeTruthy();

      fireEvent.click(screen.getByRole('button', { name: 'Удалить: Кафе' }));
      const dialog = await screen.findByRole('dialog', { name: 'У статьи есть операции (1)' });
      const target = within(dialog).getByLabelText('Перенести операции в…') as HTMLSelectElement;
      const offered = [...target.options].map((o) => o.value);
      expect(offered).not.toContain('def-cat-2');
      expect(offered).toContain(child.id);
      fireEvent.change(target, { target: { value: 'def-cat-1' } });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Перенести и удалить' }));
      expect(await screen.findByText('Перенесено операций: 1')).toBeTruthy();
      await waitFor(() =>
        expect(screen.queryByRole('button', { name: 'Удалить: Кафе' })).toBeNull(),
      );
      expect(await txRows()).toEqual([
        expect.objectContaining({ category_id: 'def-cat-1', amount_minor: 500 }),
      ]);
    });

    it('a recurring payment due today is entered once from the due block', async () => {
      renderPage();
      await screen.findByText('Операций пока нет');
      openTab('Регулярные');
      expect(await screen.findByText('Регулярных платежей нет')).toBeTruthy();
      fireEvent.click(screen.getByRole('button', { name: 'Регулярный платёж' }));
      const dialog = screen.getByRole('dialog', { name: 'Регулярный платёж' });
      const save = within(dialog).getByRole('button', { name: 'Сохранить' }) as HTMLButtonElement;
      fireEvent.change(field(dialog, 'Название'), { target: { value: 'Интернет' } });
      fireEvent.change(field(dialog, 'Сумма'), { target: { value: '600' } });
      expect(save.disabled).toBe(true);
      fireEvent.change(field(dialog, 'Статья'), { target: { value: 'def-cat-4' } });
      expect(save.disabled).toBe(false);
      fireEvent.click(save);
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      expect(plain((await screen.findByText(/В месяц: ≈/)).textContent)).toContain('600,00 ₽');

      // This time it cost more: entered with the amount typed in the due block.
      const due = await screen.findByTestId('fin-due');
      const dueAmount = within(due).getByLabelText('Сумма, RUB: Интернет') as HTMLInputElement;
      expect(dueAmount.value).toBe('600');
      fireEvent.change(dueAmount, { target: { value: '650,50' } });
      fireEvent.click(within(due).getByRole('button', { name: 'Внести: Интернет' }));
      expect(await screen.findByText('Операция внесена')).toBeTruthy();
      await waitFor(() => expect(screen.queryByTestId('fin-due')).toBeNull());
      const rows = await db.query<{ origin_ref: string; date: string; amount_minor: number }>(
        'SELECT origin_ref, date, amount_minor FROM fin_transactions',
      );
      expect(rows).toEqual([
        { origin_ref: expect.stringMatching(/^rec:.+:/), date: today, amount_minor: 65050 },
      ]);
    });
  },
);
