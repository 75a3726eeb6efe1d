// Short notices in the bottom-right corner: 2.5 s, errors 8 s.

import { useEffect, useSyncExternalStore } from 'react';

export const TOAST_MS = 2500;
export const ERROR_TOAST_MS = 8000;

export interface Toast {
  id: number;
  text: string;
  /** A second, smaller line (the folder a file went to). */
  detail?: string;
  error: boolean;
}

/** Carries a notice over a reload of the interface (after an import). */
const AFTER_RELOAD = 'ombrelune.toast-after-reload';

let toasts: Toast[] = [];
let nextId = 1;
const listeners = new Set<() => void>();

function emit(): void {
  for (const listener of listeners) listener();
}

export function showToast(text: string, options: { error?: boolean; detail?: string } = {}): void {
  const toast: Toast = { id: nextId++, text, error: options.error === true };
  if (options.detail) toast.detail = options.detail;
  toasts = [...toasts, toast];
  emit();
  setTimeout(
    () => {
      toasts = toasts.filter((t) => t.id !== toast.id);
      emit();
    },
    toast.error ? ERROR_TOAST_MS : TOAST_MS,
  );
}

export function showError(text: string): void {
  showToast(text, { error: true });
}

/** Shows `text` once the interface has loaded again. */
export function showToastAfterReload(text: string): void {
  try {
    sessionStorage.setItem(AFTER_RELOAD, text);
  } catch {
    // Without storage the notice is lost, not the work.
  }
}

function takeToastAfterReload(): void {
  try {
    const text = sessionStorage.getItem(AFTER_RELOAD);
    sessionStorage.removeItem(AFTER_RELOAD);
    if (text) showToast(text);
  } catch {
    // Nothing to show.
  }
}

export function Toaster() {
  useEffect(takeToastAfterReload, []);
  const list = useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => toasts,
  );
  return (
    <div className="toasts" aria-live="polite">
      {list.map((t) => (
        <div key={t.id} className={t.error ? 'toast toast-error' : 'toast'} role="status">
          {t.text}
          {t.detail ? <div className="toast-detail">{t.detail}</div> : null}
        </div>
      ))}
    </div>
  );
}
