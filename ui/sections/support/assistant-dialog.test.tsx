import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { assistantErrorText } from '../../service/assistant-client';
import { HttpError, NoConnectionError } from '../../service/api-client';
import { AssistantDialog } from '../../components/AssistantDialog';

afterEach(() => cleanup());

describe('the shared assistant dialog', () => {
  it.each([
    ['no connection', () => new NoConnectionError(), 'Нет связи с сервером — попробуйте позже.'],
    [
      'the daily limit',
      () =>
        new HttpError(
          429,
          { error: 'ai_limit' },
          'На сегодня лимит запросов к ассистенту исчерпан.',
        ),
      'На сегодня лимит запросов к ассистенту исчерпан.',
    ],
    [
      'a service error',
      () => new HttpError(502, { error: 'ai_error' }, 'Ошибка модели'),
      'Ассистент не ответил. Попробуйте ещё раз.',
    ],
  ])(
    '%s: the text, then "Спросить ещё раз" sends the same request again',
    async (_n, fail, text) => {
      const sent: number[] = [];
      const request = () => {
        sent.push(sent.length);
        return sent.length === 1 ? Promise.reject(fail()) : Promise.resolve({ summary: 'Готово' });
      };
      render(
        <AssistantDialog
          title="Проверка цели по SMART"
          request={request}
          describeError={(e) => assistantErrorText(e, 'ru')}
          onClose={() => undefined}
        >
          {(r) => <p>{r.summary}</p>}
        </AssistantDialog>,
      );
      expect(screen.getByRole('status').textContent).toBe('Ассистент думает…');
      expect((await screen.findByRole('alert')).textContent).toBe(text);
      expect(sent).toHaveLength(1);
      fireEvent.click(screen.getByRole('button', { name: 'Спросить ещё раз' }));
      expect(await screen.findByText('Готово')).toBeTruthy();
      expect(sent).toHaveLength(2);
      expect(
        screen.getByText('Это черновик ассистента — проверьте перед тем, как применять.'),
      ).toBeTruthy();
    },
  );
});
