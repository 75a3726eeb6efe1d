// Failures of assistant and companion requests, mapped to the keys of their texts.

/** A failed request as the client sees it. */
export type AssistantFailure =
  | { kind: 'offline' }
  | { kind: 'http'; status: number; error?: string; message: string }
  | { kind: 'other' };

/** `key` names a text; `message` is the service's own (Russian) text to show as it is. */
export type FailureText = { key: string } | { message: string };

/** The broad kind of a failure, for screens and tests. */
export type AssistantErrorKind = 'offline' | 'limit' | 'unavailable' | 'busy' | 'service' | 'other';

export function assistantErrorKind(f: AssistantFailure): AssistantErrorKind {
  if (f.kind === 'offline') return 'offline';
  if (f.kind === 'other') return 'other';
  if (f.error === 'ai_limit') return 'limit';
  if (f.error === 'ai_unavailable') return 'unavailable';
  if (f.error === 'ai_error' && f.message.includes('перегружен')) return 'busy';
  return 'service';
}

/** The text of any assistant or companion failure. */
export function assistantFailureText(f: AssistantFailure, lang: string): FailureText {
  switch (assistantErrorKind(f)) {
    case 'offline':
      return { key: 'ai.offline' };
    case 'limit':
      return { key: 'ai.limit' };
    case 'unavailable':
      return { key: 'ai.unavailable' };
    case 'busy':
      return { key: 'ai.busy' };
    case 'other':
      return { key: 'ai.error' };
    case 'service':
      if (f.kind === 'http' && f.error === 'ai_error') return { key: 'ai.error' };
      return lang === 'ru' && f.kind === 'http' && f.message
        ? { message: f.message }
        : { key: 'ai.error' };
  }
}

/** The companion card's error line: its own texts without connection and for other faults. */
export function chatFailureText(f: AssistantFailure, lang: string): FailureText {
  if (f.kind === 'offline') return { key: 'support.chat.offline' };
  if (f.kind === 'other') return { key: 'support.chat.error' };
  return assistantFailureText(f, lang);
}
