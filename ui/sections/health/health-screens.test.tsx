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
import { HEALTH_MODULES } from '@core/health';
import { createQueryClient } from '../../data/query';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { Toaster } from '../../components/toasts';
import { db, foodRepository, healthRepository } from '../../instances';
import { DayView, setProfileOffered } from './DayView';
import { ChartsView } from './ChartsView';
import { HealthPage } from './HealthPage';
import { KindsList } from './KindsList';

const storeReady = await bridgeCliStoreReady();

// Every read crosses a real process; a busy machine answers slower than the default second.
configure({ asyncUtilTimeout: 8000 });

const DAY = '2025-06-02';

describe.skipIf(!storeReady)('health screens through bridge-cli (needs the store)', () => {
  let vault: TestVault;

  beforeAll(async () => {
    vault = await openTestVault('health-screens');
  });
  afterAll(async () => vault?.close());
  beforeEach(async () => {
    setProfileOffered(true);
    await db.batch([
      { sql: 'DELETE FROM health_food' },
      { sql: 'DELETE FROM health_activity' },
      { sql: 'DELETE FROM health_activity_types' },
      { sql: 'DELETE FROM health_weight' },
      { sql: 'DELETE FROM health_water' },
      { sql: 'DELETE FROM health_vitals' },
      { sql: 'DELETE FROM health_profile' },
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

  const day = (date = DAY) => (
    <DayView date={date} today={date} modules={HEALTH_MODULES} onDate={() => undefined} />
  );
  const type = (el: HTMLElement, value: string) => fireEvent.change(el, { target: { value } });

  it('offers the profile once, and the saved profile gives the hand-checked target', async () => {
    await healthRepository.setWeight('2025-05-20', 80);
    setProfileOffered(false);
    const first = renderWithCache(day());
    let dialog = await screen.findByRole('dialog', { name: 'Профиль здоровья' });
    const save = within(dialog).getByRole('button', { name: 'Сохранить' }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    type(within(dialog).getByLabelText('Своя норма, ккал (необязательно)'), '1000');
    expect(within(dialog).getByText('Слишком низкая норма, обсудите с врачом.')).toBeTruthy();
    type(within(dialog).getByLabelText('Своя норма, ккал (необязательно)'), '');
    fireEvent.keyDown(dialog, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    // The card stays; the dialog does not open by itself a second time in this run.
    expect(await screen.findByText('Заполните профиль, чтобы считать норму калорий.')).toBeTruthy();
    expect(within(screen.getByTestId('health-norm')).getByText('Норма не рассчитана')).toBeTruthy();
    first.unmount();
    renderWithCache(day());
    await screen.findByTestId('health-profile-card');
    expect(screen.queryByRole('dialog')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Профиль здоровья' }));
    dialog = await screen.findByRole('dialog', { name: 'Профиль здоровья' });
    fireEvent.change(within(dialog).getByLabelText('Пол'), { target: { value: 'm' } });
    type(within(dialog).getByLabelText('Год рождения'), '1990');
    type(within(dialog).getByLabelText('Рост, см'), '180');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
    // 10 × 80 + 6.25 × 180 − 5 × 35 + 5 = 1755; × 1.2 = 2106.
    await waitFor(() =>
      expect(screen.getByTestId('health-norm').textContent?.replace(/\s/g, ' ')).toContain(
        '2 106 ккал',
      ),
    );
    expect(screen.queryByTestId('health-profile-card')).toBeNull();
    expect(await healthRepository.getProfile()).toEqual({
      sex: 'm',
      birth_year: 1990,
      height_cm: 180,
      activity_factor: 1.2,
      kcal_target: null,
    });
  }, 30_000);

  it('logs a found product by grams, rescales it on edit, and refuses too many grams', async () => {
    renderWithCache(day());
    const breakfast = await screen.findByTestId('health-meal-breakfast');
    fireEvent.click(within(breakfast).getByRole('button', { name: '+ Добавить еду' }));
    const dialog = await screen.findByRole('dialog', { name: 'Добавить еду · Завтрак' });
    type(within(dialog).getByLabelText('Найти продукт'), 'греч вар');
    fireEvent.click(await within(dialog).findByRole('button', { name: /Гречка варёная/ }));
    const grams = within(dialog).getByLabelText('Граммы');
    expect((grams as HTMLInputElement).value).toBe('100');
    type(grams, '3500');
    expect(within(dialog).getByText('Больше 3 000 г за один раз — проверьте вес.')).toBeTruthy();
    expect(
      (within(dialog).getByRole('button', { name: 'Добавить' }) as HTMLButtonElement).disabled,
    ).toBe(true);
    type(grams, '150');
    // 92 kcal, 3.4 / 0.6 / 19.9 g per 100 g.
    expect(within(dialog).getByTestId('health-grams-result').textContent).toBe(
      '138 ккал · Б 5,1 · Ж 0,9 · У 29,9',
    );
    fireEvent.click(within(dialog).getByRole('button', { name: 'Добавить' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await waitFor(() => expect(within(breakfast).getByText('Гречка варёная')).toBeTruthy());
    expect(screen.getByTestId('health-eaten').textContent).toContain('138 ккал');

    fireEvent.click(within(breakfast).getByRole('button', { name: 'Изменить: Гречка варёная' }));
    const edit = await screen.findByRole('dialog', { name: 'Изменить запись' });
    type(within(edit).getByLabelText('Граммы'), '75');
    fireEvent.change(within(edit).getByLabelText('Приём пищи'), { target: { value: 'lunch' } });
    fireEvent.click(within(edit).getByRole('button', { name: 'Сохранить' }));
    const lunch = screen.getByTestId('health-meal-lunch');
    await waitFor(() => expect(within(lunch).getByText('Гречка варёная')).toBeTruthy());
    const rows = await db.query('SELECT meal, grams, kcal, protein, fat, carbs FROM health_food');
    expect(rows).toEqual([
      { meal: 'lunch', grams: 75, kcal: 69, protein: 2.6, fat: 0.5, carbs: 15 },
    ]);
  });

  it('adds a quick entry and saves it as a product', async () => {
    renderWithCache(day());
    const snack = await screen.findByTestId('health-meal-snack');
    fireEvent.click(within(snack).getByRole('button', { name: '+ Добавить еду' }));
    const dialog = await screen.findByRole('dialog', { name: 'Добавить еду · Перекус' });
    fireEvent.click(within(dialog).getByRole('tab', { name: 'Быстрый ввод' }));
    type(within(dialog).getByLabelText('Название'), 'Пирог у соседки');
    type(within(dialog).getByLabelText('Ккал'), '300');
    fireEvent.click(within(dialog).getByLabelText('Сохранить как продукт'));
    fireEvent.click(within(dialog).getByRole('button', { name: 'Добавить' }));
    await waitFor(() => expect(within(snack).getByText('Пирог у соседки')).toBeTruthy());
    const products = await db.query(
      "SELECT name, kcal_100, portion_g FROM health_products WHERE source = 'user'",
    );
    expect(products).toEqual([{ name: 'Пирог у соседки', kcal_100: 300, portion_g: null }]);
  });

  it.each([
    ['0', 'Проверьте вес: больше 0 и не больше 400 кг.'],
    ['700', 'Проверьте вес: больше 0 и не больше 400 кг.'],
    ['abc', 'Проверьте вес: больше 0 и не больше 400 кг.'],
  ])('refuses the weight %s with a message and writes nothing', async (typed, message) => {
    renderWithCache(day());
    const card = await screen.findByTestId('health-weight');
    type(within(card).getByLabelText('Вес, кг'), typed);
    fireEvent.click(within(card).getByRole('button', { name: 'Сохранить' }));
    expect((await within(card).findByRole('alert')).textContent).toBe(message);
    expect(await db.query('SELECT * FROM health_weight')).toEqual([]);
  });

  it.each([
    [{ sys: '', dia: '', pulse: '' }, 'Введите давление или пульс.'],
    [{ sys: '120', dia: '', pulse: '' }, 'Укажите оба числа давления — верхнее и нижнее.'],
    [
      { sys: '300', dia: '20', pulse: '' },
      'Проверьте значения: давление 50–300 / 30–200, пульс 20–250.',
    ],
  ])('refuses vitals %o with a message and writes nothing', async (v, message) => {
    renderWithCache(day());
    const card = await screen.findByTestId('health-vitals');
    type(within(card).getByLabelText('Верхнее'), v.sys);
    type(within(card).getByLabelText('Нижнее'), v.dia);
    type(within(card).getByLabelText('Пульс'), v.pulse);
    fireEvent.click(within(card).getByRole('button', { name: 'Записать' }));
    expect((await within(card).findByRole('alert')).textContent).toBe(message);
    expect(await db.query('SELECT * FROM health_vitals')).toEqual([]);
  });

  it('records vitals with the high mark, and water by glasses up to the target', async () => {
    await db.execute(
      "INSERT INTO settings (key, value) VALUES ('health.water_target_ml', '500'), ('health.water_glass_ml', '250')",
    );
    renderWithCache(day());
    const vitals = await screen.findByTestId('health-vitals');
    type(within(vitals).getByLabelText('Верхнее'), '145');
    type(within(vitals).getByLabelText('Нижнее'), '85');
    type(within(vitals).getByLabelText('Пульс'), '70');
    type(within(vitals).getByLabelText('Время'), '08:30');
    fireEvent.click(within(vitals).getByRole('button', { name: 'Записать' }));
    expect(await within(vitals).findByText('выше 140/90')).toBeTruthy();

    const water = screen.getByTestId('health-water');
    fireEvent.click(await within(water).findByRole('button', { name: '+ стакан 250 мл' }));
    await within(water).findByText(/250 из 500 мл/);
    fireEvent.click(within(water).getByRole('button', { name: '+ стакан 250 мл' }));
    expect(await within(water).findByText('Цель на день выполнена 💧')).toBeTruthy();
    type(within(water).getByLabelText('Своё, мл'), '50000');
    fireEvent.click(within(water).getByRole('button', { name: 'Добавить' }));
    expect((await within(water).findByRole('alert')).textContent).toBe(
      'Порция воды — от 1 до 5000 мл.',
    );
    expect(await db.query('SELECT SUM(ml) AS ml FROM health_water')).toEqual([{ ml: 500 }]);
  });

  it('computes a run with the weight of its day and adds its energy to the day', async () => {
    await healthRepository.setWeight('2025-06-01', 70);
    // A later weight is not the one of the run's day.
    await healthRepository.setWeight('2025-06-03', 90);
    renderWithCache(day());
    const card = await screen.findByTestId('health-workouts');
    fireEvent.click(within(card).getByRole('button', { name: '+ Добавить тренировку' }));
    const dialog = await screen.findByRole('dialog', { name: 'Тренировка' });
    type(within(dialog).getByLabelText('Дистанция, км'), '5');
    type(within(dialog).getByLabelText('Время'), '30');
    expect(within(dialog).getByText('Темп 6:00 /км · 10 км/ч')).toBeTruthy();
    // MET 10.025 between 9.7 → 9.8 and 11.3 → 11; 10.025 × 70 × 0.5 = 351.
    await waitFor(() =>
      expect(within(dialog).getByTestId('health-workout-kcal').textContent).toBe(
        'Считается автоматически: 351 ккал',
      ),
    );
    fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
    await waitFor(() => expect(within(card).getByText('Бег')).toBeTruthy());
    expect(within(card).getByText('5,00 км')).toBeTruthy();
    await waitFor(() =>
      expect(screen.getByTestId('health-burned').textContent).toContain('351 ккал'),
    );
  });

  it('creates an own kind with its intensity from a workout, then edits it in the kinds list', async () => {
    renderWithCache(day());
    const card = await screen.findByTestId('health-workouts');
    fireEvent.click(within(card).getByRole('button', { name: '+ Добавить тренировку' }));
    const dialog = await screen.findByRole('dialog', { name: 'Тренировка' });
    fireEvent.change(within(dialog).getByLabelText('Вид'), { target: { value: '+new' } });
    type(await within(dialog).findByLabelText('Название'), ' Бокс ');
    fireEvent.change(within(dialog).getByLabelText('Интенсивность'), {
      target: { value: 'vigorous' },
    });
    type(within(dialog).getByLabelText('Время'), '45');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
    await waitFor(() => expect(within(card).getByText('Бокс')).toBeTruthy());
    expect(await db.query('SELECT name, met FROM health_activity_types')).toEqual([
      { name: 'Бокс', met: 8 },
    ]);
    cleanup();

    renderWithCache(<KindsList />);
    fireEvent.click(await screen.findByRole('button', { name: 'Изменить: Бокс' }));
    const edit = await screen.findByRole('dialog', { name: 'Изменить' });
    expect((within(edit).getByLabelText('Интенсивность') as HTMLSelectElement).value).toBe(
      'vigorous',
    );
    type(within(edit).getByLabelText('Название'), 'Бокс в зале');
    fireEvent.click(within(edit).getByRole('button', { name: 'Сохранить' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(await db.query('SELECT name, met FROM health_activity_types')).toEqual([
      { name: 'Бокс в зале', met: 8 },
    ]);
  });

  it('shows the weight chart as a table, newest first, and asks for two measurements', async () => {
    const today = '2025-06-10';
    await healthRepository.setWeight('2025-06-08', 80);
    renderWithCache(<ChartsView today={today} modules={['weight']} />);
    expect(await screen.findByText('Нужно хотя бы 2 измерения.')).toBeTruthy();
    cleanup();
    await healthRepository.setWeight('2025-06-09', 81);
    await healthRepository.setWeight('2025-06-10', 79);
    renderWithCache(<ChartsView today={today} modules={['weight']} />);
    const card = await screen.findByTestId('health-chart-weight');
    fireEvent.click(within(card).getByRole('button', { name: 'Таблица' }));
    await waitFor(() => expect(within(card).getAllByRole('row')).toHaveLength(4));
    expect(
      within(card)
        .getAllByRole('row')
        .map((r) => r.textContent),
    ).toEqual(['ДатаИзмеренияСреднее за 7 дней', '10.067980', '09.068180,5', '08.068080']);
  });

  it('moves an entry by dropping it on the previous day and on another meal', async () => {
    await foodRepository.addQuickFood(DAY, 'lunch', {
      title: 'Суп',
      kcal: 200,
      grams: null,
      protein: null,
      fat: null,
      carbs: null,
    });
    await foodRepository.addQuickFood(DAY, 'lunch', {
      title: 'Компот',
      kcal: 90,
      grams: null,
      protein: null,
      fat: null,
      carbs: null,
    });
    renderWithCache(day());
    const lunch = await screen.findByTestId('health-meal-lunch');
    // A stand-in for the browser's drag data, shared by the drag and the drop.
    const store = new Map<string, string>();
    const dataTransfer = {
      setData: (k: string, v: string) => store.set(k, v),
      getData: (k: string) => store.get(k) ?? '',
      get types() {
        return [...store.keys()];
      },
      effectAllowed: 'all',
      dropEffect: 'none',
    };
    const drag = (what: HTMLElement, to: HTMLElement) => {
      store.clear();
      fireEvent.dragStart(what.closest('li')!, { dataTransfer });
      fireEvent.dragOver(to, { dataTransfer });
      fireEvent.drop(to, { dataTransfer });
    };
    drag(await within(lunch).findByText('Суп'), screen.getByTestId('health-prev-day'));
    expect(await screen.findByText('Перенесено на 1 июня')).toBeTruthy();
    drag(within(lunch).getByText('Компот'), screen.getByTestId('health-meal-dinner'));
    await waitFor(() =>
      expect(within(screen.getByTestId('health-meal-dinner')).getByText('Компот')).toBeTruthy(),
    );
    expect(await db.query('SELECT title, date, meal FROM health_food ORDER BY title')).toEqual([
      { title: 'Компот', date: DAY, meal: 'dinner' },
      { title: 'Суп', date: '2025-06-01', meal: 'lunch' },
    ]);
  });

  it('keeps the modules hidden in the settings out of the page', async () => {
    await db.execute(
      'INSERT INTO settings (key, value) VALUES (\'health.hidden_modules\', \'["food","water"]\')',
    );
    renderWithCache(<HealthPage />);
    await screen.findByTestId('health-workouts');
    await screen.findByTestId('health-vitals');
    // The cards may show before the stored choice has been read: wait for it to apply.
    await waitFor(() => expect(screen.queryByTestId('health-water')).toBeNull());
    expect(screen.queryByTestId('health-summary')).toBeNull();
    expect(screen.queryByTestId('health-profile')).toBeNull();
    expect(screen.getAllByRole('tab').map((t) => t.textContent)).toEqual([
      'День',
      'Графики',
      'Виды нагрузок',
      'Лекарства',
      'Анализы',
      'Врачи',
      'Спросить ИИ',
    ]);
  });
});
