import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { Language } from '@core/format/language';
import { I18nProvider, useT } from '../i18n';
import { LanguagePicker } from './LanguagePicker';

afterEach(cleanup);

function Title() {
  return <h1>{useT()('auth.title')}</h1>;
}

function renderIn(language: Language, chosen: Language[]) {
  return render(
    <I18nProvider language={language} onChooseLanguage={(code) => chosen.push(code)}>
      <LanguagePicker />
      <Title />
    </I18nProvider>,
  );
}

describe('LanguagePicker', () => {
  it('shows the current code and lists the four native names with a tick', () => {
    const chosen: Language[] = [];
    renderIn('pl', chosen);
    // The name starts with the visible code, so speech input can say what it sees.
    const button = screen.getByRole('button', { name: 'PL · Language / Язык / Język' });
    expect(button.textContent).toBe('PL');
    fireEvent.click(button);
    const options = screen.getAllByRole('option');
    expect(options.map((o) => o.textContent?.trim())).toEqual([
      'Русский',
      'English',
      '✓ Polski',
      'Deutsch',
    ]);
    expect(options.map((o) => o.getAttribute('aria-selected'))).toEqual([
      'false',
      'false',
      'true',
      'false',
    ]);
  });

  it('choosing another language hands it over; the current one does nothing', () => {
    const chosen: Language[] = [];
    renderIn('ru', chosen);
    const button = screen.getByRole('button');
    fireEvent.click(button);
    fireEvent.click(screen.getByRole('option', { name: /Русский/ }));
    fireEvent.click(button);
    fireEvent.click(screen.getByRole('option', { name: /Deutsch/ }));
    expect(chosen).toEqual(['de']);
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it('texts follow the provided language', () => {
    renderIn('ru', []);
    expect(screen.getByRole('heading').textContent).toBe('Вход в Ombrelune');
  });
});
