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
import { addMonths } from '@core/business';
import { createQueryClient } from '../../data/query';
import { todayIn } from '../../data/runtime';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { Toaster } from '../../components/toasts';
import {
  apiClient,
  assistantClient,
  businessRepository,
  db,
  financeRepository,
  settingsRepository,
} from '../../instances';
import { BusinessPage } from './BusinessPage';
import { rememberBusiness, rememberMonth } from './selection';

const storeReady = await bridgeCliStoreReady();

configure({ asyncUtilTimeout: 8000 });

/** Money as shown, with the no-break spaces of Russian formatting made plain. */
const plain = (text: string | null | undefined) => (text ?? '').replace(/[\u00a0\u202f]/g, ' ');

const TABLES = [
  'business_records',
  'business_cost_categories',
  'journal_entries',
  'business_experiments',
  'businesses',
  'fx_rates',
  'settings',
];

describe.skipIf(!storeReady)(
  'business screens through bridge-cli (needs the store)',
  { timeout: 30_000 },
  () => {
    let vault: TestVault;
    const today = todayIn();
    const month = today.slice(0, 7);

    beforeAll(async () => {
      vault = await openTestVault('business-screens');
    });
    afterAll(async () => vault?.close());
    beforeEach(async () => {
      await db.batch(TABLES.map((table) => ({ sql: `DELETE FROM ${table}` })));
      rememberBusiness(null);
      rememberMonth(month);
    });
    afterEach(() => {
      cleanup();
      vi.restoreAllMocks();
      delete (window as { webkit?: unknown }).webkit;
    });

    function renderPage() {
      const client = createQueryClient(new WriteTriggers());
      return render(
        <QueryClientProvider client={client}>
          <BusinessPage />
          <Toaster />
        </QueryClientProvider>,
      );
    }

    const openTab = (name: string) => fireEvent.click(screen.getByRole('tab', { name }));
    const openTabWhenLoaded = async (name: string) =>
      fireEvent.click(await screen.findByRole('tab', { name }));
    const card = (key: string) => plain(screen.getByTestId(`biz-card-${key}`).textContent);

    it('creates a business, enters a month and shows profit, margin and the changes', async () => {
      renderPage();
      fireEvent.click(await screen.findByRole('button', { name: 'Новый бизнес' }));
      const dialog = await screen.findByTestId('biz-create');
      fireEvent.click(within(dialog).getByRole('button', { name: 'Новый бизнес' }));
      expect(await within(dialog).findByText('Введите название')).toBeTruthy();
      fireEvent.change(within(dialog).getByLabelText('Название'), {
        target: { value: '  Пекарня ' },
      });
      fireEvent.change(within(dialog).getByLabelText('Валюта бизнеса'), {
        target: { value: 'EUR' },
      });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Новый бизнес' }));
      expect(await screen.findByText('Бизнес создан')).toBeTruthy();
      const [business] = await businessRepository.list();
      expect(business).toMatchObject({ title: 'Пекарня', currency: 'EUR', status: 'active' });
      // The month before: revenue 800, so 1 000 now is +25 %.
      await businessRepository.addRecord(business!.id, {
        month: addMonths(month, -1),
        kind: 'revenue',
        amount_minor: 80_000,
      });

      const form = await screen.findByTestId('biz-record-form');
      const add = within(form).getByRole('button', { name: 'Добавить' });
      expect((add as HTMLButtonElement).disabled).toBe(true);
      fireEvent.change(within(form).getByLabelText('Сумма, EUR'), { target: { value: '0' } });
      fireEvent.submit(form);
      expect(await within(form).findByText('Введите сумму больше нуля')).toBeTruthy();

      fireEvent.change(within(form).getByLabelText('Сумма, EUR'), { target: { value: '1000' } });
      fireEvent.submit(form);
      expect(await screen.findByText('Запись добавлена')).toBeTruthy();
      fireEvent.change(within(form).getByLabelText('Тип'), { target: { value: 'cost' } });
      // The six categories are offered, the first chosen.
      const category = within(form).getByLabelText('Статья') as HTMLSelectElement;
      expect([...category.options].map((o) => o.text)).toEqual([
        'Закупка',
        'Зарплаты',
        'Аренда',
        'Реклама',
        'Налоги',
        'Прочее',
      ]);
      fireEvent.change(category, { target: { value: category.options[2]!.value } });
      fireEvent.change(within(form).getByLabelText('Сумма, EUR'), { target: { value: '1500' } });
      fireEvent.change(within(form).getByLabelText('Комментарий'), { target: { value: 'зал' } });
      fireEvent.submit(form);

      await waitFor(() => expect(card('profit')).toMatch(/[-−]500,00 €/));
      expect(card('revenue')).toContain('1 000,00 €');
      expect(card('revenue')).toContain('к прошлому месяцу: +25%');
      expect(card('cost')).toContain('к прошлому месяцу: —');
      expect(screen.getByTestId('biz-card-profit').querySelector('.biz-negative')).toBeTruthy();
      expect(card('margin')).toMatch(/[-−]50%/);
      expect(card('revenue')).not.toContain('год назад');
      const rows = within(screen.getByTestId('biz-records')).getAllByRole('listitem');
      expect(rows.map((r) => plain(r.textContent))).toEqual([
        expect.stringContaining('Выручка+1 000,00 €'),
        expect.stringContaining('Затраты · Аренда · зал−1 500,00 €'),
      ]);
      expect(screen.getByText('Затраты по статьям')).toBeTruthy();

      // A record entered a year earlier brings the year-ago line.
      const step = (name: string) => {
        for (let i = 0; i < 12; i++) fireEvent.click(screen.getByRole('button', { name }));
      };
      step('Предыдущий месяц');
      expect(await screen.findByText('За этот месяц записей нет.')).toBeTruthy();
      fireEvent.change(within(form).getByLabelText('Тип'), { target: { value: 'revenue' } });
      fireEvent.change(within(form).getByLabelText('Сумма, EUR'), { target: { value: '2000' } });
      fireEvent.submit(form);
      await waitFor(() => expect(card('revenue')).toContain('2 000,00 €'));
      step('Следующий месяц');
      await waitFor(() => expect(card('revenue')).toMatch(/к тому же месяцу год назад: [-−]50%/));
      expect(await db.query('SELECT month FROM business_records ORDER BY month')).toEqual([
        { month: addMonths(month, -12) },
        { month: addMonths(month, -1) },
        { month },
        { month },
      ]);
    });

    it('adds an experiment and closes it with a result and a decision', async () => {
      const b = await businessRepository.create('Студия', 'USD');
      renderPage();
      await openTabWhenLoaded('Эксперименты');
      expect(await screen.findByText('Экспериментов пока нет')).toBeTruthy();
      fireEvent.click(screen.getByRole('button', { name: 'Новый эксперимент' }));
      const dialog = await screen.findByTestId('biz-exp-new');
      fireEvent.click(within(dialog).getByRole('button', { name: 'Добавить' }));
      expect(await within(dialog).findByText('Введите гипотезу')).toBeTruthy();
      fireEvent.change(within(dialog).getByLabelText('Гипотеза'), {
        target: { value: 'Утренние классы окупятся' },
      });
      fireEvent.change(within(dialog).getByLabelText('Метрика успеха'), {
        target: { value: '10 записей' },
      });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Добавить' }));

      const running = await screen.findByTestId('biz-exps-running');
      expect(within(running).getByText('Опишите результат — затем примите решение')).toBeTruthy();
      const decide = (name: string) =>
        within(running).getByRole('button', { name }) as HTMLButtonElement;
      expect(['Продолжить', 'Изменить', 'Закрыть'].map((n) => decide(n).disabled)).toEqual([
        true,
        true,
        true,
      ]);
      fireEvent.change(within(running).getByLabelText('Результат'), {
        target: { value: '  Пришли 4 человека ' },
      });
      expect(within(running).getByText('Решение:')).toBeTruthy();
      fireEvent.click(decide('Изменить'));

      const decided = await screen.findByTestId('biz-exps-decided');
      expect(screen.getByText('Решённые: 1')).toBeTruthy();
      expect(within(decided).getByText('Изменить')).toBeTruthy();
      expect(within(decided).getByText('Пришли 4 человека')).toBeTruthy();
      expect(screen.queryByTestId('biz-exps-running')).toBeNull();
      const [stored] = await businessRepository.listExperiments(b.id);
      expect(stored).toMatchObject({
        hypothesis: 'Утренние классы окупятся',
        metric: '10 записей',
        result: 'Пришли 4 человека',
        decision: 'pivot',
      });
    });

    it.each([
      ['Продлить', { status: 'active', kill_date: null }],
      ['Закрыть бизнес', { status: 'closed' }],
    ] as const)(
      'a closing criterion whose day has come turns red; "%s"',
      async (button, expected) => {
        const b = await businessRepository.create('Киоск', 'RUB');
        await businessRepository.setKillCriterion(b.id, '5 клиентов в день', today);
        renderPage();
        await openTabWhenLoaded('Эксперименты');
        const kill = await screen.findByTestId('biz-kill');
        expect(kill.className).toContain('biz-kill-due');
        expect(within(kill).getByRole('alert').textContent).toContain(
          '«5 клиентов в день». Критерий выполнен? Если нет — честнее закрыть или явно продлить.',
        );
        fireEvent.click(within(kill).getByRole('button', { name: button }));
        await waitFor(async () =>
          expect(await businessRepository.get(b.id)).toMatchObject(expected),
        );
        await waitFor(() => expect(screen.getByTestId('biz-kill').className).not.toContain('due'));
        if (button === 'Продлить') {
          expect(screen.getByText('Укажите новую дату проверки.')).toBeTruthy();
        } else {
          expect(
            (screen.getByRole('combobox', { name: 'Бизнес' }) as HTMLSelectElement).options[0]!
              .text,
          ).toBe('Киоск (закрыт)');
        }
      },
    );

    it('renames, archives a category, closes and reopens, and deletes in two steps', async () => {
      const b = await businessRepository.create('Кафе', 'USD');
      await businessRepository.addRecord(b.id, { month, kind: 'revenue', amount_minor: 100 });
      await businessRepository.addJournal(b.id, today, 'Открылись');
      await businessRepository.addExperiment(b.id, { hypothesis: 'Завтраки' });
      renderPage();

      await openTabWhenLoaded('Статьи');
      const list = await screen.findByTestId('biz-categories');
      fireEvent.click(within(list).getAllByRole('button', { name: 'В архив' })[0]!);
      expect(await within(list).findByText('Закупка (в архиве)')).toBeTruthy();
      fireEvent.click(within(list).getByRole('button', { name: 'Вернуть' }));
      await waitFor(() => expect(within(list).queryByText(/в архиве/)).toBeNull());

      openTab('О бизнесе');
      expect(plain(screen.getByTestId('biz-currency').textContent)).toBe('Валюта бизнеса: USD');
      const rename = screen.getByRole('button', { name: 'Переименовать' }) as HTMLButtonElement;
      expect(rename.disabled).toBe(true);
      fireEvent.change(screen.getByLabelText('Название'), { target: { value: 'Кафе у моря' } });
      fireEvent.click(rename);
      await waitFor(() => expect(screen.getByRole('option', { name: 'Кафе у моря' })).toBeTruthy());

      fireEvent.click(screen.getByRole('button', { name: 'Закрыть бизнес' }));
      fireEvent.click(await screen.findByRole('button', { name: 'Открыть снова' }));
      await screen.findByRole('button', { name: 'Закрыть бизнес' });
      expect((await businessRepository.get(b.id))?.status).toBe('active');

      fireEvent.click(screen.getByRole('button', { name: 'Удалить бизнес' }));
      expect(screen.getByRole('alert').textContent).toContain(
        'Удалить бизнес вместе со всеми записями и дневником?',
      );
      expect(await businessRepository.get(b.id)).not.toBeNull();
      fireEvent.click(screen.getByRole('button', { name: 'Удалить бизнес?' }));
      expect(await screen.findByText('Учёт бизнеса по месяцам')).toBeTruthy();
      const live = await db.query<{ t: string; n: number }>(
        `SELECT 'r' AS t, COUNT(*) AS n FROM business_records WHERE deleted_at IS NULL
         UNION ALL SELECT 'c', COUNT(*) FROM business_cost_categories WHERE deleted_at IS NULL
         UNION ALL SELECT 'j', COUNT(*) FROM journal_entries WHERE deleted_at IS NULL
         UNION ALL SELECT 'e', COUNT(*) FROM business_experiments WHERE deleted_at IS NULL
         UNION ALL SELECT 'b', COUNT(*) FROM businesses WHERE deleted_at IS NULL`,
      );
      expect(live.map((r) => r.n)).toEqual([0, 0, 0, 0, 0]);
    });

    it('writes a journal note dated today and deletes it', async () => {
      const b = await businessRepository.create('Ателье', 'PLN');
      renderPage();
      await openTabWhenLoaded('Дневник');
      expect(await screen.findByText('Записей пока нет.')).toBeTruthy();
      const save = screen.getByRole('button', { name: 'Записать' }) as HTMLButtonElement;
      expect(save.disabled).toBe(true);
      fireEvent.change(screen.getByPlaceholderText('Что произошло, что решили, что проверить…'), {
        target: { value: '  Новый поставщик ткани ' },
      });
      fireEvent.click(save);
      const list = await screen.findByTestId('biz-journal');
      expect(within(list).getByText('Новый поставщик ткани')).toBeTruthy();
      expect(await businessRepository.listJournal(b.id)).toEqual([
        expect.objectContaining({ date: today, text: 'Новый поставщик ткани', tags: [] }),
      ]);
      fireEvent.click(within(list).getByRole('button', { name: 'Удалить запись' }));
      expect(await screen.findByText('Записей пока нет.')).toBeTruthy();
      expect(await businessRepository.listJournal(b.id)).toEqual([]);
    });

    it('the review sends nothing without data, and at most the 20 newest experiments', async () => {
      (window as { webkit?: unknown }).webkit = { messageHandlers: { bridge: {} } };
      const ask = vi.spyOn(assistantClient, 'askAssistant').mockResolvedValue({
        dynamics: 'Растёт',
        observations: ['Аренда велика'],
        questions: ['Что дальше?'],
      });
      const b = await businessRepository.create('Мастерская', 'USD');
      renderPage();
      fireEvent.click(await screen.findByRole('button', { name: 'Совет ассистента' }));
      expect(await screen.findByText('Добавьте записи хотя бы за один месяц.')).toBeTruthy();
      expect(ask).not.toHaveBeenCalled();

      for (let i = 1; i <= 22; i++) {
        await businessRepository.addExperiment(b.id, { hypothesis: `Гипотеза ${i}` });
      }
      cleanup();
      renderPage();
      fireEvent.click(await screen.findByRole('button', { name: 'Совет ассистента' }));
      const dialog = await screen.findByRole('dialog', { name: 'Разбор бизнеса' });
      expect(await within(dialog).findByText('Растёт')).toBeTruthy();
      expect(within(dialog).getByText('На что обратить внимание')).toBeTruthy();
      expect(within(dialog).getByText('Это не бухгалтерский и не налоговый совет.')).toBeTruthy();
      const body = ask.mock.calls[0]![1] as {
        months: unknown[];
        experiments: { hypothesis: string }[];
      };
      expect(ask.mock.calls[0]![0]).toBe('business_manager');
      expect(body.months).toEqual([]);
      expect(body.experiments).toHaveLength(20);
      expect(body.experiments[0]!.hypothesis).toBe('Гипотеза 22');
    });

    it('the combined view converts at mid-month rates and names a missing rate', async () => {
      // The download on opening fails, silently, as offline: the rates are this case's own.
      const download = vi.spyOn(apiClient, 'raw').mockRejectedValue(new Error('offline'));
      await settingsRepository.set('finance.main_currency', 'RUB');
      // 1 USD = 90 RUB = 0.9 EUR on the 15th of this month; no rate a month earlier.
      await financeRepository.saveRates([
        { date: `${month}-15`, quote: 'EUR', rate: 0.9 },
        { date: `${month}-15`, quote: 'RUB', rate: 90 },
      ]);
      const usd = await businessRepository.create('Сайт', 'USD');
      const eur = await businessRepository.create('Кофе', 'EUR');
      await businessRepository.addRecord(usd.id, { month, kind: 'revenue', amount_minor: 10_000 });
      await businessRepository.addRecord(eur.id, { month, kind: 'cost', amount_minor: 900 });
      await businessRepository.addRecord(eur.id, {
        month: addMonths(month, -1),
        kind: 'revenue',
        amount_minor: 500,
      });
      renderPage();
      const selector = (await screen.findByRole('combobox', {
        name: 'Бизнес',
      })) as HTMLSelectElement;
      fireEvent.change(selector, { target: { value: 'all' } });
      const view = await screen.findByTestId('biz-combined');
      await waitFor(() => expect(card('revenue')).toContain('9 000,00 ₽'));
      expect(card('cost')).toContain('900,00 ₽');
      expect(card('profit')).toContain('8 100,00 ₽');
      expect(card('margin')).toContain('90%');
      expect(plain(within(view).getByTestId('biz-combined-hint').textContent)).toBe(
        'Сводка в основной валюте (RUB) по курсам на середину месяца. нет курса.',
      );
      const rows = within(view).getAllByRole('row').slice(1, 3);
      expect(rows.map((r) => plain(r.textContent))).toEqual([
        'Сайт9 000,00 ₽0,00 ₽9 000,00 ₽',
        expect.stringMatching(/^Кофе0,00 ₽900,00 ₽[-−]900,00 ₽$/),
      ]);
      expect(download).toHaveBeenCalledWith('GET', `/fx?from=${month}-15`, undefined, false);
    });
  },
);
