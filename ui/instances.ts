// The single instances the whole interface shares; they hold no connection state.

import { DatabaseClient, DatabaseLifecycle } from './database-client';
import { createQueryClient } from './query';
import { SettingsRepository } from './settings-repository';

export const db = new DatabaseClient();
export const databaseLifecycle = new DatabaseLifecycle();
export const settingsRepository = new SettingsRepository(db);
export const queryClient = createQueryClient();
