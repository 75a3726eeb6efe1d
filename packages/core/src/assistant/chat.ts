// The companion conversation: titles, the history sent with each message and the request body.

export type ChatRole = 'user' | 'model';

export interface ChatMessage {
  role: ChatRole;
  text: string;
}

/** The service takes at most this many messages, the new one included. */
export const CHAT_HISTORY_LIMIT = 20;
export const CHAT_TITLE_MAX = 60;
/** Stored Russian, like other built-in words; shown through `support.chat.title`. */
export const DEFAULT_CHAT_TITLE = 'Разговор';

/**
 * A conversation's title from its first message: spaces collapsed and trimmed; past 60
 * characters the first 57 (trailing spaces removed) and "…"; empty: "Разговор".
 */
export function chatTitle(text: string): string {
  const clean = text.replace(/\s+/g, ' ').trim();
  if (clean === '') return DEFAULT_CHAT_TITLE;
  const chars = [...clean];
  if (chars.length <= CHAT_TITLE_MAX) return clean;
  return `${chars
    .slice(0, CHAT_TITLE_MAX - 3)
    .join('')
    .trimEnd()}…`;
}

/** A new title typed by the user: trimmed, "Разговор" when empty. */
export function renamedChatTitle(title: string): string {
  return title.trim() || DEFAULT_CHAT_TITLE;
}

/** The trimmed message to send, or null when it is empty or an answer is pending. */
export function chatInputToSend(input: string, pending: boolean): string | null {
  const text = input.trim();
  return text === '' || pending ? null : text;
}

/** The stored messages (oldest first) and the new user message, cut to the last 20. */
export function chatHistory(stored: readonly ChatMessage[], text: string): ChatMessage[] {
  const all = [
    ...stored.map((m) => ({ role: m.role, text: m.text })),
    { role: 'user' as const, text },
  ];
  return all.slice(-CHAT_HISTORY_LIMIT);
}

export interface ChatTopic {
  kind: string;
  title: string;
}

export interface ChatRequest {
  messages: ChatMessage[];
  lang: string;
  topic?: ChatTopic;
}

/** The body of /support/chat: the history, the language and, in a journal, the topic. */
export function chatRequest(
  stored: readonly ChatMessage[],
  text: string,
  lang: string,
  topic?: ChatTopic | null,
): ChatRequest {
  const body: ChatRequest = { messages: chatHistory(stored, text), lang };
  if (topic) body.topic = { kind: topic.kind, title: topic.title };
  return body;
}

/** The service's reply, checked; null when it is not one. */
export function readChatReply(value: unknown): { reply: string; crisis: boolean } | null {
  if (!value || typeof value !== 'object') return null;
  const v = value as Record<string, unknown>;
  if (typeof v.reply !== 'string') return null;
  return { reply: v.reply, crisis: v.crisis === true };
}
