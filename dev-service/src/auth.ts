import { randomInt } from 'node:crypto';
import { ApiError, badRequest, isObject, reqString, sendHtml, type Json } from './http.js';
import { SENT, Status, authed, route, type Route } from './router.js';
import { randomToken, type Service } from './service.js';
import { defaultPrefs, newId, tokenHash, type Device, type User } from './state.js';
import { verifyIdToken } from './google-oauth.js';
import { donePage, errorPage, telegramConfirmPage } from './pages.js';

export const DEV_TELEGRAM = { id: '100000001', name: 'Dev User' };

const TELEGRAM_ID_RE = /^\d{1,15}$/;

function readDevice(body: Json): { platform: string; app_version: string } {
  const d = body.device;
  if (!isObject(d) || typeof d.platform !== 'string' || typeof d.app_version !== 'string') {
    throw badRequest('Поле device должно содержать platform и app_version');
  }
  return { platform: d.platform.slice(0, 20), app_version: d.app_version.slice(0, 40) };
}

const hasConsent = (body: Json): boolean =>
  isObject(body.consent) && body.consent.age18 === true && body.consent.terms === true;

export function createUser(svc: Service, fields: Partial<User> & { name: string }): User {
  const user: User = {
    id: newId(),
    bot_linked: false,
    created_at: svc.nowIso(),
    devices: {},
    prefs: defaultPrefs(),
    sync: { key: null, items: [], next_seq: 1 },
    inbox: [],
    pushed: { schedule: null, snapshots: {}, recent: null, foods: null },
    feedback: [],
    donations: [],
    supporter_since: null,
    ai: { day: '', count: 0 },
    ...fields,
  };
  svc.state.users[user.id] = user;
  return user;
}

function issueRefresh(svc: Service, user: User, deviceId: string): string {
  const token = `rt.${randomToken()}`;
  svc.state.refresh[tokenHash(token)] = {
    user_id: user.id,
    device_id: deviceId,
    used: false,
    created_at: svc.nowIso(),
  };
  return token;
}

/** Registers a new installation and answers with the sign-in reply. */
function signIn(
  svc: Service,
  user: User,
  device: { platform: string; app_version: string },
  isNew?: boolean,
): Json {
  const dev: Device = { id: newId(), ...device, created_at: svc.nowIso() };
  user.devices[dev.id] = dev;
  svc.state.last_user_id = user.id;
  const reply: Json = {
    access: svc.issueAccess(user.id, dev.id),
    refresh: issueRefresh(svc, user, dev.id),
    device_id: dev.id,
    user: {
      ...(user.account_key ? { account_key: user.account_key } : {}),
      google_sub: user.google_sub ?? null,
      email: user.email ?? null,
      name: user.name,
    },
  };
  if (isNew !== undefined) reply.is_new = isNew;
  svc.changed();
  return reply;
}

/** Forgets an installation: its tokens, its inbox copies. */
export function dropDevice(svc: Service, user: User, deviceId: string): void {
  delete user.devices[deviceId];
  for (const [k, r] of Object.entries(svc.state.refresh)) {
    if (r.device_id === deviceId) delete svc.state.refresh[k];
  }
  svc.dropAccessFor((r) => r.device_id === deviceId);
  for (const item of user.inbox) delete item.copies[deviceId];
  user.inbox = user.inbox.filter((i) => Object.keys(i.copies).length > 0);
  svc.changed();
}

export function deleteUser(svc: Service, user: User): void {
  for (const [k, r] of Object.entries(svc.state.refresh)) {
    if (r.user_id === user.id) delete svc.state.refresh[k];
  }
  svc.dropAccessFor((r) => r.user_id === user.id);
  svc.state.bot_links = svc.state.bot_links.filter((l) => l.user_id !== user.id);
  delete svc.state.users[user.id];
  if (svc.state.last_user_id === user.id) svc.state.last_user_id = null;
  svc.changed();
}

const consentRequired = () =>
  new ApiError(
    403,
    'consent_required',
    'Это первый вход: отметьте обе галочки и нажмите «Войти» ещё раз.',
  );

/** Confirms or declines a pending Telegram login (the bot's part). */
export function decideTelegramLogin(
  svc: Service,
  find: { code?: string; poll_token?: string },
  decision: 'confirm' | 'reject',
  who: { telegram_id?: string; name?: string } = {},
): void {
  const now = svc.opts.now().getTime();
  const pending = svc.state.telegram_logins.filter(
    (l) => l.status === 'pending' && Date.parse(l.expires_at) > now,
  );
  const login = find.code
    ? pending.find((l) => l.confirm_code === find.code)
    : find.poll_token
      ? pending.find((l) => l.poll_token_hash === tokenHash(find.poll_token ?? ''))
      : pending[pending.length - 1];
  if (!login) throw new ApiError(404, 'not_found', 'Нет ожидающего входа с этим кодом');
  const telegramId = who.telegram_id?.trim() || DEV_TELEGRAM.id;
  if (!TELEGRAM_ID_RE.test(telegramId)) throw badRequest('Telegram id — только цифры');
  login.status = decision === 'confirm' ? 'confirmed' : 'rejected';
  login.telegram_id = telegramId;
  login.name = who.name?.trim().slice(0, 100) || DEV_TELEGRAM.name;
  svc.changed();
}

export function authRoutes(svc: Service): Route[] {
  const pruneLogins = () => {
    // Finished or long-expired logins are of no further use.
    const cutoff = svc.opts.now().getTime() - 24 * 3600 * 1000;
    svc.state.telegram_logins = svc.state.telegram_logins.filter(
      (l) => l.status !== 'done' && Date.parse(l.expires_at) > cutoff,
    );
  };

  return [
    route('POST', /^\/auth\/google$/, async (ctx) => {
      const body = await ctx.json();
      const id = verifyIdToken(svc, body.id_token);
      const device = readDevice(body);
      let user = Object.values(svc.state.users).find((u) => u.google_sub === id.sub);
      if (!user) {
        if (!hasConsent(body)) throw consentRequired();
        user = createUser(svc, { google_sub: id.sub, email: id.email, name: id.name });
      }
      return signIn(svc, user, device);
    }),

    route('POST', /^\/auth\/telegram\/start$/, async (ctx) => {
      const body = await ctx.json();
      const device = readDevice(body);
      pruneLogins();
      const taken = new Set(svc.state.telegram_logins.map((l) => l.confirm_code));
      let code: string;
      do code = String(randomInt(100000, 1000000));
      while (taken.has(code));
      const pollToken = randomToken();
      const expiresAt = new Date(
        svc.opts.now().getTime() + svc.opts.telegramLoginTtlSeconds * 1000,
      ).toISOString();
      svc.state.telegram_logins.push({
        poll_token_hash: tokenHash(pollToken),
        confirm_code: code,
        expires_at: expiresAt,
        device,
        consent: hasConsent(body),
        status: 'pending',
      });
      svc.changed();
      return {
        start_url: `${svc.baseUrl}/tg/confirm?code=${code}`,
        confirm_code: code,
        poll_token: pollToken,
        expires_at: expiresAt,
      };
    }),

    route('POST', /^\/auth\/telegram\/poll$/, async (ctx) => {
      const body = await ctx.json();
      const hash = tokenHash(reqString(body, 'poll_token', 200));
      const login = svc.state.telegram_logins.find((l) => l.poll_token_hash === hash);
      if (!login) throw new ApiError(404, 'not_found', 'Вход не найден');
      const expired = () =>
        new ApiError(
          410,
          'expired',
          'Время на подтверждение вышло (10 минут). Попробуйте ещё раз.',
        );
      if (login.status === 'done') throw expired();
      if (login.status === 'rejected') {
        login.status = 'done';
        svc.changed();
        throw new ApiError(403, 'rejected', 'Вход отклонён в Telegram.');
      }
      if (login.status === 'pending') {
        if (Date.parse(login.expires_at) <= svc.opts.now().getTime()) throw expired();
        return { status: 'pending' };
      }
      login.status = 'done';
      svc.changed();
      let user = Object.values(svc.state.users).find((u) => u.telegram_id === login.telegram_id);
      const isNew = !user;
      if (!user) {
        if (!login.consent) throw consentRequired();
        user = createUser(svc, {
          account_key: `tg-${login.telegram_id}`,
          telegram_id: login.telegram_id,
          name: login.name ?? DEV_TELEGRAM.name,
          bot_linked: true,
        });
      }
      return signIn(svc, user, login.device, isNew);
    }),

    route('GET', /^\/tg\/confirm$/, (ctx) => {
      const code = ctx.url.searchParams.get('code') ?? '';
      const login = svc.state.telegram_logins.find(
        (l) => l.confirm_code === code && l.status === 'pending',
      );
      if (!login || Date.parse(login.expires_at) <= svc.opts.now().getTime()) {
        sendHtml(ctx.res, 404, errorPage('Ссылка устарела', 'Начните вход заново в приложении.'));
      } else {
        sendHtml(ctx.res, 200, telegramConfirmPage(code, DEV_TELEGRAM.id, DEV_TELEGRAM.name));
      }
      return SENT;
    }),

    route('POST', /^\/tg\/confirm$/, async (ctx) => {
      const f = await ctx.form();
      const decision = f.decision === 'confirm' ? 'confirm' : 'reject';
      try {
        decideTelegramLogin(svc, { code: f.code ?? '' }, decision, f);
      } catch (e) {
        const msg = e instanceof ApiError ? e.message : 'Ошибка';
        sendHtml(ctx.res, 400, errorPage('Не получилось', msg));
        return SENT;
      }
      sendHtml(
        ctx.res,
        200,
        decision === 'confirm'
          ? donePage('Вход подтверждён', 'Можно вернуться в приложение.')
          : donePage('Вход отклонён', 'Можно закрыть эту страницу.'),
      );
      return SENT;
    }),

    route('POST', /^\/auth\/refresh$/, async (ctx) => {
      const body = await ctx.json();
      const token = typeof body.refresh === 'string' ? body.refresh : '';
      const key = tokenHash(token);
      const rec = svc.state.refresh[key];
      const user = rec ? svc.state.users[rec.user_id] : undefined;
      if (!rec || !user || !user.devices[rec.device_id]) {
        throw new ApiError(401, 'invalid_refresh', 'Сессия истекла — войдите снова');
      }
      // Rotation: the presented token is spent; presenting it again is the same as an unknown one.
      delete svc.state.refresh[key];
      svc.changed();
      return {
        access: svc.issueAccess(user.id, rec.device_id),
        refresh: issueRefresh(svc, user, rec.device_id),
      };
    }),

    route('POST', /^\/auth\/logout$/, async (ctx) => {
      const body = await ctx.json();
      const rec =
        typeof body.refresh === 'string' ? svc.state.refresh[tokenHash(body.refresh)] : undefined;
      const user = rec ? svc.state.users[rec.user_id] : undefined;
      if (rec && user) dropDevice(svc, user, rec.device_id);
      return undefined;
    }),

    authed('POST', /^\/auth\/google\/link$/, async (ctx) => {
      const body = await ctx.json();
      const id = verifyIdToken(svc, body.id_token);
      const other = Object.values(svc.state.users).find(
        (u) => u.google_sub === id.sub && u.id !== ctx.user.id,
      );
      if (other) {
        throw new ApiError(
          409,
          'google_taken',
          'Этот аккаунт Google уже привязан к другому аккаунту Ombrelune',
        );
      }
      ctx.user.google_sub = id.sub;
      ctx.user.email = id.email;
      svc.changed();
      return undefined;
    }),

    authed('GET', /^\/me$/, (ctx) => ({
      has_telegram: Boolean(ctx.user.telegram_id),
      has_google: Boolean(ctx.user.google_sub),
      email: ctx.user.email ?? null,
      name: ctx.user.name,
      ...(ctx.user.account_key ? { account_key: ctx.user.account_key } : {}),
      google_sub: ctx.user.google_sub ?? null,
    })),

    authed('DELETE', /^\/me$/, (ctx) => {
      deleteUser(svc, ctx.user);
      return undefined;
    }),

    authed('POST', /^\/feedback$/, async (ctx) => {
      const body = await ctx.json();
      const text = typeof body.text === 'string' ? body.text.trim() : '';
      if (text.length < 3) throw badRequest('Сообщение слишком короткое');
      if (text.length > 5000) throw badRequest('Сообщение слишком длинное');
      ctx.user.feedback.push({ text, at: svc.nowIso() });
      svc.changed();
      return new Status(204, undefined);
    }),
  ];
}
