// The interface's single instances, built once here and shared by the shell and the sections:
// the database client and lifecycle, the repositories, the query cache, the service client, the
// session store and device sync.

import { buildConfig } from './config';
import { BusinessRepository } from './data/business-repository';
import { CalendarRepository } from './data/calendar-repository';
import { DatabaseClient, DatabaseLifecycle } from './data/database-client';
import { setErrorLocalizer } from './data/errors';
import { StatementImport } from './data/finance-import';
import { RecurringRepository } from './data/finance-recurring-repository';
import { FinanceRepository } from './data/finance-repository';
import { GoalMetricReader } from './data/goal-metrics';
import { GoalRepository } from './data/goals-repository';
import { HabitRepository } from './data/habits-repository';
import { DiaryRepository } from './data/diary-repository';
import { JournalRepository } from './data/journals-repository';
import { SupportChatRepository } from './data/chats-repository';
import { FoodRepository } from './data/health-food-repository';
import { HealthRepository } from './data/health-repository';
import { HealthFilesRepository } from './data/health-files-repository';
import { MedicalRepository } from './data/health-medical-repository';
import { hostServices } from './data/host-services';
import { createQueryClient, invalidate } from './data/query';
import { SettingsRepository } from './data/settings-repository';
import { TaskRepository } from './data/tasks-repository';
import { settingsHooks } from './data/settings-hooks';
import { ShellRepository } from './data/shell-repository';
import { HostSyncKeyStore } from './data/sync-key-store';
import { effectiveZone } from './data/runtime';
import { StatsRepository } from './data/stats-repository';
import { WeeklyReviewRepository } from './data/weekly-repository';
import { WRITE_JOB_DELAYS, writeTriggers } from './data/write-triggers';
import { localizeError } from './i18n/error-texts';
import { ApiClient, baseAddresses } from './service/api-client';
import { AssistantClient } from './service/assistant-client';
import { CrisisClient } from './service/crisis-client';
import { GcalService, hostGrant } from './service/gcal';
import { DeviceSync } from './service/sync/device-sync';
import { createBotLink } from './service/bot/bot-wiring';
import { TelegramLink } from './service/bot/telegram-link';
import { SupporterStore } from './service/donation/supporter-store';
import { SessionStore } from './shell/session-store';

setErrorLocalizer(localizeError);

export const db = new DatabaseClient();
export const databaseLifecycle = new DatabaseLifecycle();
export const queryClient = createQueryClient();

export const settingsRepository = new SettingsRepository(db);
export const goalMetrics = new GoalMetricReader(db);
export const goalRepository = new GoalRepository(db, { metrics: goalMetrics });
export const taskRepository = new TaskRepository(db);
export const habitRepository = new HabitRepository(db);
export const healthRepository = new HealthRepository(db);
export const foodRepository = new FoodRepository(db);
export const medicalRepository = new MedicalRepository(db);
export const healthFilesRepository = new HealthFilesRepository(db);
export const financeRepository = new FinanceRepository(db);
export const recurringRepository = new RecurringRepository(db, financeRepository);
export const statementImport = new StatementImport(db, financeRepository, recurringRepository);
export const calendarRepository = new CalendarRepository(db);
export const businessRepository = new BusinessRepository(db);
export const weeklyReviewRepository = new WeeklyReviewRepository(db, {
  calendar: calendarRepository,
  finance: financeRepository,
  settings: settingsRepository,
});
export const statsRepository = new StatsRepository(db, {
  calendar: calendarRepository,
  finance: financeRepository,
  settings: settingsRepository,
});
export const shellRepository = new ShellRepository(db, () => writeTriggers.notifyWrite());

export const { useSetting, useSetSetting, useEffectiveTimeZone } =
  settingsHooks(settingsRepository);

export const apiClient = new ApiClient({
  baseUrls: baseAddresses(buildConfig.apiBaseUrl ?? '', buildConfig.apiFallbackUrls ?? ''),
});

export const diaryRepository = new DiaryRepository(db);
export const journalRepository = new JournalRepository(db);
export const supportChatRepository = new SupportChatRepository(db);
export const assistantClient = new AssistantClient(apiClient, {
  signedIn: () => sessionStore.getState().session !== null,
});
export const crisisClient = new CrisisClient(apiClient, settingsRepository);

export const sessionStore = new SessionStore({
  api: apiClient,
  host: hostServices,
  vault: databaseLifecycle,
  googleClientId: buildConfig.googleClientId ?? '',
  googleClientSecret: buildConfig.googleClientSecret ?? '',
  // One account's cached reads must never reach the screens of the next.
  onAccountChange: () => queryClient.clear(),
});

export const deviceSync = new DeviceSync({
  db,
  api: apiClient,
  keys: new HostSyncKeyStore(),
  googleSub: () => sessionStore.getState().session?.google_sub ?? null,
  onApplied: () => void queryClient.invalidateQueries(),
});

/** The messenger bot link: pushes and the inbox; run by the account section while linked. */
export const botLink = createBotLink({
  db,
  api: apiClient,
  settings: settingsRepository,
  deviceId: () => sessionStore.getState().session?.device_id ?? null,
  vaultOpen: () => sessionStore.getState().status === 'ready',
  syncOn: () => deviceSync.keyExists(),
  onApplied: () => void queryClient.invalidateQueries(),
});

export const telegramLink = new TelegramLink({
  api: apiClient,
  openUrl: (url) => hostServices.openUrl(url),
});

export const supporterStore = new SupporterStore({
  api: apiClient,
  tokens: {
    get: () => settingsRepository.get('donation.token'),
    set: (token) => settingsRepository.set('donation.token', token),
  },
  publicKey: buildConfig.donationPublicKey ?? '',
});

/** Device sync's schedule, started once the vault is open: at start, every 60 s, on window focus
 * and 3 s after the last write; the returned function stops it at sign-out. */
export function startDeviceSync(): () => void {
  return deviceSync.start({
    onWrite: (run) => writeTriggers.register('deviceSync', WRITE_JOB_DELAYS.deviceSync, run),
    onFocus: (run) => {
      window.addEventListener('focus', run);
      return () => window.removeEventListener('focus', run);
    },
  });
}

/** Two-way Google Calendar sync of the signed-in account; its grant lives in the host. */
export const gcalService = new GcalService({
  db,
  grant: hostGrant({
    host: hostServices,
    googleSub: () => sessionStore.getState().session?.google_sub ?? null,
    clientId: buildConfig.googleClientId ?? '',
    clientSecret: buildConfig.googleClientSecret ?? '',
  }),
  settings: {
    get: async (key) => (await settingsRepository.get(key)) === true,
    set: (key, value) => settingsRepository.set(key, value),
  },
  apiBaseUrl: buildConfig.googleCalendarApiBase ?? '',
  zone: async () => effectiveZone(await settingsRepository.get('user.tz')),
  invalidate: (domain) => void invalidate(queryClient, domain),
});

/** Google Calendar sync's schedule, started once the vault is open: at start, every 5 minutes,
 * on window focus and 5 s after the last write; the returned function stops it at sign-out. */
export function startGcalSync(): () => void {
  return gcalService.start({
    onWrite: (run) => writeTriggers.register('gcalSync', WRITE_JOB_DELAYS.gcalSync, run),
    onFocus: (run) => {
      window.addEventListener('focus', run);
      return () => window.removeEventListener('focus', run);
    },
  });
}
