import { afterEach, describe, expect, it } from 'vitest';
import { errorText, setErrorLocalizer } from '../data/errors';
import { localizeError, localizeErrorIn } from './error-texts';
import { setCurrentLanguage } from './translate';

afterEach(() => setCurrentLanguage('ru'));

describe('host and service errors in the interface language', () => {
  it.each([
    // language, wire text, shown text
    ['en', 'неверный пароль или файл повреждён', 'wrong password or damaged file'],
    ['pl', 'неверный пароль или файл повреждён', 'nieprawidłowe hasło lub uszkodzony plik'],
    ['de', 'неверный пароль или файл повреждён', 'falsches Passwort oder beschädigte Datei'],
    ['de', 'Сбой сервера (тест)', 'Serverfehler (Test)'],
    ['en', 'Сессия истекла — войдите снова', 'Your session has expired — sign in again'],
    // A known prefix, its detail looked up again.
    [
      'en',
      'системное хранилище недоступно: не найдена домашняя папка',
      'the system keyring is unavailable: home folder not found',
    ],
    ['pl', 'ошибка сети: connection refused', 'błąd sieci: connection refused'],
    [
      'de',
      'пароль должен быть не короче 8 символов',
      'das Passwort muss mindestens 8 Zeichen lang sein',
    ],
    // Texts the dictionary already has.
    ['en', 'Нет связи с сервером', 'No connection to the server'],
    // Russian as it came; unknown texts as they came in every language.
    ['ru', 'неверный пароль или файл повреждён', 'неверный пароль или файл повреждён'],
    ['en', 'совсем новая ошибка', 'совсем новая ошибка'],
    ['de', 'HTTP 502', 'HTTP 502'],
  ] as const)('%s: %s', (language, wire, shown) => {
    expect(localizeErrorIn(language, wire)).toBe(shown);
  });

  it('reaches the screens through the data layer once installed', () => {
    setCurrentLanguage('pl');
    const failure = new Error('это не файл экспорта Ombrel');
    expect(errorText(failure)).toBe('это не файл экспорта Ombrel');
    setErrorLocalizer(localizeError);
    expect(errorText(failure)).toBe('to nie jest plik eksportu Ombrel');
    expect(errorText('ошибка БД: база данных не открыта')).toBe(
      'błąd bazy danych: baza danych nie jest otwarta',
    );
  });
});
