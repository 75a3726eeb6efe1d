import type { IncomingMessage, ServerResponse } from 'node:http';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { ApiError, readBody, parseJsonObject, parseForm, type Json } from './http.js';
import { Store, tokenHash, type User } from './state.js';

export interface ServiceOptions {
  test: boolean;
  dataDir: string | null;
  /** Lifetime of service access tokens; short so the 401 → refresh → retry path is real. */
  accessTtlSeconds: number;
  /** Time a Telegram login waits for confirmation. */
  telegramLoginTtlSeconds: number;
  /** Largest number of items in one page of GET /sync/pull. */
  pullPageSize: number;
  /** Assistant requests per account and UTC day. */
  aiDailyLimit: number;
  googleClientId: string;
  googleClientSecret: string;
  geoCountry: string;
  /** Version announced by the update feed. */
  latestVersion: string;
  now: () => Date;
  log: (line: string) => void;
}

export interface Ctx {
  req: IncomingMessage;
  res: ServerResponse;
  url: URL;
  params: string[];
  json(): Promise<Json>;
  form(): Promise<Record<string, string>>;
}

export interface AuthedCtx extends Ctx {
  user: User;
  deviceId: string;
}

interface AccessRecord {
  user_id: string;
  device_id: string;
  expires: number;
}

export interface Fault {
  mode: 'fail' | 'hang' | 'drop';
  status: number;
  path: string | null;
}

export type NextAnswer =
  | { kind: 'result'; value: Json }
  | { kind: 'error'; status: number; error: string; message: string };

const REPO_ROOT = fileURLToPath(new URL('../../', import.meta.url));

/** Reads the development build configuration shared with the program. */
export function readDevConfig(): Record<string, string> {
  try {
    return JSON.parse(readFileSync(`${REPO_ROOT}config/dev.json`, 'utf8')) as Record<
      string,
      string
    >;
  } catch {
    return {};
  }
}

/** The program's own version: the update feed announces it unless told otherwise. */
export function readAppVersion(): string {
  try {
    const pkg = JSON.parse(readFileSync(`${REPO_ROOT}package.json`, 'utf8')) as {
      version?: string;
    };
    return pkg.version ?? '0.0.0';
  } catch {
    return '0.0.0';
  }
}

/** Everything the handlers share: options, the persisted store and the in-memory parts. */
export class Service {
  readonly store: Store;
  baseUrl = '';
  private access = new Map<string, AccessRecord>();
  faults: Fault[] = [];
  nextHelper: NextAnswer | null = null;
  nextChat: NextAnswer | null = null;
  /** Ends the requests held open by a 'hang' fault. */
  releaseHanging: () => void = () => {};

  constructor(readonly opts: ServiceOptions) {
    this.store = new Store(opts.dataDir);
  }

  get state() {
    return this.store.state;
  }

  nowIso(): string {
    return this.opts.now().toISOString();
  }

  issueAccess(userId: string, deviceId: string): string {
    const token = `at.${randomToken()}`;
    this.access.set(tokenHash(token), {
      user_id: userId,
      device_id: deviceId,
      expires: this.opts.now().getTime() + this.opts.accessTtlSeconds * 1000,
    });
    return token;
  }

  dropAccessFor(pred: (r: AccessRecord) => boolean): void {
    for (const [k, r] of this.access) if (pred(r)) this.access.delete(k);
  }

  expireAllAccess(): void {
    this.access.clear();
  }

  /** The user and device behind the bearer token, or a 401. */
  authenticate(req: IncomingMessage): { user: User; deviceId: string } {
    const header = req.headers.authorization ?? '';
    const m = /^Bearer (\S+)$/.exec(header);
    const rec = m?.[1] ? this.access.get(tokenHash(m[1])) : undefined;
    if (!rec || rec.expires <= this.opts.now().getTime()) {
      throw new ApiError(401, 'unauthorized', 'Требуется вход');
    }
    const user = this.state.users[rec.user_id];
    if (!user || !user.devices[rec.device_id]) {
      throw new ApiError(401, 'unauthorized', 'Требуется вход');
    }
    return { user, deviceId: rec.device_id };
  }

  /** Finds a user for a test control: by id, account key, Google subject, e-mail or Telegram id. */
  findUser(selector: unknown): User {
    const users = Object.values(this.state.users);
    let user: User | undefined;
    if (typeof selector === 'string' && selector !== '') {
      user = users.find(
        (u) =>
          u.id === selector ||
          u.account_key === selector ||
          u.google_sub === selector ||
          u.email === selector ||
          u.telegram_id === selector,
      );
    } else if (this.state.last_user_id) {
      user = this.state.users[this.state.last_user_id];
    }
    if (!user) throw new ApiError(404, 'no_user', 'Пользователь не найден');
    return user;
  }

  changed(): void {
    this.store.changed();
  }
}

export function randomToken(): string {
  return Buffer.from(crypto.getRandomValues(new Uint8Array(32))).toString('base64url');
}

export function makeCtx(req: IncomingMessage, res: ServerResponse, url: URL): Ctx {
  let raw: Promise<Buffer> | null = null;
  const body = () => (raw ??= readBody(req));
  return {
    req,
    res,
    url,
    params: [],
    json: async () => parseJsonObject(await body()),
    form: async () => parseForm(await body()),
  };
}
