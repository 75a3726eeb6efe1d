// Sending one companion message: the history comes from the vault, and the user's message is
// stored only together with the answer, so a failed send leaves the vault as it was.

import type { ChatTopic } from '@core/assistant';
import type { SupportChatRepository } from '../data/chats-repository';
import { chatErrorText, type AssistantClient } from './assistant-client';

export interface SendInput {
  /** The open conversation, or null to start one with this message. */
  chatId: string | null;
  text: string;
  /** The journal whose conversation this is; none for the companion page. */
  journal?: ({ id: string } & ChatTopic) | null;
}

export type SendResult =
  | { ok: true; chatId: string; reply: string; crisis: boolean }
  /** `restore` goes back into the input; `error` is the line to show. */
  | { ok: false; restore: string; error: string };

export async function sendSupportMessage(
  chats: SupportChatRepository,
  assistant: AssistantClient,
  input: SendInput,
): Promise<SendResult> {
  const text = input.text.trim();
  const stored = input.chatId ? await chats.messages(input.chatId) : [];
  const journal = input.journal ?? null;
  let answer;
  try {
    answer = await assistant.chat(
      stored,
      text,
      journal ? { kind: journal.kind, title: journal.title } : null,
    );
  } catch (e) {
    return { ok: false, restore: input.text, error: chatErrorText(e, assistant.lang()) };
  }
  const chatId = await chats.storeExchange(
    input.chatId,
    { user: text, reply: answer.reply, crisis: answer.crisis },
    journal?.id ?? null,
  );
  return { ok: true, chatId, reply: answer.reply, crisis: answer.crisis };
}
