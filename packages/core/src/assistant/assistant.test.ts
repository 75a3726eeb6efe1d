import { describe, expect, it } from 'vitest';
import {
  chatHistory,
  chatInputToSend,
  chatRequest,
  chatTitle,
  readChatReply,
  renamedChatTitle,
  type ChatMessage,
} from './chat';
import {
  assistantErrorKind,
  assistantFailureText,
  chatFailureText,
  type AssistantFailure,
} from './errors';
import { assistantEnvelope } from './roles';

describe('conversation titles', () => {
  it.each([
    ['  Мне   сейчас\nтревожно ', 'Мне сейчас тревожно'],
    ['   ', 'Разговор'],
    ['я'.repeat(60), 'я'.repeat(60)],
    ['я'.repeat(100), `${'я'.repeat(57)}…`],
    [`${'я'.repeat(56)} ${'б'.repeat(10)}`, `${'я'.repeat(56)}…`],
  ])('%j', (text, title) => {
    expect(chatTitle(text)).toBe(title);
  });

  it('renaming trims and falls back to "Разговор"', () => {
    expect(renamedChatTitle('  Новое ')).toBe('Новое');
    expect(renamedChatTitle('  ')).toBe('Разговор');
  });
});

describe('history sent', () => {
  const stored: ChatMessage[] = Array.from({ length: 30 }, (_, i) => ({
    role: i % 2 ? 'model' : 'user',
    text: `m${i}`,
  }));

  it('30 stored messages: the last 19 plus the new one', () => {
    const sent = chatHistory(stored, 'new');
    expect(sent).toHaveLength(20);
    expect(sent[0]).toEqual({ role: 'model', text: 'm11' });
    expect(sent[19]).toEqual({ role: 'user', text: 'new' });
  });

  it('the body carries lang and, in a journal, the topic; only role and text per message', () => {
    const withExtra = [{ role: 'model', text: 'hi', crisis: true } as ChatMessage];
    expect(chatRequest(withExtra, 'x', 'ru')).toEqual({
      messages: [
        { role: 'model', text: 'hi' },
        { role: 'user', text: 'x' },
      ],
      lang: 'ru',
    });
    expect(chatRequest([], 'x', 'en', { kind: 'travel', title: 'Путешествия' }).topic).toEqual({
      kind: 'travel',
      title: 'Путешествия',
    });
  });

  it('sends only a non-empty text and never while an answer is pending', () => {
    expect(chatInputToSend('  hi ', false)).toBe('hi');
    expect(chatInputToSend('  ', false)).toBeNull();
    expect(chatInputToSend('hi', true)).toBeNull();
  });

  it('reads the reply', () => {
    expect(readChatReply({ reply: 'ok', crisis: true })).toEqual({ reply: 'ok', crisis: true });
    expect(readChatReply({ reply: 'ok' })).toEqual({ reply: 'ok', crisis: false });
    expect(readChatReply({ crisis: true })).toBeNull();
  });
});

describe('failure texts', () => {
  const http = (error: string | undefined, message = 'Сбой', status = 500): AssistantFailure => ({
    kind: 'http',
    status,
    error,
    message,
  });
  it.each([
    {
      f: { kind: 'offline' } as AssistantFailure,
      lang: 'ru',
      kind: 'offline',
      text: { key: 'ai.offline' },
      chat: { key: 'support.chat.offline' },
    },
    {
      f: http('ai_limit', 'x', 429),
      lang: 'en',
      kind: 'limit',
      text: { key: 'ai.limit' },
      chat: { key: 'ai.limit' },
    },
    {
      f: http('ai_unavailable'),
      lang: 'ru',
      kind: 'unavailable',
      text: { key: 'ai.unavailable' },
      chat: { key: 'ai.unavailable' },
    },
    {
      f: http('ai_error', 'Модель перегружена'),
      lang: 'ru',
      kind: 'busy',
      text: { key: 'ai.busy' },
      chat: { key: 'ai.busy' },
    },
    {
      f: http('ai_error', 'Ошибка'),
      lang: 'ru',
      kind: 'service',
      text: { key: 'ai.error' },
      chat: { key: 'ai.error' },
    },
    {
      f: http('injected', 'Сбой сервера'),
      lang: 'ru',
      kind: 'service',
      text: { message: 'Сбой сервера' },
      chat: { message: 'Сбой сервера' },
    },
    {
      f: http('injected', 'Сбой сервера'),
      lang: 'pl',
      kind: 'service',
      text: { key: 'ai.error' },
      chat: { key: 'ai.error' },
    },
    {
      f: { kind: 'other' } as AssistantFailure,
      lang: 'ru',
      kind: 'other',
      text: { key: 'ai.error' },
      chat: { key: 'support.chat.error' },
    },
  ])('$kind ($lang)', ({ f, lang, kind, text, chat }) => {
    expect(assistantErrorKind(f)).toBe(kind);
    expect(assistantFailureText(f, lang)).toEqual(text);
    expect(chatFailureText(f, lang)).toEqual(chat);
  });
});

describe('request envelope', () => {
  it("sends the role, only the role's fields and lang", () => {
    expect(
      assistantEnvelope('health_qa', { question: 'q', meds: [], labs: [], diary: 'secret' }, 'ru'),
    ).toEqual({ role: 'health_qa', question: 'q', meds: [], labs: [], lang: 'ru' });
  });
});
