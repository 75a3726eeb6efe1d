import { createServer, type ServerResponse } from 'node:http';
import type { Socket } from 'node:net';
import { ApiError, sendEmpty, sendJson } from './http.js';
import { SENT, Status, type Out, type Route } from './router.js';
import {
  Service,
  makeCtx,
  readAppVersion,
  readDevConfig,
  type AuthedCtx,
  type ServiceOptions,
} from './service.js';
import { authRoutes } from './auth.js';
import { googleRoutes } from './google-oauth.js';
import { syncRoutes } from './sync.js';
import { botRoutes } from './bot.js';
import { assistantRoutes } from './assistant.js';
import { legalRoutes } from './legal.js';
import { referenceRoutes } from './reference.js';
import { testRoutes } from './test-controls.js';
import { calendarRoutes } from './calendar.js';
import { updateRoutes } from './updates.js';

/** The origin the app's window serves its interface from. */
export const APP_ORIGIN = 'app://main';

export interface StartOptions extends Partial<ServiceOptions> {
  port?: number;
}

export interface RunningServer {
  url: string;
  service: Service;
  close(): Promise<void>;
}

/** The request target as a URL, or undefined when it is not one (`//`, `http://[::1`, bad port). */
function requestUrl(target: string | undefined, base: string): URL | undefined {
  try {
    return new URL(target ?? '/', base);
  } catch {
    return undefined;
  }
}

function decodeParams(raw: readonly string[]): string[] {
  try {
    return raw.map((p) => decodeURIComponent(p));
  } catch {
    throw new ApiError(400, 'bad_request', 'Неверный адрес запроса');
  }
}

function reply(res: ServerResponse, out: Out): void {
  if (out === SENT) return;
  if (out === undefined) return sendEmpty(res);
  if (out instanceof Status) {
    if (out.body === undefined) return sendEmpty(res, out.status);
    return sendJson(res, out.status, out.body);
  }
  sendJson(res, 200, out);
}

/** Starts the stand-in on 127.0.0.1 (never any other interface). */
export async function startServer(options: StartOptions = {}): Promise<RunningServer> {
  const cfg = readDevConfig();
  const opts: ServiceOptions = {
    test: false,
    dataDir: null,
    accessTtlSeconds: 900,
    telegramLoginTtlSeconds: 600,
    pullPageSize: 100,
    aiDailyLimit: 200,
    googleClientId: cfg.googleClientId ?? 'ombrelune-dev-client.apps.local',
    googleClientSecret: cfg.googleClientSecret ?? '',
    geoCountry: 'RU',
    latestVersion: readAppVersion(),
    now: () => new Date(),
    log: () => {},
    ...options,
  };
  const svc = new Service(opts);
  const routes: Route[] = [
    ...authRoutes(svc),
    ...googleRoutes(svc),
    ...syncRoutes(svc),
    ...botRoutes(svc),
    ...assistantRoutes(svc),
    ...updateRoutes(svc),
    ...referenceRoutes(svc),
    ...legalRoutes(),
    ...calendarRoutes(svc),
    ...(opts.test ? testRoutes(svc) : []),
  ];
  const hanging = new Set<ServerResponse>();

  const server = createServer((req, res) => {
    const url = requestUrl(req.url, svc.baseUrl);
    if (!url) {
      sendJson(res, 400, { error: 'bad_request', message: 'Неверный адрес запроса' });
      return;
    }
    const path = url.pathname;
    const isControl = path.startsWith('/__test/');
    opts.log(`${req.method} ${path}`);

    // The interface runs on the app:// origin of the window; only that origin may call across.
    if (req.headers.origin === APP_ORIGIN) {
      res.setHeader('access-control-allow-origin', APP_ORIGIN);
      res.setHeader('vary', 'origin');
    }
    if (req.method === 'OPTIONS') {
      res.writeHead(204, {
        'access-control-allow-methods': 'GET, POST, PUT, PATCH, DELETE',
        'access-control-allow-headers': 'authorization, content-type',
        'access-control-max-age': '600',
      });
      res.end();
      return;
    }

    if (!isControl) {
      const i = svc.faults.findIndex((f) => f.path === null || path.startsWith(f.path));
      const fault = i >= 0 ? svc.faults.splice(i, 1)[0] : undefined;
      if (fault?.mode === 'drop') {
        req.socket.destroy();
        return;
      }
      if (fault?.mode === 'hang') {
        hanging.add(res);
        res.on('close', () => hanging.delete(res));
        return;
      }
      if (fault?.mode === 'fail') {
        sendJson(res, fault.status, { error: 'injected', message: 'Сбой сервера (тест)' });
        return;
      }
    }

    const methodRoutes = routes.filter((r) => r.path.test(path));
    const found = methodRoutes.find((r) => r.method === req.method);
    void (async () => {
      try {
        if (!found) {
          if (methodRoutes.length > 0) throw new ApiError(405, 'method', 'Метод не поддерживается');
          throw new ApiError(404, 'not_found', 'Не найдено');
        }
        const ctx = makeCtx(req, res, url) as AuthedCtx;
        if (found.auth) Object.assign(ctx, svc.authenticate(req));
        ctx.params = decodeParams((found.path.exec(path) ?? []).slice(1));
        reply(res, await found.handle(ctx));
      } catch (e) {
        if (res.headersSent) {
          res.destroy();
          return;
        }
        if (e instanceof ApiError) {
          sendJson(res, e.status, { error: e.code, message: e.message, ...e.extra });
        } else {
          opts.log(`error: ${e instanceof Error ? (e.stack ?? e.message) : String(e)}`);
          sendJson(res, 500, { error: 'internal', message: 'Внутренняя ошибка сервера' });
        }
      }
    })();
  });

  const sockets = new Set<Socket>();
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });

  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port ?? 8787, '127.0.0.1', () => resolve());
  });
  const addr = server.address();
  const port = typeof addr === 'object' && addr ? addr.port : 0;
  svc.baseUrl = `http://127.0.0.1:${port}`;
  svc.releaseHanging = () => {
    for (const r of hanging) r.destroy();
    hanging.clear();
  };

  return {
    url: svc.baseUrl,
    service: svc,
    close: async () => {
      svc.releaseHanging();
      svc.store.flush();
      await new Promise<void>((resolve) => {
        server.close(() => resolve());
        for (const s of sockets) s.destroy();
      });
    },
  };
}
