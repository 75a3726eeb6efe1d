import { randomBytes, randomUUID, createHash } from 'node:crypto';
import { mkdirSync, readFileSync, renameSync, writeFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';

export interface Device {
  id: string;
  platform: string;
  app_version: string;
  created_at: string;
  /** X25519 public key (Base64) registered for the bot inbox. */
  public_key?: string;
}

export interface NotificationPrefs {
  planTime: string;
  summaryTime: string;
  quietFrom: string;
  quietTo: string;
  textMode: 'full' | 'hidden';
  tz: string | null;
  mainCurrency: string | null;
}

export interface SyncKey {
  wrapped: string;
  salt: string;
  iterations: number;
  key_id: string;
}

export interface SyncItem {
  seq: number;
  device_id: string;
  blob: string;
}

export interface InboxItem {
  id: string;
  type: string;
  created_at: string;
  /** One sealed copy per device that had a key when the bot received the entry. */
  copies: Record<string, string>;
}

export interface Donation {
  id: string;
  method: string;
  created_at: string;
  status: 'awaiting_payment' | 'awaiting_owner' | 'paid';
  code?: string;
  tx_hash?: string;
  expires_at?: string;
}

export interface Pushed {
  schedule: unknown;
  snapshots: Record<string, unknown>;
  recent: unknown;
  foods: unknown;
}

export interface User {
  id: string;
  /** Present for accounts created through Telegram: they have no Google subject to key them by. */
  account_key?: string;
  google_sub?: string;
  email?: string;
  name: string;
  telegram_id?: string;
  /** The bot delivers to the Telegram chat (login by Telegram does not depend on it). */
  bot_linked: boolean;
  created_at: string;
  devices: Record<string, Device>;
  prefs: NotificationPrefs;
  sync: { key: SyncKey | null; items: SyncItem[]; next_seq: number };
  inbox: InboxItem[];
  pushed: Pushed;
  feedback: { text: string; at: string }[];
  donations: Donation[];
  supporter_since: string | null;
  ai: { day: string; count: number };
}

export interface RefreshRecord {
  user_id: string;
  device_id: string;
  used: boolean;
  created_at: string;
}

export interface TelegramLogin {
  poll_token_hash: string;
  confirm_code: string;
  expires_at: string;
  device: { platform: string; app_version: string };
  consent: boolean;
  status: 'pending' | 'confirmed' | 'rejected' | 'done';
  telegram_id?: string;
  name?: string;
}

export interface BotLinkRequest {
  code: string;
  user_id: string;
  expires_at: string;
}

export interface GoogleIdentity {
  sub: string;
  email: string;
  name: string;
}

export interface GoogleGrant {
  sub: string;
  scope: string;
  client_id: string;
  revoked: boolean;
}

export interface GcalCalendar {
  id: string;
  summary: string;
  summaryOverride?: string;
  backgroundColor: string;
  accessRole: 'owner' | 'writer' | 'reader';
  primary: boolean;
  deleted: boolean;
}

export type GcalEvent = Record<string, unknown> & { id: string; seq: number; status: string };

export interface GcalAccount {
  calendars: GcalCalendar[];
  events: Record<string, GcalEvent[]>;
  next_seq: number;
  /** Epoch of sync tokens: tokens of an earlier epoch are answered with 410. */
  tokens_valid_from: number;
}

export interface State {
  version: 1;
  /** Secret for the fake Google's ID tokens, drawn per data folder. */
  id_token_secret: string;
  users: Record<string, User>;
  refresh: Record<string, RefreshRecord>;
  telegram_logins: TelegramLogin[];
  bot_links: BotLinkRequest[];
  google_identities: Record<string, GoogleIdentity>;
  google_grants: Record<string, GoogleGrant>;
  gcal: Record<string, GcalAccount>;
  last_user_id: string | null;
}

export const tokenHash = (token: string): string =>
  createHash('sha256').update(token).digest('hex');

export const newToken = (bytes = 32): string => randomBytes(bytes).toString('base64url');

export const newId = (): string => randomUUID();

export function emptyState(): State {
  return {
    version: 1,
    id_token_secret: newToken(),
    users: {},
    refresh: {},
    telegram_logins: [],
    bot_links: [],
    google_identities: {},
    google_grants: {},
    gcal: {},
    last_user_id: null,
  };
}

export const defaultPrefs = (): NotificationPrefs => ({
  planTime: '08:00',
  summaryTime: '21:00',
  quietFrom: '23:00',
  quietTo: '07:00',
  textMode: 'full',
  tz: null,
  mainCurrency: null,
});

/**
 * Holds the state in memory and writes it to `<dataDir>/state.json` shortly after each change
 * (temporary file + rename, so a crash never leaves half a file). Without a data folder it only
 * lives in memory.
 */
export class Store {
  state: State;
  private timer: NodeJS.Timeout | null = null;
  private readonly file: string | null;

  constructor(dataDir: string | null) {
    this.file = dataDir ? join(dataDir, 'state.json') : null;
    if (dataDir) mkdirSync(dataDir, { recursive: true });
    this.state = this.load();
  }

  private load(): State {
    if (!this.file || !existsSync(this.file)) return emptyState();
    try {
      const parsed = JSON.parse(readFileSync(this.file, 'utf8')) as Partial<State>;
      if (parsed.version !== 1) return emptyState();
      return { ...emptyState(), ...parsed } as State;
    } catch {
      // A damaged state file must not stop the stand-in; start empty and overwrite it later.
      return emptyState();
    }
  }

  changed(): void {
    if (!this.file || this.timer) return;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.flush();
    }, 100);
  }

  flush(): void {
    if (this.timer) {
      clearTimeout(this.timer);
      this.timer = null;
    }
    if (!this.file) return;
    const tmp = `${this.file}.tmp`;
    writeFileSync(tmp, JSON.stringify(this.state), { mode: 0o600 });
    renameSync(tmp, this.file);
  }

  reset(): void {
    this.state = emptyState();
    this.changed();
  }
}
