// Host and service errors arrive as Russian text: that text is the wire contract, and it stays
// the fallback for a text not listed here. Known texts are shown in the interface language; a
// known prefix ("ошибка сети: …") is translated and its detail looked up again.

import type { Language } from '@core/format/language';
import { currentLanguage, translateIn } from './translate';
import type { TranslationKey } from './types';

type Translated = Readonly<Record<Exclude<Language, 'ru'>, string>>;

/** Whole texts: a translation, or the dictionary key of the same text. */
const EXACT: Readonly<Record<string, Translated | TranslationKey>> = {
  // Host: export and import.
  'это не файл экспорта Ombrel': {
    en: 'this is not an Ombrel export file',
    pl: 'to nie jest plik eksportu Ombrel',
    de: 'das ist keine Ombrel-Exportdatei',
  },
  'неверный пароль или файл повреждён': {
    en: 'wrong password or damaged file',
    pl: 'nieprawidłowe hasło lub uszkodzony plik',
    de: 'falsches Passwort oder beschädigte Datei',
  },
  'файл создан более новой версией приложения — обновите приложение': {
    en: 'the file was made by a newer version of the app — update the app',
    pl: 'plik utworzyła nowsza wersja aplikacji — zaktualizuj aplikację',
    de: 'die Datei stammt aus einer neueren Version der App — aktualisiere die App',
  },
  'ошибка шифрования': {
    en: 'encryption error',
    pl: 'błąd szyfrowania',
    de: 'Verschlüsselungsfehler',
  },
  // Host: the database and the key store.
  'база данных не открыта': {
    en: 'the database is not open',
    pl: 'baza danych nie jest otwarta',
    de: 'die Datenbank ist nicht geöffnet',
  },
  'неверный ключ или файл повреждён': {
    en: 'wrong key or damaged file',
    pl: 'nieprawidłowy klucz lub uszkodzony plik',
    de: 'falscher Schlüssel oder beschädigte Datei',
  },
  'ключ в хранилище повреждён': {
    en: 'the stored key is damaged',
    pl: 'zapisany klucz jest uszkodzony',
    de: 'der gespeicherte Schlüssel ist beschädigt',
  },
  'не удалось получить случайные байты': {
    en: 'could not get random bytes',
    pl: 'nie udało się uzyskać losowych bajtów',
    de: 'Zufallsbytes konnten nicht erzeugt werden',
  },
  'не найдена домашняя папка': {
    en: 'home folder not found',
    pl: 'nie znaleziono folderu domowego',
    de: 'Home-Ordner nicht gefunden',
  },
  // Host: Google sign-in and the calendar grant.
  'вход не настроен: нет ID клиента Google': {
    en: 'sign-in is not set up: no Google client ID',
    pl: 'logowanie nie jest skonfigurowane: brak identyfikatora klienta Google',
    de: 'Anmeldung nicht eingerichtet: keine Google-Client-ID',
  },
  'время ожидания входа истекло': {
    en: 'sign-in timed out',
    pl: 'upłynął czas na zalogowanie',
    de: 'Zeit für die Anmeldung abgelaufen',
  },
  'вход отменён': {
    en: 'sign-in cancelled',
    pl: 'logowanie anulowane',
    de: 'Anmeldung abgebrochen',
  },
  'ответ Google не прошёл проверку': {
    en: 'Google’s reply failed verification',
    pl: 'odpowiedź Google nie przeszła weryfikacji',
    de: 'Googles Antwort hat die Prüfung nicht bestanden',
  },
  'revoked: доступ к Google отозван': {
    en: 'revoked: access to Google was withdrawn',
    pl: 'revoked: dostęp do Google został cofnięty',
    de: 'revoked: der Zugriff auf Google wurde widerrufen',
  },
  'доступ к календарю не выдан — отметьте галочку «Календарь» на странице Google': {
    en: 'calendar access was not granted — tick “Calendar” on the Google page',
    pl: 'nie przyznano dostępu do kalendarza — zaznacz pole „Kalendarz” na stronie Google',
    de: 'kein Zugriff auf den Kalender erteilt — setze auf der Google-Seite das Häkchen „Kalender“',
  },
  'не удалось открыть браузер': {
    en: 'could not open the browser',
    pl: 'nie udało się otworzyć przeglądarki',
    de: 'der Browser ließ sich nicht öffnen',
  },
  'не удалось открыть ссылку': {
    en: 'could not open the link',
    pl: 'nie udało się otworzyć linku',
    de: 'der Link ließ sich nicht öffnen',
  },
  'время ожидания истекло': {
    en: 'timed out',
    pl: 'upłynął limit czasu',
    de: 'Zeitüberschreitung',
  },
  // Host: updates.
  'нет доступного обновления': {
    en: 'no update available',
    pl: 'brak dostępnej aktualizacji',
    de: 'kein Update verfügbar',
  },
  'подпись обновления не прошла проверку — обновление не установлено': {
    en: 'the update’s signature failed verification — the update was not installed',
    pl: 'podpis aktualizacji nie przeszedł weryfikacji — aktualizacji nie zainstalowano',
    de: 'die Signatur des Updates ist ungültig — das Update wurde nicht installiert',
  },
  'проверка обновлений не настроена в этой сборке': {
    en: 'update checks are not set up in this build',
    pl: 'sprawdzanie aktualizacji nie jest skonfigurowane w tej wersji',
    de: 'die Update-Prüfung ist in diesem Build nicht eingerichtet',
  },
  // The data layer.
  'Запись не создана': {
    en: 'The entry was not created',
    pl: 'Wpis nie został utworzony',
    de: 'Der Eintrag wurde nicht angelegt',
  },
  'Запись не найдена': {
    en: 'Entry not found',
    pl: 'Nie znaleziono wpisu',
    de: 'Eintrag nicht gefunden',
  },
  // Health.
  'Продукт не найден': {
    en: 'Product not found',
    pl: 'Nie znaleziono produktu',
    de: 'Produkt nicht gefunden',
  },
  'Встроенный продукт нельзя изменить': {
    en: 'A built-in product cannot be changed',
    pl: 'Wbudowanego produktu nie można zmienić',
    de: 'Ein eingebautes Produkt kann nicht geändert werden',
  },
  'Встроенный продукт нельзя архивировать': {
    en: 'A built-in product cannot be archived',
    pl: 'Wbudowanego produktu nie można zarchiwizować',
    de: 'Ein eingebautes Produkt kann nicht archiviert werden',
  },
  'Блюдо не найдено': {
    en: 'Dish not found',
    pl: 'Nie znaleziono dania',
    de: 'Gericht nicht gefunden',
  },
  'Вид нагрузки не найден': {
    en: 'Workout type not found',
    pl: 'Nie znaleziono rodzaju treningu',
    de: 'Trainingsart nicht gefunden',
  },
  'Проверьте вес: больше 0 и не больше 400 кг.': {
    en: 'Check the weight: above 0 and at most 400 kg.',
    pl: 'Sprawdź wagę: więcej niż 0 i nie więcej niż 400 kg.',
    de: 'Prüfe das Gewicht: über 0 und höchstens 400 kg.',
  },
  'Порция воды — от 1 до 5000 мл.': {
    en: 'A portion of water is 1 to 5000 ml.',
    pl: 'Porcja wody to od 1 do 5000 ml.',
    de: 'Eine Portion Wasser hat 1 bis 5000 ml.',
  },
  'Проверьте значения: давление 50–300 / 30–200, пульс 20–250.': 'health.vitals.badRange',
  // Goals: a refused value or milestone.
  'Введите число': 'goals.entry.badNumber',
  'Дата вне срока цели': {
    en: 'The date is outside the goal’s period',
    pl: 'Data poza okresem celu',
    de: 'Das Datum liegt außerhalb des Zeitraums des Ziels',
  },
  'Проверьте вес: больше 0 г.': {
    en: 'Check the weight: more than 0 g.',
    pl: 'Sprawdź wagę: więcej niż 0 g.',
    de: 'Prüfe das Gewicht: mehr als 0 g.',
  },
  'Проверьте продукт: нужны название и калории не меньше 0.': {
    en: 'Check the product: it needs a name and calories of 0 or more.',
    pl: 'Sprawdź produkt: potrzebne są nazwa i kalorie nie mniejsze niż 0.',
    de: 'Prüfe das Produkt: Es braucht einen Namen und mindestens 0 kcal.',
  },
  'Проверьте блюдо: нужны название и состав с весом больше 0 г.': {
    en: 'Check the dish: it needs a name and ingredients weighing more than 0 g.',
    pl: 'Sprawdź danie: potrzebne są nazwa i składniki o wadze większej niż 0 g.',
    de: 'Prüfe das Gericht: Es braucht einen Namen und Zutaten mit mehr als 0 g.',
  },
  'Проверьте калории: не меньше 0.': {
    en: 'Check the calories: 0 or more.',
    pl: 'Sprawdź kalorie: nie mniej niż 0.',
    de: 'Prüfe die Kalorien: 0 oder mehr.',
  },
  'Проверьте тренировку: числа не могут быть отрицательными.': {
    en: 'Check the workout: numbers cannot be negative.',
    pl: 'Sprawdź trening: liczby nie mogą być ujemne.',
    de: 'Prüfe das Training: Zahlen dürfen nicht negativ sein.',
  },
  'Интенсивность — от 0 до 20 MET.': {
    en: 'Intensity is 0 to 20 MET.',
    pl: 'Intensywność to od 0 do 20 MET.',
    de: 'Die Intensität liegt zwischen 0 und 20 MET.',
  },
  // The service.
  'Сессия истекла — войдите снова': {
    en: 'Your session has expired — sign in again',
    pl: 'Sesja wygasła — zaloguj się ponownie',
    de: 'Die Sitzung ist abgelaufen — melde dich erneut an',
  },
  'Требуется вход': {
    en: 'Sign-in required',
    pl: 'Wymagane zalogowanie',
    de: 'Anmeldung erforderlich',
  },
  'Вход отклонён в Telegram.': {
    en: 'Sign-in was declined in Telegram.',
    pl: 'Logowanie odrzucono w Telegramie.',
    de: 'Die Anmeldung wurde in Telegram abgelehnt.',
  },
  'Ссылка устарела — получите новую.': {
    en: 'The link has expired — get a new one.',
    pl: 'Link wygasł — wygeneruj nowy.',
    de: 'Der Link ist abgelaufen — fordere einen neuen an.',
  },
  'Нет аккаунта Google': {
    en: 'No Google account',
    pl: 'Brak konta Google',
    de: 'Kein Google-Konto',
  },
  'Нет запроса на подключение бота': {
    en: 'No request to connect the bot',
    pl: 'Brak prośby o połączenie bota',
    de: 'Keine Anfrage zum Verbinden des Bots',
  },
  'Пользователь не найден': {
    en: 'User not found',
    pl: 'Nie znaleziono użytkownika',
    de: 'Benutzer nicht gefunden',
  },
  'Вход не найден': {
    en: 'Sign-in not found',
    pl: 'Nie znaleziono logowania',
    de: 'Anmeldung nicht gefunden',
  },
  'Заявка не найдена': {
    en: 'Request not found',
    pl: 'Nie znaleziono zgłoszenia',
    de: 'Anfrage nicht gefunden',
  },
  'Не найдено': {
    en: 'Not found',
    pl: 'Nie znaleziono',
    de: 'Nicht gefunden',
  },
  'Нет ожидающего входа с этим кодом': {
    en: 'No pending sign-in with this code',
    pl: 'Brak oczekującego logowania z tym kodem',
    de: 'Keine ausstehende Anmeldung mit diesem Code',
  },
  'Синхронизация для этого аккаунта не включена': {
    en: 'Sync is not turned on for this account',
    pl: 'Synchronizacja nie jest włączona dla tego konta',
    de: 'Die Synchronisierung ist für dieses Konto nicht eingeschaltet',
  },
  'Метод не поддерживается': {
    en: 'Method not supported',
    pl: 'Metoda nie jest obsługiwana',
    de: 'Methode wird nicht unterstützt',
  },
  'Ключ синхронизации сменился на другом устройстве': {
    en: 'The sync key was changed on another device',
    pl: 'Klucz synchronizacji zmieniono na innym urządzeniu',
    de: 'Der Synchronisierungsschlüssel wurde auf einem anderen Gerät geändert',
  },
  'Ни одно устройство не зарегистрировало ключ': {
    en: 'No device has registered a key',
    pl: 'Żadne urządzenie nie zarejestrowało klucza',
    de: 'Kein Gerät hat einen Schlüssel registriert',
  },
  'Этот Telegram уже связан с другим аккаунтом': {
    en: 'This Telegram is already linked to another account',
    pl: 'Ten Telegram jest już połączony z innym kontem',
    de: 'Dieses Telegram ist bereits mit einem anderen Konto verknüpft',
  },
  'Слишком большой запрос': {
    en: 'Request too large',
    pl: 'Zbyt duże żądanie',
    de: 'Anfrage zu groß',
  },
  'Неверный адрес запроса': {
    en: 'Invalid request address',
    pl: 'Nieprawidłowy adres żądania',
    de: 'Ungültige Anfrageadresse',
  },
  'Сбой сервера (тест)': {
    en: 'Server failure (test)',
    pl: 'Awaria serwera (test)',
    de: 'Serverfehler (Test)',
  },
  'На сегодня лимит запросов к ассистенту исчерпан.': 'ai.limit',
  'Нет связи с сервером': 'common.noConnection',
};

/** Texts followed by a detail: the prefix is translated, the detail looked up on its own. */
const PREFIXES: readonly (readonly [string, Translated])[] = [
  [
    'импорт выполнен, но БД не открылась: ',
    {
      en: 'the import is done, but the database did not open: ',
      pl: 'import się udał, ale baza danych się nie otworzyła: ',
      de: 'der Import ist erfolgt, aber die Datenbank ließ sich nicht öffnen: ',
    },
  ],
  [
    'системное хранилище недоступно: ',
    {
      en: 'the system keyring is unavailable: ',
      pl: 'systemowy magazyn haseł jest niedostępny: ',
      de: 'der Schlüsselbund des Systems ist nicht verfügbar: ',
    },
  ],
  ['ошибка сети: ', { en: 'network error: ', pl: 'błąd sieci: ', de: 'Netzwerkfehler: ' }],
  [
    'Google вернул ошибку: ',
    {
      en: 'Google returned an error: ',
      pl: 'Google zwrócił błąd: ',
      de: 'Google hat einen Fehler gemeldet: ',
    },
  ],
  ['ошибка БД: ', { en: 'database error: ', pl: 'błąd bazy danych: ', de: 'Datenbankfehler: ' }],
  ['ошибка SQLite: ', { en: 'SQLite error: ', pl: 'błąd SQLite: ', de: 'SQLite-Fehler: ' }],
  [
    'ошибка файловой системы: ',
    { en: 'file system error: ', pl: 'błąd systemu plików: ', de: 'Dateisystemfehler: ' },
  ],
  ['ошибка архива: ', { en: 'archive error: ', pl: 'błąd archiwum: ', de: 'Archivfehler: ' }],
  [
    'ошибка миграции: ',
    { en: 'migration error: ', pl: 'błąd migracji: ', de: 'Migrationsfehler: ' },
  ],
  [
    'не удалось проверить обновления: ',
    {
      en: 'could not check for updates: ',
      pl: 'nie udało się sprawdzić aktualizacji: ',
      de: 'die Suche nach Updates ist fehlgeschlagen: ',
    },
  ],
  [
    'не удалось скачать обновление: ',
    {
      en: 'could not download the update: ',
      pl: 'nie udało się pobrać aktualizacji: ',
      de: 'das Update ließ sich nicht herunterladen: ',
    },
  ],
  [
    'не удалось установить обновление: ',
    {
      en: 'could not install the update: ',
      pl: 'nie udało się zainstalować aktualizacji: ',
      de: 'das Update ließ sich nicht installieren: ',
    },
  ],
  [
    'эту ссылку нельзя открыть: ',
    {
      en: 'this link cannot be opened: ',
      pl: 'tego linku nie można otworzyć: ',
      de: 'dieser Link kann nicht geöffnet werden: ',
    },
  ],
  ['ошибка: ', { en: 'error: ', pl: 'błąd: ', de: 'Fehler: ' }],
];

/** Texts with a number inside. */
const PATTERNS: readonly (readonly [RegExp, Translated])[] = [
  [
    /^пароль должен быть не короче (\d+) символов$/,
    {
      en: 'the password must be at least {1} characters long',
      pl: 'hasło musi mieć co najmniej {1} znaków',
      de: 'das Passwort muss mindestens {1} Zeichen lang sein',
    },
  ],
];

/** A host or service error text in `language`; unknown texts come back unchanged. */
export function localizeErrorIn(language: Language, text: string): string {
  if (language === 'ru') return text;
  const exact = EXACT[text];
  if (typeof exact === 'string') return translateIn(language, exact);
  if (exact) return exact[language];
  for (const [pattern, translated] of PATTERNS) {
    const match = pattern.exec(text);
    if (match) return translated[language].replace(/\{(\d)\}/g, (_, i: string) => match[+i] ?? '');
  }
  for (const [prefix, translated] of PREFIXES) {
    if (text.startsWith(prefix)) {
      return translated[language] + localizeErrorIn(language, text.slice(prefix.length));
    }
  }
  return text;
}

/** The same in the interface language. */
export function localizeError(text: string): string {
  return localizeErrorIn(currentLanguage(), text);
}
