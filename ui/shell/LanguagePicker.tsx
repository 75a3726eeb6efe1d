import { useEffect, useId, useRef, useState } from 'react';
import { LANGUAGES, type Language } from '@core/format/language';
import { useI18n } from '../i18n';

// Native names, so a user lost in a foreign interface still finds their own.
export const LANGUAGE_NAMES: Readonly<Record<Language, string>> = {
  ru: 'Русский',
  en: 'English',
  pl: 'Polski',
  de: 'Deutsch',
};

// Readable in the languages most users arrive with, whatever the current one.
export const LANGUAGE_BUTTON_LABEL = 'Language / Язык / Język';

export function LanguagePicker({ className }: { className?: string }) {
  const { language, setLanguage } = useI18n();
  const [open, setOpen] = useState(false);
  const listId = useId();
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const close = (event: MouseEvent | KeyboardEvent) => {
      if (
        event instanceof KeyboardEvent
          ? event.key === 'Escape'
          : !root.current?.contains(event.target as Node)
      ) {
        setOpen(false);
      }
    };
    document.addEventListener('mousedown', close);
    document.addEventListener('keydown', close);
    return () => {
      document.removeEventListener('mousedown', close);
      document.removeEventListener('keydown', close);
    };
  }, [open]);

  const choose = (code: Language) => {
    setOpen(false);
    if (code !== language) setLanguage(code);
  };

  return (
    <div className={className ?? 'language-picker'} ref={root}>
      <button
        type="button"
        title={LANGUAGE_BUTTON_LABEL}
        aria-label={`${language.toUpperCase()} · ${LANGUAGE_BUTTON_LABEL}`}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={listId}
        onClick={() => setOpen((was) => !was)}
      >
        {language.toUpperCase()}
      </button>
      {open && (
        <ul id={listId} role="listbox" aria-label={LANGUAGE_BUTTON_LABEL}>
          {LANGUAGES.map((code) => (
            <li
              key={code}
              role="option"
              lang={code}
              aria-selected={code === language}
              tabIndex={0}
              onClick={() => choose(code)}
              onKeyDown={(event) => {
                if (event.key === 'Enter' || event.key === ' ') {
                  event.preventDefault();
                  choose(code);
                }
              }}
            >
              <span aria-hidden="true">{code === language ? '✓' : ''}</span> {LANGUAGE_NAMES[code]}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
