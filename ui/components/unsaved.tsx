// One guard for every form: typed input is never thrown away without a question. A form says it
// holds unsaved input with `useUnsavedChanges(dirty)`; leaving the page (menu, Ctrl+digit, the
// palette) and closing a dialog with Escape or a click outside ask first.

import { useEffect, useState, useSyncExternalStore } from 'react';
import { useT } from '../i18n';
import { Modal } from './Modal';

const dirtyForms = new Set<symbol>();
const listeners = new Set<() => void>();
type Ask = (answer: (discard: boolean) => void) => void;
let ask: Ask | null = null;

function changed() {
  for (const l of listeners) l();
}

/** Marks the calling form as holding unsaved input while `dirty` is true. */
export function useUnsavedChanges(dirty: boolean): void {
  useEffect(() => {
    if (!dirty) return;
    const token = Symbol('form');
    dirtyForms.add(token);
    changed();
    return () => {
      dirtyForms.delete(token);
      changed();
    };
  }, [dirty]);
}

/** Whether a form's values differ from what they were when it opened. */
export function useChangedFromStart(values: unknown): boolean {
  const [start] = useState(() => JSON.stringify(values));
  return JSON.stringify(values) !== start;
}

export function hasUnsavedChanges(): boolean {
  return dirtyForms.size > 0;
}

/** True when nothing is unsaved or the person chose to discard it. */
export function confirmDiscard(): Promise<boolean> {
  if (dirtyForms.size === 0) return Promise.resolve(true);
  // Without the dialog mounted (a screen rendered alone) there is nobody to ask.
  if (!ask) return Promise.resolve(true);
  const current = ask;
  return new Promise((resolve) => current(resolve));
}

/** Runs `action` at once when nothing is unsaved, else once the person chose to discard it. */
export function discardThen(action: () => void): void {
  if (dirtyForms.size === 0) action();
  else
    void confirmDiscard().then((discard) => {
      if (discard) action();
    });
}

/** Whether any form is dirty, for components that render differently meanwhile. */
export function useHasUnsavedChanges(): boolean {
  return useSyncExternalStore((l) => {
    listeners.add(l);
    return () => listeners.delete(l);
  }, hasUnsavedChanges);
}

/** The question itself, mounted once by the application frame. */
export function UnsavedChangesDialog() {
  const t = useT();
  const [pending, setPending] = useState<((discard: boolean) => void) | null>(null);

  useEffect(() => {
    const mine: Ask = (answer) => setPending(() => answer);
    ask = mine;
    return () => {
      if (ask === mine) ask = null;
    };
  }, []);

  if (!pending) return null;
  const answer = (discard: boolean) => {
    setPending(null);
    pending(discard);
  };
  return (
    <Modal
      title={t('unsaved.title')}
      description={t('unsaved.text')}
      onClose={() => answer(false)}
      testId="unsaved-dialog"
    >
      <div className="actions">
        <button type="button" autoFocus onClick={() => answer(false)}>
          {t('unsaved.stay')}
        </button>
        <button
          type="button"
          className="danger"
          data-testid="unsaved-discard"
          onClick={() => answer(true)}
        >
          {t('unsaved.discard')}
        </button>
      </div>
    </Modal>
  );
}
