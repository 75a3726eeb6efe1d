// Assistant requests (/ai/helper) and the companion chat (/support/chat). Only what a request
// names is sent: the role's fields, or the conversation's recent messages; nothing else of the
// vault leaves the device here.

import {
  assistantEnvelope,
  assistantFailureText,
  chatFailureText,
  chatRequest,
  readChatReply,
  type AssistantFailure,
  type AssistantRole,
  type ChatMessage,
  type ChatTopic,
  type FailureText,
} from '@core/assistant';
import type { Language } from '@core/format/language';
import { currentLanguage, translate, translateIn } from '../i18n/translate';
import { HttpError, NoConnectionError, type ApiClient } from './api-client';

/** The assistant needs a signed-in account; nothing is sent without one. */
export class SignedOutError extends Error {
  constructor() {
    super(translate('ai.error'));
    this.name = 'SignedOutError';
  }
}

/** The service answered with something that is not a reply. */
export class BadReplyError extends Error {
  constructor() {
    super(translate('ai.error'));
    this.name = 'BadReplyError';
  }
}

export interface ChatAnswer {
  reply: string;
  crisis: boolean;
}

export interface AssistantClientOptions {
  language?: () => Language;
  /** True while an account is signed in. */
  signedIn?: () => boolean;
}

export class AssistantClient {
  private readonly language: () => Language;
  private readonly signedIn: () => boolean;

  constructor(
    private readonly api: ApiClient,
    options: AssistantClientOptions = {},
  ) {
    this.language = options.language ?? currentLanguage;
    this.signedIn = options.signedIn ?? (() => true);
  }

  /** The language requests are sent in (and failures are worded in). */
  lang(): Language {
    return this.language();
  }

  /** Posts the role's envelope and returns the reply's `result`. */
  async askAssistant(role: AssistantRole, fields: object): Promise<unknown> {
    if (!this.signedIn()) throw new SignedOutError();
    const reply = await this.api.request<{ result?: unknown }>(
      'POST',
      '/ai/helper',
      assistantEnvelope(role, fields, this.language()),
    );
    if (!reply || typeof reply.result !== 'object' || reply.result === null) {
      throw new BadReplyError();
    }
    return reply.result;
  }

  /** One companion turn: the stored messages and the new text (the last 20 of them). */
  async chat(
    stored: readonly ChatMessage[],
    text: string,
    topic?: ChatTopic | null,
  ): Promise<ChatAnswer> {
    if (!this.signedIn()) throw new SignedOutError();
    const reply = readChatReply(
      await this.api.request(
        'POST',
        '/support/chat',
        chatRequest(stored, text, this.language(), topic),
      ),
    );
    if (!reply) throw new BadReplyError();
    return reply;
  }
}

/** A thrown error as an assistant failure. */
export function assistantFailureOf(e: unknown): AssistantFailure {
  if (e instanceof NoConnectionError) return { kind: 'offline' };
  if (e instanceof HttpError) {
    return { kind: 'http', status: e.status, error: e.code, message: e.message };
  }
  return { kind: 'other' };
}

function textOf(t: FailureText, language: Language): string {
  return 'key' in t ? translateIn(language, t.key) : t.message;
}

/** The message an assistant dialog shows for a failure. */
export function assistantErrorText(e: unknown, language: Language = currentLanguage()): string {
  return textOf(assistantFailureText(assistantFailureOf(e), language), language);
}

/** The companion card's error line for a failure. */
export function chatErrorText(e: unknown, language: Language = currentLanguage()): string {
  return textOf(chatFailureText(assistantFailureOf(e), language), language);
}
