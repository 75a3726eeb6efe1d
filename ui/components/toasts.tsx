// Short notices in the bottom-right corner: 2.5 s, errors 8 s.

import { useSyncExternalStore } from 'react';

export const TOAST_MS = 2500;
export const ERROR_TOAST_MS = 8000;

export interface Toast {
  id: number;
  text: string;
  error: boolean;
}

let toasts: Toast[] = [];
let nextId = 1;
const listeners = new Set<() => void>();

function emit(): void {
  for (const listener of listeners) listener();
}

export function showToast(text: string, options: { error?: boolean } = {}): void {
  const toast = { id: nextId++, text, error: options.error === true };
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

export function Toaster() {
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
        </div>
      ))}
    </div>
  );
}
