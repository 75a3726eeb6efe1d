// The one assistant dialog the goal, day, medical and business assistants share: the request is
// sent once when it opens, "Ассистент думает…" while waiting, the failure's text with
// "Спросить ещё раз", and every result ends with the draft notice. Nothing is applied here: the
// caller's result view offers its own "apply".

import { useEffect, useState, type ReactNode } from 'react';
import { useI18n } from '../i18n';
import { Modal } from './Modal';

type State<R> =
  { status: 'waiting' } | { status: 'done'; result: R } | { status: 'failed'; error: string };

/** Assistant buttons are shown only inside the desktop program. */
export function assistantAvailable(): boolean {
  return typeof window !== 'undefined' && !!window.webkit?.messageHandlers?.bridge;
}

export function AssistantDialog<R>({
  title,
  description,
  request,
  describeError,
  onClose,
  children,
}: {
  title: string;
  /** A line under the title: what the request is about. */
  description?: string;
  /** The request; called once on open and again on "Спросить ещё раз". */
  request: () => Promise<R>;
  /** The failure's text: `assistantErrorText` of the assistant client. */
  describeError: (e: unknown) => string;
  onClose: () => void;
  /** The result's view (with its own apply buttons). */
  children: (result: R) => ReactNode;
}) {
  const { t } = useI18n();
  const [attempt, setAttempt] = useState(0);
  const [state, setState] = useState<State<R>>({ status: 'waiting' });

  useEffect(() => {
    let live = true;
    request().then(
      (result) => live && setState({ status: 'done', result }),
      (e: unknown) => live && setState({ status: 'failed', error: describeError(e) }),
    );
    return () => {
      live = false;
    };
    // The request goes out once per attempt, not on every render of the caller.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [attempt]);

  return (
    <Modal
      title={title}
      description={description}
      onClose={onClose}
      closeButton
      className="assistant-dialog"
    >
      {state.status === 'waiting' ? (
        <p className="muted" role="status">
          {t('ai.thinking')}
        </p>
      ) : state.status === 'failed' ? (
        <>
          <p className="error-text" role="alert">
            {state.error}
          </p>
          <button
            type="button"
            onClick={() => {
              setState({ status: 'waiting' });
              setAttempt(attempt + 1);
            }}
          >
            {t('ai.retry')}
          </button>
        </>
      ) : (
        <>
          {children(state.result)}
          <p className="muted assistant-draft">{t('ai.draft')}</p>
        </>
      )}
    </Modal>
  );
}
