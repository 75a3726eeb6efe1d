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
import { MemoryRouter, Route, Routes } from 'react-router';
import { createQueryClient } from '../../data/query';
import {
  bridgeCliStoreReady,
  openTestVault,
  type TestVault,
} from '../../data/testing/bridge-cli-transport';
import { WriteTriggers } from '../../data/write-triggers';
import { effectiveZone, todayIn } from '../../data/runtime';
import { Toaster } from '../../components/toasts';
import { db, diaryRepository, journalRepository, settingsRepository } from '../../instances';
import { JournalManager } from '../journals/JournalManager';
import { JournalPage } from '../journals/JournalPage';
import { SupportPage } from './SupportPage';

const storeReady = await bridgeCliStoreReady();

configure({ asyncUtilTimeout: 5000 });

describe.skipIf(!storeReady)(
  'companion screens through bridge-cli (needs the store)',
  { timeout: 30_000 },
  () => {
    let vault: TestVault;

    beforeAll(async () => {
      vault = await openTestVault('support-screens');
    });
    afterAll(async () => vault?.close());
    beforeEach(async () => {
      await db.batch([
        { sql: 'DELETE FROM diary_entries' },
        { sql: 'DELETE FROM support_messages' },
        { sql: 'DELETE FROM support_chats' },
        { sql: 'DELETE FROM journal_notes' },
        { sql: "DELETE FROM journals WHERE kind = 'custom'" },
        { sql: 'UPDATE journals SET hidden = 0' },
        { sql: 'DELETE FROM settings' },
      ]);
    });
    afterEach(() => cleanup());

    function show(ui: ReactNode, path = '/') {
      return render(
        <QueryClientProvider client={createQueryClient(new WriteTriggers())}>
          <MemoryRouter initialEntries={[path]}>
            <Routes>
              <Route path="/" element={ui} />
              <Route path="/journal/:id" element={<JournalPage />} />
            </Routes>
          </MemoryRouter>
          <Toaster />
        </QueryClientProvider>,
      );
    }

    it('keeps the page behind the warning until "Понятно", then saves a mood-only entry', async () => {
      show(<SupportPage />);
      const warning = await screen.findByRole('dialog', { name: 'Прежде чем начать' });
      expect(screen.queryByText('Новая запись')).toBeNull();
      // Escape does not dismiss it.
      fireEvent.keyDown(warning, { key: 'Escape' });
      expect(screen.getByRole('dialog', { name: 'Прежде чем начать' })).toBeTruthy();
      fireEvent.click(within(warning).getByRole('button', { name: 'Понятно' }));
      await screen.findByRole('heading', { name: 'Новая запись' });
      expect(await settingsRepository.get('support.warning_ack')).toBe(true);
      expect(await screen.findByTestId('diary-empty')).toBeTruthy();

      const save = screen.getByRole('button', { name: 'Сохранить запись' }) as HTMLButtonElement;
      expect(save.disabled).toBe(true);
      // "Ответить" on an empty text gives the question and a line break.
      const question = screen.getByTestId('diary-prompt').textContent ?? '';
      fireEvent.click(screen.getByRole('button', { name: 'Ответить' }));
      const text = screen.getByPlaceholderText('Что сейчас у вас на душе?') as HTMLTextAreaElement;
      expect(text.value).toBe(`${question}\n`);
      fireEvent.change(text, { target: { value: '  ' } });
      // A mood alone is enough; clicking it again clears it.
      const good = screen.getByRole('button', { name: 'Хорошо' });
      fireEvent.click(good);
      fireEvent.click(good);
      expect(save.disabled).toBe(true);
      fireEvent.click(good);
      fireEvent.click(screen.getByRole('button', { name: 'тревога' }));
      fireEvent.change(screen.getByLabelText('Свой тег'), { target: { value: '  Бег ' } });
      fireEvent.click(screen.getByRole('button', { name: 'Добавить тег' }));
      fireEvent.click(save);
      await screen.findByText('Запись сохранена');

      const rows = await db.query<Record<string, unknown>>(
        'SELECT date, text, mood, emotions, tags, origin FROM diary_entries',
      );
      expect(rows).toEqual([
        {
          date: todayIn(effectiveZone('')),
          text: null,
          mood: 4,
          emotions: '["тревога"]',
          tags: '["бег"]',
          origin: 'manual',
        },
      ]);
      expect(await settingsRepository.get('support.activity_tags')).toContain('бег');
      const entry = await screen.findByTestId('diary-entry');
      expect(entry.textContent).toContain('🙂');
      expect(entry.textContent).toContain('#бег');
      expect(save.disabled).toBe(true);

      fireEvent.click(within(entry).getByRole('button', { name: 'Удалить запись' }));
      await screen.findByTestId('diary-empty');
      expect(
        (await db.query('SELECT id FROM diary_entries WHERE deleted_at IS NOT NULL')).length,
      ).toBe(1);
    });

    it('a failed message goes back into the input and leaves nothing in the vault', async () => {
      await settingsRepository.set('support.warning_ack', true);
      show(<SupportPage />);
      fireEvent.click(await screen.findByRole('button', { name: 'Хочу подвести итог дня' }));
      const input = screen.getByRole('textbox', { name: 'Ваше сообщение…' }) as HTMLTextAreaElement;
      expect(input.value).toBe('Хочу подвести итог дня');
      // Shift+Enter is a line break, not a send.
      fireEvent.keyDown(input, { key: 'Enter', shiftKey: true });
      expect(screen.queryByTestId('chat-error')).toBeNull();
      fireEvent.keyDown(input, { key: 'Enter' });
      expect((await screen.findByTestId('chat-error')).textContent).toBeTruthy();
      expect(input.value).toBe('Хочу подвести итог дня');
      expect(await db.query('SELECT id FROM support_messages')).toEqual([]);
      expect(await db.query('SELECT id FROM support_chats')).toEqual([]);
    });

    it.each([
      ['a verified cached list shows its numbers', true, ['Телефон доверия', '8 800 2000 122']],
      [
        'an unverified one the emergency text and the note',
        false,
        [
          'Позвоните 112 или в местную экстренную службу.',
          'Список линий помощи проверяется и скоро появится здесь.',
        ],
      ],
    ])(
      'crisis panel on a fresh cache (the service is not asked): %s',
      async (_name, verified, expected) => {
        await settingsRepository.set('support.warning_ack', true);
        await settingsRepository.set('support.country', 'RU');
        await settingsRepository.set('support.crisis_cache', {
          // Within the hour, so it is shown as it is (the end-to-end test stops the stand-in
          // to see an old one stand when the service is asked again).
          fetched_at: new Date().toISOString(),
          contacts: {
            verified,
            checked_at: '2026-01-01',
            RU: [{ name: 'Телефон доверия', phone: '8 800 2000 122', hours: 'круглосуточно' }],
          },
        });
        show(<SupportPage />);
        fireEvent.click(await screen.findByTestId('help-now'));
        const panel = await screen.findByRole('dialog', { name: 'Нужна помощь сейчас' });
        await waitFor(() => {
          for (const text of expected) expect(panel.textContent).toContain(text);
        });
        expect((within(panel).getByLabelText('Страна') as HTMLSelectElement).value).toBe('RU');
        // Calls need the desktop program.
        expect(within(panel).queryByRole('button', { name: 'Позвонить' })).toBeNull();
      },
    );

    it('an own journal: created, hidden and shown again, entries kept; deleted in two steps', async () => {
      const manager = show(<JournalManager />);
      await screen.findByText('Отношения');
      // Built-in journals offer no delete button.
      expect(screen.queryByRole('button', { name: /со всеми записями/ })).toBeNull();
      const name = screen.getByLabelText('Название') as HTMLInputElement;
      expect(name.maxLength).toBe(40);
      const create = screen.getByRole('button', { name: 'Создать' }) as HTMLButtonElement;
      expect(create.disabled).toBe(true);
      fireEvent.change(name, { target: { value: '  Сад  ' } });
      fireEvent.click(screen.getByRole('radio', { name: 'Лист' }));
      fireEvent.click(create);
      await screen.findByText('Дневник создан');
      const own = (await journalRepository.list()).find((j) => j.kind === 'custom')!;
      expect([own.title, own.icon, own.sort]).toEqual(['Сад', 'leaf', 4]);
      await journalRepository.addEntry({
        journal_id: own.id,
        date: '2026-05-01',
        title: 'Розы',
        text: '',
        mood: null,
        about: null,
        tags: [],
      });

      fireEvent.click(await screen.findByRole('button', { name: 'Скрыть: Сад' }));
      await screen.findByRole('button', { name: 'Показать: Сад' });
      expect((await journalRepository.list(false)).map((j) => j.title)).not.toContain('Сад');
      fireEvent.click(screen.getByRole('button', { name: 'Показать: Сад' }));
      await screen.findByRole('button', { name: 'Скрыть: Сад' });
      expect((await journalRepository.listEntries(own.id)).map((n) => n.title)).toEqual(['Розы']);

      fireEvent.click(
        screen.getByRole('button', { name: 'Удалить дневник «Сад» со всеми записями?' }),
      );
      fireEvent.click(screen.getByRole('button', { name: 'Удалить' }));
      await waitFor(() => expect(screen.queryByText('Сад')).toBeNull());
      expect(await journalRepository.listEntries(own.id)).toEqual([]);
      manager.unmount();
    });

    it('a journal page: tags parsed, figures counted, search by a clicked tag, edit in a dialog', async () => {
      show(<></>, '/journal/def-journal-travel');
      await screen.findByRole('heading', { name: 'Новая запись' });
      expect(await screen.findByText('Записей пока нет')).toBeTruthy();
      fireEvent.change(screen.getByLabelText('Где'), { target: { value: ' Рим ' } });
      fireEvent.change(screen.getByLabelText('Заголовок (необязательно)'), {
        target: { value: 'Колизей' },
      });
      const tags = screen.getByLabelText('Теги') as HTMLInputElement;
      fireEvent.change(tags, { target: { value: '#море, горы, море,' } });
      // A suggestion is appended after the trailing comma is dropped.
      fireEvent.click(screen.getByRole('button', { name: '+ еда' }));
      expect(tags.value).toBe('#море, горы, море, еда');
      fireEvent.click(screen.getByRole('button', { name: 'Хорошо' }));
      fireEvent.click(screen.getByRole('button', { name: 'Сохранить запись' }));
      await screen.findByText('Запись сохранена');
      const [note] = await journalRepository.listEntries('def-journal-travel');
      expect(note).toMatchObject({ title: 'Колизей', text: '', about: 'Рим', mood: 4 });
      expect(note?.tags).toEqual(['море', 'горы', 'еда']);
      // The form clears once the save has settled, which may come after the notice.
      await waitFor(() => expect(tags.value).toBe(''));

      await screen.findByTestId('journal-note');
      expect(screen.getByTestId('journal-count').textContent).toBe('Записей: 1');

      fireEvent.change(screen.getByLabelText('Поиск по записям'), { target: { value: 'РИМ' } });
      await waitFor(() => expect(screen.getAllByTestId('journal-note')).toHaveLength(1));
      fireEvent.change(screen.getByLabelText('Поиск по записям'), {
        target: { value: 'нет такого' },
      });
      await screen.findByText('Записей пока нет');
      fireEvent.change(screen.getByLabelText('Поиск по записям'), { target: { value: '' } });
      fireEvent.click(await screen.findByRole('button', { name: '#горы' }));
      expect((screen.getByLabelText('Поиск по записям') as HTMLInputElement).value).toBe('горы');

      fireEvent.click(await screen.findByRole('button', { name: 'Изменить запись' }));
      const dialog = screen.getByRole('dialog', { name: 'Изменить запись' });
      fireEvent.change(within(dialog).getByLabelText('Запись'), { target: { value: 'Жара' } });
      fireEvent.click(within(dialog).getByRole('button', { name: 'Сохранить запись' }));
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      expect((await journalRepository.listEntries('def-journal-travel'))[0]?.text).toBe('Жара');

      // "Обсудить с ИИ" only fills the input; nothing is sent.
      fireEvent.click(screen.getByRole('button', { name: 'Обсудить с ИИ' }));
      const input = screen.getByRole('textbox', { name: 'Ваше сообщение…' }) as HTMLTextAreaElement;
      expect(input.value).toBe('Хочу обсудить запись из дневника: «Колизей. Жара»');
      expect(await db.query('SELECT id FROM support_chats')).toEqual([]);
    });

    it('lists a bot entry with its mark, grouped under its date', async () => {
      await settingsRepository.set('support.warning_ack', true);
      expect(await diaryRepository.addFromBot('inbox-1', '2026-03-02', 2)).toBe(true);
      expect(await diaryRepository.addFromBot('inbox-1', '2026-03-02', 2)).toBe(false);
      show(<SupportPage />);
      const entry = await screen.findByTestId('diary-entry');
      expect(entry.textContent).toContain('😕');
      expect(entry.textContent).toContain('из Telegram');
      expect(entry.closest('.sup-day')?.querySelector('h3')?.textContent).toBe(
        'Понедельник, 2 марта',
      );
    });
  },
);
