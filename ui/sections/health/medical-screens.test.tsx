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
import { HEALTH_FILE_MAX_BYTES } from '@core/health/medical';
import { createQueryClient } from '../../data/query';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { Toaster } from '../../components/toasts';
import { NoConnectionError } from '../../service/api-client';
import { assistantClient, db, healthFilesRepository, medicalRepository } from '../../instances';
import { AskTab, clearHealthAnswers } from './AskTab';
import { setProfileOffered } from './DayView';
import { HealthPage } from './HealthPage';
import { LabsTab } from './LabsTab';
import { medicalAssistant } from './medical-assistant';
import { MedsTab } from './MedsTab';
import { VisitsTab } from './VisitsTab';

const storeReady = await bridgeCliStoreReady();

// Every read crosses a real process; a busy machine answers slower than the default second.
configure({ asyncUtilTimeout: 8000 });

const DAY = '2025-03-03';
const PDF_BYTES = new TextEncoder().encode('%PDF-1.4\n1 0 obj\n<<>>\nendobj\n');

const labReading = {
  summary: 'Ферритин снижен.',
  findings: ['Ферритин ниже нормы'],
  labs: [
    {
      date: 'не дата',
      panel: 'ОАК',
      indicator: 'Гемоглобин',
      value: '118',
      unit: 'г/л',
      ref_low: 120,
      ref_high: 160,
    },
    { date: '2025-03-01', panel: '', indicator: 'Ферритин', value: '9', ref_low: 10 },
  ],
  visit: null,
  urgent: false,
  disclaimer: 'Это не медицинское заключение.',
};

// Each case drives a whole path through the real store.
describe.skipIf(!storeReady)(
  'medical screens through bridge-cli (needs the store)',
  { timeout: 30_000 },
  () => {
    let vault: TestVault;

    beforeAll(async () => {
      vault = await openTestVault('medical-screens');
    });
    afterAll(async () => vault?.close());
    beforeEach(async () => {
      setProfileOffered(true);
      await db.batch([
        { sql: 'DELETE FROM health_med_log' },
        { sql: 'DELETE FROM health_meds' },
        { sql: 'DELETE FROM health_labs' },
        { sql: 'DELETE FROM health_visits' },
        { sql: 'DELETE FROM health_files' },
        { sql: 'DELETE FROM settings' },
      ]);
    });
    afterEach(() => {
      cleanup();
      vi.restoreAllMocks();
    });

    function renderWithCache(ui: ReactNode) {
      const client = createQueryClient(new WriteTriggers());
      return render(
        <QueryClientProvider client={client}>
          {ui}
          <Toaster />
        </QueryClientProvider>,
      );
    }
    const type = (el: HTMLElement, value: string) => fireEvent.change(el, { target: { value } });
    const attach = (card: HTMLElement, file: File) =>
      fireEvent.change(card.querySelector('input[type="file"]')!, { target: { files: [file] } });

    it('adds a medicine every 2 days, ticks and unticks today’s dose, refuses no time', async () => {
      renderWithCache(<MedsTab today={DAY} />);
      expect(await screen.findByText('На сегодня приёмов нет.')).toBeTruthy();
      expect(screen.getByText('Лекарств пока нет — добавьте, что и когда принимать.')).toBeTruthy();
      fireEvent.click(screen.getAllByRole('button', { name: 'Добавить лекарство' })[1]!);
      const dialog = await screen.findByRole('dialog', { name: 'Лекарство' });
      expect((within(dialog).getByLabelText('Время приёма') as HTMLInputElement).value).toBe(
        '08:00',
      );
      type(within(dialog).getByLabelText('Название'), ' Железо ');
      type(within(dialog).getByLabelText('Доза'), '1 таб.');
      type(within(dialog).getByLabelText('Время приёма'), '25:00');
      fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
      expect(await within(dialog).findByText('Укажите время приёма, например 08:00')).toBeTruthy();
      expect(await db.query('SELECT id FROM health_meds')).toEqual([]);

      type(within(dialog).getByLabelText('Время приёма'), '20:00; 8.00, 08:00 25:00');
      type(within(dialog).getByLabelText('Раз в сколько дней'), '2');
      fireEvent.change(within(dialog).getByLabelText('Еда'), { target: { value: 'after' } });
      // The course began the day before yesterday: today is on the rhythm, tomorrow is not.
      await medicalRepository.saveMedicine({
        name: 'Витамин D',
        dose: '',
        times: '09:00',
        everyDays: '2',
        startDate: '2025-03-02',
        endDate: '2025-03-02',
        withFood: '',
        note: '',
        remind: true,
      });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      const [med] = await db.query<{ id: string; times: string; every_days: number }>(
        "SELECT id, times, every_days, start_date FROM health_meds WHERE name = 'Железо'",
      );
      expect(med).toMatchObject({ times: '["08:00","20:00"]', every_days: 2, start_date: DAY });

      const pillbox = screen.getByTestId('med-pillbox');
      const morning = await within(pillbox).findByLabelText(/08:00 Железо · 1 таб. · После еды/);
      expect(within(pillbox).queryByText('Витамин D')).toBeNull();
      fireEvent.click(morning);
      await waitFor(() => expect((morning as HTMLInputElement).checked).toBe(true));
      expect(await db.query('SELECT med_id, date, time FROM health_med_log')).toEqual([
        { med_id: med!.id, date: DAY, time: '08:00' },
      ]);
      fireEvent.click(morning);
      await waitFor(() => expect((morning as HTMLInputElement).checked).toBe(false));
      expect(await db.query('SELECT * FROM health_med_log')).toEqual([]);

      // The list: times, rhythm and period; the ended course dimmed and said so.
      const list = screen.getByRole('heading', { name: 'Мои лекарства' }).closest('section')!;
      await within(list).findByText(/курс закончен/);
      expect(
        within(list).getByText(/08:00, 20:00 · раз в 2 дн\. · 3 мар\. 2025 г\. — без срока/),
      ).toBeTruthy();
      expect(within(list).getByText('Витамин D').closest('li')!.className).toContain('med-ended');
    });

    it('groups lab rows by date and panel with flags and previous values; search; "Сохранить +"', async () => {
      const lab = (date: string, panel: string, indicator: string, value: string, reference = '') =>
        medicalRepository.saveLab({
          date,
          panel,
          indicator,
          value,
          unit: '',
          reference,
          lab: '',
          note: '',
        });
      await lab('2024-11-01', 'Общий анализ крови', 'Гемоглобин', '131', '120–160');
      await lab('2025-03-01', 'Общий анализ крови', 'Гемоглобин', '118', '120–160');
      await lab('2025-03-01', 'Биохимия', 'Глюкоза', '5,6', '3,3–5,5');
      await lab('2025-03-01', 'Биохимия', 'ТТГ', '2', '<4');
      renderWithCache(<LabsTab today={DAY} />);

      const groups = await screen.findAllByTestId('lab-group');
      expect(groups.map((g) => g.querySelector('h2')!.textContent)).toEqual([
        // Rows of one date newest first: the later panel leads.
        'Биохимия · 1 мар. 2025 г.',
        'Общий анализ крови · 1 мар. 2025 г.',
        'Общий анализ крови · 1 нояб. 2024 г.',
      ]);
      const rowOf = (name: string, at = 0) =>
        screen.getAllByText(name)[at]!.closest('li')!.textContent;
      expect(rowOf('Гемоглобин')).toContain('120–160 · ниже нормы');
      expect(rowOf('Гемоглобин')).toContain('← 131');
      expect(rowOf('Глюкоза')).toContain('3.3–5.5 · выше нормы');
      expect(rowOf('ТТГ')).toContain('< 4');
      expect(rowOf('ТТГ')).not.toContain('нормы');

      type(screen.getByRole('searchbox', { name: 'Поиск по показателю' }), 'БИОХИМ');
      await waitFor(() => expect(screen.getAllByTestId('lab-group')).toHaveLength(1));

      fireEvent.click(screen.getByRole('button', { name: 'Добавить показатель' }));
      const dialog = await screen.findByRole('dialog', { name: 'Добавить показатель' });
      type(within(dialog).getByLabelText('Анализ'), 'Липидограмма');
      type(within(dialog).getByLabelText('Лаборатория'), 'Инвитро');
      type(within(dialog).getByLabelText('Показатель'), 'ЛПНП');
      type(within(dialog).getByLabelText('Результат'), '3,1');
      type(within(dialog).getByLabelText('Референс (норма)'), '< 3');
      fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить +' }));
      await waitFor(() =>
        expect((within(dialog).getByLabelText('Показатель') as HTMLInputElement).value).toBe(''),
      );
      expect((within(dialog).getByLabelText('Анализ') as HTMLInputElement).value).toBe(
        'Липидограмма',
      );
      expect((within(dialog).getByLabelText('Лаборатория') as HTMLInputElement).value).toBe(
        'Инвитро',
      );
      type(within(dialog).getByLabelText('Показатель'), 'ЛПВП');
      type(within(dialog).getByLabelText('Результат'), '1,2');
      fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      expect(
        await db.query(
          "SELECT indicator, date, ref_low, ref_high, lab FROM health_labs WHERE panel = 'Липидограмма' ORDER BY indicator",
        ),
      ).toEqual([
        { indicator: 'ЛПВП', date: DAY, ref_low: null, ref_high: null, lab: 'Инвитро' },
        { indicator: 'ЛПНП', date: DAY, ref_low: null, ref_high: 3, lab: 'Инвитро' },
      ]);
    });

    it('refuses a wrong type or an oversized file unread; reads a PDF on attach and applies it once', async () => {
      vi.spyOn(medicalAssistant, 'available').mockReturnValue(true);
      const ask = vi.spyOn(assistantClient, 'askAssistant');
      ask.mockResolvedValueOnce(labReading);
      renderWithCache(<LabsTab today={DAY} />);
      const card = await screen.findByTestId('med-files-lab');
      expect(within(card).getByText(/для разбора он отправляется через наш сервер/)).toBeTruthy();

      const refusals: [File, string][] = [
        [new File(['PK'], 'report.docx'), 'Подойдёт фото (JPG, PNG, WebP) или PDF'],
        [new File(['PK\u0003\u0004'], 'renamed.pdf'), 'Подойдёт фото (JPG, PNG, WebP) или PDF'],
        [new File([new Uint8Array(HEALTH_FILE_MAX_BYTES + 1)], 'big.pdf'), 'Файл больше 7 МБ'],
      ];
      for (const [file, text] of refusals) {
        attach(card, file);
        expect(await within(card).findByText(text)).toBeTruthy();
      }
      expect(await db.query('SELECT id FROM health_files')).toEqual([]);

      attach(card, new File([PDF_BYTES], 'blood.pdf', { type: 'application/pdf' }));
      const apply = await within(card).findByRole('button', {
        name: 'Добавить показатели в анализы (2)',
      });
      expect(ask).toHaveBeenCalledWith('health_doc', {
        kind: 'lab',
        today: DAY,
        file: { mime: 'application/pdf', data: btoa(String.fromCharCode(...PDF_BYTES)) },
      });
      expect(within(card).getByText('Найдено показателей: 2')).toBeTruthy();
      expect(within(card).getByText(/1 КБ|0 КБ/)).toBeTruthy();

      // A failed re-read keeps the reading shown and stored.
      ask.mockRejectedValueOnce(new NoConnectionError());
      fireEvent.click(within(card).getByRole('button', { name: 'Разобрать заново' }));
      expect(await within(card).findByRole('alert')).toBeTruthy();
      expect(within(card).getByText('Ферритин снижен.')).toBeTruthy();

      fireEvent.click(apply);
      expect(await within(card).findByText(/Перенесено/)).toBeTruthy();
      expect(within(card).queryByRole('button', { name: /Добавить показатели/ })).toBeNull();
      expect(
        await db.query('SELECT date, panel, indicator FROM health_labs ORDER BY indicator'),
      ).toEqual([
        { date: DAY, panel: 'ОАК', indicator: 'Гемоглобин' },
        { date: '2025-03-01', panel: 'Анализ', indicator: 'Ферритин' },
      ]);
      expect(await screen.findAllByTestId('lab-group')).toHaveLength(2);
    });

    it('turns a doctor’s letter into a visit once; a visit needs a doctor', async () => {
      const id = await healthFilesRepository.addFile({
        owner: 'visit',
        date: DAY,
        name: 'letter.pdf',
        data: btoa(String.fromCharCode(...PDF_BYTES)),
      });
      await healthFilesRepository.setFileAi(
        id,
        JSON.stringify({
          summary: 'Осмотр без жалоб.',
          findings: [],
          labs: [],
          visit: { date: 'вчера', doctor: '', reason: 'Осмотр', next_date: '2025-04-03' },
          urgent: true,
          disclaimer: '',
        }),
      );
      renderWithCache(<VisitsTab today={DAY} />);
      const card = await screen.findByTestId('med-files-visit');
      expect(within(card).getByText('Выписки и заключения врачей')).toBeTruthy();
      expect(
        await within(card).findByText(
          'Если состояние резко ухудшилось — звоните в скорую (103 / 112).',
        ),
      ).toBeTruthy();
      fireEvent.click(
        await within(card).findByRole('button', { name: 'Создать визит из выписки' }),
      );
      const visit = await screen.findByTestId('visit-item');
      expect(visit.textContent).toContain('Врач · 3 мар. 2025 г.');
      expect(visit.textContent).toContain('Причина обращения: Осмотр');
      expect(visit.textContent).toContain('Следующий визит: 3 апр. 2025 г.');
      expect(await within(card).findByText(/Перенесено/)).toBeTruthy();

      fireEvent.click(screen.getByRole('button', { name: 'Добавить визит' }));
      const dialog = await screen.findByRole('dialog', { name: 'Добавить визит' });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить' }));
      expect(await within(dialog).findByText('Заполните это поле')).toBeTruthy();
      expect(await db.query('SELECT doctor FROM health_visits')).toEqual([{ doctor: 'Врач' }]);

      // A stored visit's dialog offers delete; the new one did not.
      expect(within(dialog).queryByRole('button', { name: 'Удалить' })).toBeNull();
      fireEvent.click(within(dialog).getByRole('button', { name: 'Отмена' }));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      fireEvent.click(screen.getByRole('button', { name: 'Изменить: Врач' }));
      const stored = await screen.findByRole('dialog', { name: 'Добавить визит' });
      fireEvent.click(within(stored).getByRole('button', { name: 'Удалить' }));
      await waitFor(() => expect(screen.queryByTestId('visit-item')).toBeNull());
      expect(await db.query('SELECT id FROM health_visits WHERE deleted_at IS NULL')).toEqual([]);
    });

    it('shows a file held on another device without download or reading', async () => {
      vi.spyOn(medicalAssistant, 'available').mockReturnValue(true);
      const id = await healthFilesRepository.addFile({
        owner: 'lab',
        date: DAY,
        name: 'elsewhere.pdf',
        data: btoa(String.fromCharCode(...PDF_BYTES)),
      });
      await db.execute('UPDATE health_files SET data = NULL WHERE id = ?', [id]);
      renderWithCache(<LabsTab today={DAY} />);
      const item = await screen.findByTestId('med-file');
      expect(
        within(item).getByText('Сам файл — на другом устройстве; здесь виден только разбор.'),
      ).toBeTruthy();
      expect(within(item).queryByRole('button', { name: 'Скачать' })).toBeNull();
      expect(within(item).queryByRole('button', { name: 'Разобрать с ИИ' })).toBeNull();
    });

    it('asks a health question with the context only when the box is ticked', async () => {
      clearHealthAnswers();
      vi.spyOn(medicalAssistant, 'available').mockReturnValue(true);
      const ask = vi
        .spyOn(assistantClient, 'askAssistant')
        .mockResolvedValue({ answer: 'Обсудите с терапевтом.', urgent: false });
      await medicalRepository.saveMedicine({
        name: 'Железо',
        dose: '1 таб.',
        times: '08:00',
        everyDays: '1',
        startDate: '2025-01-01',
        endDate: '',
        withFood: '',
        note: '',
        remind: false,
      });
      renderWithCache(<AskTab today={DAY} />);
      const field = screen.getByRole('textbox', { name: 'Вопрос по здоровью' });
      type(field, 'Можно ли кофе?');
      fireEvent.keyDown(field, { key: 'Enter' });
      expect(await screen.findByText('Обсудите с терапевтом.')).toBeTruthy();
      expect(ask).toHaveBeenLastCalledWith('health_qa', {
        question: 'Можно ли кофе?',
        meds: [],
        labs: [],
      });
      expect(
        screen.getByText(
          '⚠️ Это общая информация, а не медицинский совет. Лучше проконсультируйтесь с врачом.',
        ),
      ).toBeTruthy();

      fireEvent.click(screen.getByLabelText('Учитывать мои лекарства и последние анализы'));
      expect(screen.getByText(/без имени и контактов/)).toBeTruthy();
      type(field, 'А чай?');
      fireEvent.click(screen.getByRole('button', { name: 'Спросить' }));
      await waitFor(() => expect(screen.getAllByTestId('ask-answer')).toHaveLength(2));
      expect(ask).toHaveBeenLastCalledWith('health_qa', {
        question: 'А чай?',
        meds: [{ name: 'Железо', dose: '1 таб.' }],
        labs: [],
      });
      expect(screen.getAllByTestId('ask-answer')[0]!.textContent).toContain('А чай?');
    });

    it('shows each medical tab and the pillbox only while its module is on', async () => {
      await db.execute(
        'INSERT INTO settings (key, value) VALUES (\'health.hidden_modules\', \'["meds","visits"]\')',
      );
      renderWithCache(<HealthPage />);
      await screen.findByTestId('health-workouts');
      const tabNames = () => screen.getAllByRole('tab').map((t) => t.textContent);
      await waitFor(() => expect(tabNames()).not.toContain('Лекарства'));
      expect(screen.queryByTestId('med-pillbox')).toBeNull();
      const tabs = tabNames();
      expect(tabs).toContain('Анализы');
      expect(tabs).toContain('Спросить ИИ');
      expect(tabs).not.toContain('Лекарства');
      expect(tabs).not.toContain('Врачи');
    });
  },
);
