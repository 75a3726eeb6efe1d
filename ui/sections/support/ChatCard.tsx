// The conversation card of the companion page and of each journal page: the scope's
// conversations, the open one, and the input. The user's message is stored only with its
// answer, so a failed send changes nothing and puts the text back into the input.

import { useMutation } from '@tanstack/react-query';
import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { chatInputToSend, type ChatTopic } from '@core/assistant';
import { errorText } from '../../data/errors';
import { useI18n } from '../../i18n';
import { assistantClient, supportChatRepository } from '../../instances';
import { sendSupportMessage } from '../../service/support-chat';
import { showError, showToast } from '../../components/toasts';
import { useChatMessages, useChats, useRemoveChat, useRenameChat } from './support-hooks';

export interface ChatScope extends ChatTopic {
  id: string;
}

/** A message handed in from outside ("Обсудить с ИИ"); a new `n` puts `text` into the input. */
export interface ChatDraft {
  text: string;
  n: number;
}

// The selected conversation per scope lives in memory while the interface runs.
const selectedByScope = new Map<string, string | null>();

export function ChatCard({
  journal = null,
  title,
  hint,
  starters,
  draft,
  onCrisis,
}: {
  journal?: ChatScope | null;
  title: string;
  hint: string;
  starters: readonly string[];
  draft?: ChatDraft | null;
  onCrisis: () => void;
}) {
  const { t, localeTag } = useI18n();
  const scopeKey = journal?.id ?? '';
  const [selected, setSelected] = useState<string | null>(selectedByScope.get(scopeKey) ?? null);
  const setChatId = (id: string | null) => {
    selectedByScope.set(scopeKey, id);
    setSelected(id);
  };
  const [showList, setShowList] = useState(false);
  const [input, setInput] = useState('');
  const [pending, setPending] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [draftSeen, setDraftSeen] = useState(draft?.n ?? 0);
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const logRef = useRef<HTMLDivElement>(null);
  const inputId = useId();
  const hintId = useId();
  const chats = useChats(journal?.id ?? null);
  // A conversation removed elsewhere (or on another device) is no longer open.
  const chatId =
    selected && chats.data && !chats.data.some((c) => c.id === selected) ? null : selected;
  const messages = useChatMessages(chatId);

  // "Обсудить с ИИ": the entry goes into the input of a new conversation; nothing is sent
  // until the user sends it.
  if (draft && draft.n !== draftSeen) {
    setDraftSeen(draft.n);
    setChatId(null);
    setShowList(false);
    setInput(draft.text);
  }
  useEffect(() => {
    if (draftSeen > 0) inputRef.current?.focus();
  }, [draftSeen]);

  useEffect(() => {
    // Only the log scrolls to its newest message; the page stays where the user is.
    const log = logRef.current;
    if (log) log.scrollTop = log.scrollHeight;
  }, [messages.data, pending]);

  const send = useMutation({
    mutationFn: (text: string) =>
      sendSupportMessage(supportChatRepository, assistantClient, { chatId, text, journal }),
    meta: { invalidates: 'support' },
  });

  const submit = () => {
    const text = chatInputToSend(input, pending !== null);
    if (text === null) return;
    setInput('');
    setError(null);
    setPending(text);
    send.mutate(text, {
      onSuccess: (result) => {
        if (result.ok) {
          setChatId(result.chatId);
        } else {
          setInput(result.restore);
          setError(result.error);
        }
      },
      onError: (e) => {
        setInput(text);
        setError(errorText(e));
      },
      onSettled: () => setPending(null),
    });
  };

  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (e.key === 'Enter' && !e.shiftKey && !e.nativeEvent.isComposing) {
      e.preventDefault();
      submit();
    }
  };

  const list = messages.data ?? [];
  const empty = chatId === null && pending === null;

  return (
    <section className="card sup-chat" aria-labelledby={`${inputId}-title`}>
      <header className="sup-chat-head">
        <h2 id={`${inputId}-title`}>{title}</h2>
        <div className="sup-chat-actions">
          {showList ? (
            <button type="button" onClick={() => setShowList(false)}>
              {t('support.chat.back')}
            </button>
          ) : (
            <button type="button" onClick={() => setShowList(true)}>
              {t('support.chat.more')}
              {chats.data && chats.data.length > 0 ? ` (${chats.data.length})` : ''}
            </button>
          )}
          <button
            type="button"
            disabled={chatId === null && !showList}
            onClick={() => {
              setChatId(null);
              setShowList(false);
              setError(null);
              inputRef.current?.focus();
            }}
          >
            {t('support.chat.clear')}
          </button>
        </div>
      </header>
      <p className="muted">{hint}</p>
      {showList ? (
        <ChatList
          journalId={journal?.id ?? null}
          openId={chatId}
          localeTag={localeTag}
          onOpen={(id) => {
            setChatId(id);
            setShowList(false);
            setError(null);
          }}
        />
      ) : (
        <>
          <div ref={logRef} className="sup-chat-log" aria-live="polite" data-testid="chat-log">
            {empty ? (
              <div className="sup-chat-starters">
                <h3>{t('support.chat.starters')}</h3>
                {starters.map((s) => (
                  <button
                    key={s}
                    type="button"
                    className="sup-chip"
                    onClick={() => {
                      setInput(s);
                      inputRef.current?.focus();
                    }}
                  >
                    {s}
                  </button>
                ))}
              </div>
            ) : null}
            {list.map((m) => (
              <div key={m.id} className={`sup-msg sup-msg-${m.role}`}>
                <p>{m.text}</p>
                {m.role === 'model' && m.crisis ? (
                  <button type="button" className="danger" onClick={onCrisis}>
                    {t('support.helpNow')}
                  </button>
                ) : null}
              </div>
            ))}
            {pending !== null ? (
              <>
                <div className="sup-msg sup-msg-user sup-msg-pending">
                  <p>{pending}</p>
                </div>
                <p className="muted sup-typing">{t('support.chat.typing')}</p>
              </>
            ) : null}
          </div>
          {error ? (
            <p className="error-text" role="alert" data-testid="chat-error">
              {error}
            </p>
          ) : null}
          <div className="sup-chat-input">
            <textarea
              id={inputId}
              ref={inputRef}
              name="chat"
              aria-label={t('support.chat.placeholder')}
              rows={2}
              value={input}
              placeholder={t('support.chat.inputPh')}
              aria-describedby={hintId}
              onChange={(e) => setInput(e.target.value)}
              onKeyDown={onKeyDown}
            />
            <button
              type="button"
              className="primary"
              disabled={input.trim() === '' || pending !== null}
              onClick={submit}
            >
              {t('support.chat.send')}
            </button>
          </div>
          <p className="muted" id={hintId}>
            {t('support.chat.enterHint')} · {t('support.chat.privacyShort')}
          </p>
        </>
      )}
    </section>
  );
}

function ChatList({
  journalId,
  openId,
  localeTag,
  onOpen,
}: {
  journalId: string | null;
  openId: string | null;
  localeTag: string;
  onOpen: (id: string) => void;
}) {
  const { t } = useI18n();
  const chats = useChats(journalId);
  const rename = useRenameChat();
  const remove = useRemoveChat();
  const [editing, setEditing] = useState<{ id: string; title: string } | null>(null);
  const [confirming, setConfirming] = useState<string | null>(null);
  const list = chats.data ?? [];
  if (chats.isSuccess && list.length === 0) {
    return <p className="muted sup-chat-empty">{t('support.chat.empty')}</p>;
  }
  return (
    <div className="sup-chat-list">
      <h3>{t('support.chat.history')}</h3>
      <p className="muted">{t('support.chat.privacy')}</p>
      <ul>
        {list.map((c) => (
          <li key={c.id} className={c.id === openId ? 'sup-chat-item open' : 'sup-chat-item'}>
            {editing?.id === c.id ? (
              <form
                className="sup-chat-rename"
                onSubmit={(e) => {
                  e.preventDefault();
                  rename.mutate(editing, {
                    onSuccess: () => setEditing(null),
                    onError: (err) => showError(errorText(err)),
                  });
                }}
              >
                <input
                  aria-label={t('support.chat.rename')}
                  value={editing.title}
                  autoFocus
                  onChange={(e) => setEditing({ id: c.id, title: e.target.value })}
                  onKeyDown={(e) => {
                    if (e.key === 'Escape') setEditing(null);
                  }}
                />
                <button type="submit" className="primary">
                  {t('common.save')}
                </button>
              </form>
            ) : (
              <button type="button" className="sup-chat-open" onClick={() => onOpen(c.id)}>
                <span className="sup-chat-title">{c.title}</span>
                <span className="muted">
                  {new Date(c.updated_at).toLocaleDateString(localeTag)} ·{' '}
                  {t.plural('support.chat.messages', c.messages)}
                </span>
              </button>
            )}
            <div className="sup-chat-item-actions">
              <button type="button" onClick={() => setEditing({ id: c.id, title: c.title })}>
                {t('support.chat.rename')}
              </button>
              {confirming === c.id ? (
                <button
                  type="button"
                  className="danger"
                  onClick={() =>
                    remove.mutate(c.id, {
                      onSuccess: () => showToast(t('support.chat.deleted')),
                      onError: (err) => showError(errorText(err)),
                      onSettled: () => setConfirming(null),
                    })
                  }
                >
                  {t('support.chat.deleteConfirm')}
                </button>
              ) : (
                <button type="button" onClick={() => setConfirming(c.id)}>
                  {t('support.chat.delete')}
                </button>
              )}
            </div>
          </li>
        ))}
      </ul>
    </div>
  );
}
