import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { useState } from 'react';
import type { Language } from '@core/format/language';
import { I18nProvider } from '../i18n/I18nProvider';
import { DateField } from './DateField';

afterEach(cleanup);

function Field({ initial }: { initial: string }) {
  const [value, setValue] = useState(initial);
  return <DateField label="Срок" name="due_date" value={value} onChange={setValue} />;
}

function renderIn(language: Language, initial: string) {
  return render(
    <I18nProvider language={language} onChooseLanguage={() => undefined}>
      <Field initial={initial} />
    </I18nProvider>,
  );
}

/** The editable parts and their separators as shown, e.g. "05.03.2026". */
const shown = () =>
  (screen.getByRole('group', { name: 'Срок' }).textContent ?? '').replace(/[\u2066-\u2069]/g, '');
const hidden = () =>
  (document.querySelector('input[name="due_date"]') as HTMLInputElement | null)?.value;

describe('DateField', () => {
  it.each([
    ['ru', '05.03.2026'],
    ['de', '05.03.2026'],
    ['pl', '05.03.2026'],
    ['en', '05/03/2026'],
  ] as const)('in %s shows 2026-03-05 as %s, whatever the system locale', (language, text) => {
    renderIn(language, '2026-03-05');
    expect(shown()).toBe(text);
    expect(hidden()).toBe('2026-03-05');
  });

  it.each([[''], ['2026-02-30'], ['не дата']])('%j looks empty', (value) => {
    renderIn('ru', value);
    expect(shown()).toBe('дд.мм.гггг');
    expect(hidden()).toBe('');
  });
});
