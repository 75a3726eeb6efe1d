// The interface's single service client and session store.

import { ApiClient, baseAddresses } from '../service/api-client';
import { buildConfig } from '../config';
import { hostServices } from '../data/host-services';
import { databaseLifecycle, db } from '../data/instances';
import { ShellRepository } from '../data/shell-repository';
import { SessionStore } from './session-store';

export const apiClient = new ApiClient({
  baseUrls: baseAddresses(buildConfig.apiBaseUrl ?? '', buildConfig.apiFallbackUrls ?? ''),
});

export const sessionStore = new SessionStore({
  api: apiClient,
  host: hostServices,
  vault: databaseLifecycle,
  googleClientId: buildConfig.googleClientId ?? '',
  googleClientSecret: buildConfig.googleClientSecret ?? '',
});

export const shellRepository = new ShellRepository(db);
