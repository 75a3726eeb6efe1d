// The one table of defaults: stored settings (the value while the `settings` table has no row)
// and tuning constants (read from here only, never stored).

export type ThemeChoice = 'light' | 'dark' | 'system';
export type SwimStyle =
  'leisure' | 'freestyle_moderate' | 'freestyle_fast' | 'breaststroke' | 'backstroke' | 'butterfly';

/** Speed in km/h → MET, ascending by speed. */
export type MetPoints = ReadonlyArray<readonly [kmh: number, met: number]>;

export interface MetTable {
  run: MetPoints;
  walk: MetPoints;
  swim: Readonly<Record<SwimStyle, number>>;
}

export interface TodayFocus {
  date: string;
  ids: string[];
}

/** Settings kept in the `settings` table, with the type of their JSON value. */
export interface StoredSettings {
  'ui.hidden_sections': string[];
  'health.hidden_modules': string[];
  'onboarding.done': boolean;
  'user.tz': string;
  'finance.main_currency': string;
  'goals.view': 'columns' | 'tree';
  'goals.today_widget_limit': number;
  'goals.last_review_month': string;
  'today.focus': TodayFocus;
  'calendar.view': 'day' | 'week' | 'month' | 'agenda';
  'calendar.show_no_goal': boolean;
  'calendar.day_overload_hours': number;
  'health.water_target_ml': number;
  'health.water_glass_ml': number;
  'support.warning_ack': boolean;
  'support.emotions': string[];
  'support.activity_tags': string[];
  'support.country': '' | 'RU' | 'BY' | 'PL' | 'OTHER';
  'support.crisis_cache': unknown;
  'bot.recent_enabled': boolean;
  'donation.dismissed': Record<string, number>;
  'donation.token': string;
  'account.first_login_at': string;
  'gcal.connected': boolean;
}

/** Constants the domain logic reads directly; never read from or written to the database. */
export interface TuningConstants {
  'ui.theme': ThemeChoice;
  'updates.check_interval_hours': number;
  'goals.smart_min_title_length': number;
  'goals.smart_vague_words': readonly string[];
  'goals.window_month_days': number;
  'goals.window_quarter_days': number;
  'goals.window_year_days': number;
  'goals.window_decade_min_years': number;
  'goals.window_decade_max_years': number;
  'goals.monthly_review_day': number;
  'goals.monthly_new_limit': number;
  'health.activity_factor': number;
  'health.min_kcal_target': number;
  'health.step_factor_m': number;
  'health.step_factor_f': number;
  'health.walk_default_kmh': number;
  'health.met_table': MetTable;
  'finance.recent_categories': number;
  'calendar.default_reminders': readonly number[];
  'calendar.reminder_options': readonly number[];
}

export type StoredSettingKey = keyof StoredSettings;
export type TuningKey = keyof TuningConstants;
export type Defaults = StoredSettings & TuningConstants;

const stored: StoredSettings = {
  'ui.hidden_sections': [],
  'health.hidden_modules': [],
  'onboarding.done': false,
  'user.tz': '',
  'finance.main_currency': 'USD',
  'goals.view': 'columns',
  'goals.today_widget_limit': 5,
  'goals.last_review_month': '',
  'today.focus': { date: '', ids: [] },
  'calendar.view': 'week',
  'calendar.show_no_goal': true,
  'calendar.day_overload_hours': 8,
  'health.water_target_ml': 2000,
  'health.water_glass_ml': 250,
  'support.warning_ack': false,
  'support.emotions': [
    'радость',
    'спокойствие',
    'благодарность',
    'усталость',
    'тревога',
    'грусть',
    'злость',
    'раздражение',
    'одиночество',
    'вдохновение',
  ],
  'support.activity_tags': [
    'спорт',
    'сон 7+ ч',
    'прогулка',
    'встреча с друзьями',
    'работа над стартапом',
    'чтение',
    'алкоголь',
  ],
  'support.country': '',
  'support.crisis_cache': null,
  'bot.recent_enabled': true,
  'donation.dismissed': {},
  'donation.token': '',
  'account.first_login_at': '',
  'gcal.connected': false,
};

const tuning: TuningConstants = {
  'ui.theme': 'system',
  'updates.check_interval_hours': 6,
  'goals.smart_min_title_length': 15,
  'goals.smart_vague_words': [
    'больше',
    'лучше',
    'стать',
    'начать',
    'попробовать',
    'улучшить',
    'как-нибудь',
  ],
  'goals.window_month_days': 31,
  'goals.window_quarter_days': 92,
  'goals.window_year_days': 366,
  'goals.window_decade_min_years': 1,
  'goals.window_decade_max_years': 10,
  'goals.monthly_review_day': 1,
  'goals.monthly_new_limit': 5,
  'health.activity_factor': 1.2,
  'health.min_kcal_target': 1200,
  'health.step_factor_m': 0.415,
  'health.step_factor_f': 0.413,
  'health.walk_default_kmh': 5,
  'health.met_table': {
    run: [
      [8, 8.3],
      [9.7, 9.8],
      [11.3, 11],
      [12.9, 11.8],
      [14.5, 12.8],
      [16, 14.5],
    ],
    walk: [
      [3.2, 2.8],
      [4.8, 3.5],
      [5.6, 4.3],
      [6.4, 5],
    ],
    swim: {
      leisure: 6,
      freestyle_moderate: 8.3,
      freestyle_fast: 9.8,
      breaststroke: 5.3,
      backstroke: 4.8,
      butterfly: 13.8,
    },
  },
  'finance.recent_categories': 5,
  'calendar.default_reminders': [10],
  'calendar.reminder_options': [0, 10, 30, 60, 1440],
};

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object') {
    for (const v of Object.values(value)) deepFreeze(v);
    Object.freeze(value);
  }
  return value;
}

/** Every default, frozen: callers that want to change a list copy it first. */
export const defaults: Readonly<Defaults> = deepFreeze({ ...stored, ...tuning });

export const storedSettingKeys = Object.freeze(Object.keys(stored) as StoredSettingKey[]);
export const tuningKeys = Object.freeze(Object.keys(tuning) as TuningKey[]);

export function isStoredSettingKey(key: string): key is StoredSettingKey {
  return Object.hasOwn(stored, key);
}

export function isTuningKey(key: string): key is TuningKey {
  return Object.hasOwn(tuning, key);
}

/** Keys that never leave the device: they are skipped by device sync. */
export function isDeviceLocalSettingKey(key: string): boolean {
  return key.startsWith('gcal.') || key.startsWith('sync.');
}

/** A fresh, mutable copy of a stored setting's default. */
export function settingDefault<K extends StoredSettingKey>(key: K): StoredSettings[K] {
  return structuredClone(stored[key]);
}

/** A tuning constant; always the built-in value. */
export function tuningValue<K extends TuningKey>(key: K): TuningConstants[K] {
  return defaults[key];
}
