// The bot link over one vault: every section's repository it reads and writes, built on the
// given database client (the interface's single one, or a test vault's).

import { isCurrency } from '@core/finance';
import type { DatabaseClient } from '../../data/database-client';
import { HostDeviceKeyStore } from '../../data/bot-device-key-store';
import { BotInboxStore } from '../../data/bot-inbox';
import { BotVaultReader, medicineDosesOf, type MedicineDoseReader } from '../../data/bot-readers';
import { MedicalRepository } from '../../data/health-medical-repository';
import { BusinessRepository } from '../../data/business-repository';
import { CalendarRepository } from '../../data/calendar-repository';
import { DiaryRepository } from '../../data/diary-repository';
import { RecurringRepository } from '../../data/finance-recurring-repository';
import { FinanceRepository } from '../../data/finance-repository';
import { GoalRepository } from '../../data/goals-repository';
import { HabitRepository } from '../../data/habits-repository';
import { HealthBotEntries } from '../../data/health-bot';
import { FoodRepository } from '../../data/health-food-repository';
import { HealthRepository } from '../../data/health-repository';
import { effectiveZone } from '../../data/runtime';
import type { SettingsRepository } from '../../data/settings-repository';
import { TaskRepository } from '../../data/tasks-repository';
import { BotLink, type BotApi, type BotSettings } from './bot-link';
import { DeviceKeys, type DeviceKeyStore } from './device-key';
import { RepositoryInboxTargets } from './inbox-targets';
import { recentFromVault } from './recent-entries';

export interface BotWiring {
  db: DatabaseClient;
  api: BotApi;
  settings: SettingsRepository;
  deviceId: () => string | null;
  vaultOpen: () => boolean;
  syncOn: () => Promise<boolean>;
  onApplied?: () => void;
  /** The medicines' dose reminders (default: the medical records' repository). */
  medicineDoses?: MedicineDoseReader;
  keyStore?: DeviceKeyStore;
  now?: () => number;
}

/** The settings the jobs read, from the settings table. */
export function storedBotSettings(settings: SettingsRepository): BotSettings {
  return {
    zone: async () => effectiveZone(await settings.get('user.tz')),
    mainCurrency: async () => {
      const c = await settings.get('finance.main_currency');
      return isCurrency(c) ? c : 'USD';
    },
    overloadHours: () => settings.get('calendar.day_overload_hours'),
    recentEnabled: () => settings.get('bot.recent_enabled'),
  };
}

export function createBotLink(w: BotWiring): BotLink {
  const db = w.db;
  const finance = new FinanceRepository(db);
  const health = new HealthRepository(db);
  const food = new FoodRepository(db);
  const tasks = new TaskRepository(db);
  const habits = new HabitRepository(db);
  const diary = new DiaryRepository(db);
  const reader = new BotVaultReader({
    calendar: new CalendarRepository(db),
    goals: new GoalRepository(db),
    habits,
    health,
    food,
    finance,
    recurring: new RecurringRepository(db, finance),
    business: new BusinessRepository(db),
    tasks,
    medicineDoses: w.medicineDoses ?? medicineDosesOf(new MedicalRepository(db)),
  });
  return new BotLink({
    api: w.api,
    keys: new DeviceKeys(w.keyStore ?? new HostDeviceKeyStore()),
    deviceId: w.deviceId,
    vaultOpen: w.vaultOpen,
    settings: storedBotSettings(w.settings),
    reader,
    targets: new RepositoryInboxTargets({
      diary,
      habits,
      tasks,
      entries: new HealthBotEntries(db, health, food, finance),
      batch: new BotInboxStore(db, { diary, tasks, habits, finance, health, food }),
    }),
    recent: recentFromVault(reader, w.now),
    foods: async () => (await food.ownFoods()).items,
    syncOn: w.syncOn,
    onApplied: w.onApplied,
    now: w.now,
  });
}
