import { createHash } from 'node:crypto';
import sodium from 'libsodium-wrappers';
import {
  ApiError,
  badRequest,
  decodeBase64,
  isHhMm,
  isIsoDate,
  isObject,
  reqArray,
  sendHtml,
  type Json,
} from './http.js';
import { SENT, authed, route, type Route } from './router.js';
import { randomToken, type Service } from './service.js';
import { newId, type InboxItem, type NotificationPrefs, type User } from './state.js';
import { donePage, errorPage, telegramLinkPage } from './pages.js';
import { donationRoutes } from './donations.js';

const CURRENCIES = ['RUB', 'BYN', 'EUR', 'USD', 'PLN', 'USDT'];
const LINK_TTL_MS = 10 * 60 * 1000;
const KEEP_SNAPSHOTS = 14;
const MAX_INBOX_REPLY = 200;

function isTimeZone(tz: string): boolean {
  try {
    new Intl.DateTimeFormat('en', { timeZone: tz });
    return true;
  } catch {
    return false;
  }
}

const prefsReply = (p: NotificationPrefs) => ({ ...p });

/** Seals a payload to the registered key of each device (or of one device) of the account. */
export async function sealToDevices(
  svc: Service,
  user: User,
  type: string,
  payload: Json,
  onlyDevice?: string,
): Promise<InboxItem> {
  await sodium.ready;
  const text = JSON.stringify(payload);
  const copies: Record<string, string> = {};
  for (const d of Object.values(user.devices)) {
    if (!d.public_key || (onlyDevice && d.id !== onlyDevice)) continue;
    const sealed = sodium.crypto_box_seal(text, Buffer.from(d.public_key, 'base64'));
    copies[d.id] = Buffer.from(sealed).toString('base64');
  }
  if (Object.keys(copies).length === 0) {
    throw new ApiError(409, 'no_device_key', 'Ни одно устройство не зарегистрировало ключ');
  }
  const item: InboxItem = { id: newId(), type, created_at: svc.nowIso(), copies };
  user.inbox.push(item);
  svc.changed();
  return item;
}

/** A Telegram id for an account that links the bot without having signed in by Telegram. */
function derivedTelegramId(user: User): string {
  const h = createHash('sha256').update(user.id).digest();
  return `2${h.readUInt32BE(0).toString().padStart(10, '0')}`;
}

/** Completes a bot link: the person pressed "Start" in the bot. */
export function confirmBotLink(svc: Service, code: string, telegramId?: string): User {
  const link = svc.state.bot_links.find((l) => l.code === code);
  if (!link || Date.parse(link.expires_at) <= svc.opts.now().getTime()) {
    throw new ApiError(404, 'expired', 'Ссылка устарела — получите новую.');
  }
  const user = svc.state.users[link.user_id];
  if (!user) throw new ApiError(404, 'expired', 'Ссылка устарела — получите новую.');
  const id = telegramId?.trim() || user.telegram_id || derivedTelegramId(user);
  if (!/^\d{1,15}$/.test(id)) throw badRequest('Telegram id — только цифры');
  const other = Object.values(svc.state.users).find((u) => u.telegram_id === id && u !== user);
  if (other)
    throw new ApiError(409, 'telegram_taken', 'Этот Telegram уже связан с другим аккаунтом');
  user.telegram_id = id;
  user.bot_linked = true;
  svc.state.bot_links = svc.state.bot_links.filter((l) => l !== link);
  svc.changed();
  return user;
}

export function botRoutes(svc: Service): Route[] {
  return [
    authed('PUT', /^\/devices\/key$/, async (ctx) => {
      const body = await ctx.json();
      const key = decodeBase64(body.public_key);
      if (!key || key.length !== 32) throw badRequest('public_key — 32 байта в Base64');
      const device = ctx.user.devices[ctx.deviceId];
      if (device) device.public_key = key.toString('base64');
      svc.changed();
      return undefined;
    }),

    authed('GET', /^\/me\/notifications$/, (ctx) => prefsReply(ctx.user.prefs)),

    authed('PATCH', /^\/me\/notifications$/, async (ctx) => {
      const body = await ctx.json();
      const next = { ...ctx.user.prefs };
      for (const k of ['planTime', 'summaryTime', 'quietFrom', 'quietTo'] as const) {
        if (body[k] === undefined) continue;
        if (!isHhMm(body[k])) throw badRequest(`${k} — время ЧЧ:ММ`);
        next[k] = body[k];
      }
      if (body.textMode !== undefined) {
        if (body.textMode !== 'full' && body.textMode !== 'hidden') {
          throw badRequest('textMode — full или hidden');
        }
        next.textMode = body.textMode;
      }
      if (body.tz !== undefined) {
        if (typeof body.tz !== 'string' || !isTimeZone(body.tz)) throw badRequest('Неизвестный tz');
        next.tz = body.tz;
      }
      if (body.mainCurrency !== undefined) {
        if (typeof body.mainCurrency !== 'string' || !CURRENCIES.includes(body.mainCurrency)) {
          throw badRequest('Неизвестная валюта');
        }
        next.mainCurrency = body.mainCurrency;
      }
      ctx.user.prefs = next;
      svc.changed();
      return prefsReply(next);
    }),

    authed('PUT', /^\/schedule$/, async (ctx) => {
      const body = await ctx.json();
      const items = reqArray(body, 'items');
      for (const it of items) {
        if (
          !isObject(it) ||
          typeof it.ref !== 'string' ||
          !/^[0-9a-f]{32}$/.test(it.ref) ||
          typeof it.start !== 'string' ||
          !Array.isArray(it.remind_at)
        ) {
          throw badRequest('Элемент расписания: ref (32 hex), start, remind_at');
        }
      }
      ctx.user.pushed.schedule = { tz: body.tz ?? null, generated_at: body.generated_at, items };
      svc.changed();
      return undefined;
    }),

    authed('PUT', /^\/snapshot\/([^/]+)$/, async (ctx) => {
      const date = ctx.params[0];
      if (!isIsoDate(date)) throw badRequest('Дата снимка — ГГГГ-ММ-ДД');
      const body = await ctx.json();
      const snaps = ctx.user.pushed.snapshots;
      snaps[date] = body;
      // Only recent days matter to the bot; old snapshots are dropped.
      for (const d of Object.keys(snaps).sort().slice(0, -KEEP_SNAPSHOTS)) delete snaps[d];
      svc.changed();
      return undefined;
    }),

    authed('PUT', /^\/recent$/, async (ctx) => {
      const body = await ctx.json();
      if (typeof body.enabled !== 'boolean') throw badRequest('enabled — логическое');
      ctx.user.pushed.recent = body.enabled
        ? {
            enabled: true,
            main_currency: body.main_currency ?? null,
            dates: reqArray(body, 'dates'),
            entries: reqArray(body, 'entries'),
            applied_refs: reqArray(body, 'applied_refs'),
          }
        : { enabled: false, main_currency: null, dates: [], entries: [], applied_refs: [] };
      svc.changed();
      return undefined;
    }),

    authed('PUT', /^\/foods$/, async (ctx) => {
      const body = await ctx.json();
      const items = reqArray(body, 'items');
      if (!items.every((i) => isObject(i) && typeof i.name === 'string')) {
        throw badRequest('Элемент списка блюд: name, kcal_100, portion_g');
      }
      ctx.user.pushed.foods = { items };
      svc.changed();
      return undefined;
    }),

    authed('GET', /^\/inbox$/, (ctx) => ({
      items: ctx.user.inbox
        .filter((i) => ctx.deviceId in i.copies)
        .slice(0, MAX_INBOX_REPLY)
        .map((i) => ({ id: i.id, type: i.type, sealed: i.copies[ctx.deviceId] })),
    })),

    authed('POST', /^\/inbox\/ack$/, async (ctx) => {
      const body = await ctx.json();
      const ids = reqArray(body, 'ids');
      if (!ids.every((i) => typeof i === 'string')) throw badRequest('ids — список строк');
      const scope = body.scope;
      if (scope !== 'all' && scope !== 'device') throw badRequest('scope — all или device');
      const set = new Set(ids as string[]);
      const user = ctx.user;
      if (scope === 'all') {
        user.inbox = user.inbox.filter((i) => !set.has(i.id));
      } else {
        for (const i of user.inbox) if (set.has(i.id)) delete i.copies[ctx.deviceId];
        user.inbox = user.inbox.filter((i) => Object.keys(i.copies).length > 0);
      }
      svc.changed();
      return undefined;
    }),

    authed('GET', /^\/telegram\/status$/, (ctx) => ({ linked: ctx.user.bot_linked })),

    authed('POST', /^\/telegram\/link$/, (ctx) => {
      const code = randomToken().slice(0, 16);
      svc.state.bot_links = svc.state.bot_links.filter((l) => l.user_id !== ctx.user.id);
      svc.state.bot_links.push({
        code,
        user_id: ctx.user.id,
        expires_at: new Date(svc.opts.now().getTime() + LINK_TTL_MS).toISOString(),
      });
      svc.changed();
      return { url: `${svc.baseUrl}/tg/link?code=${code}` };
    }),

    authed('DELETE', /^\/telegram\/link$/, (ctx) => {
      // The bot stops writing; signing in with Telegram keeps working.
      ctx.user.bot_linked = false;
      svc.changed();
      return undefined;
    }),

    route('GET', /^\/tg\/link$/, (ctx) => {
      const code = ctx.url.searchParams.get('code') ?? '';
      const link = svc.state.bot_links.find((l) => l.code === code);
      const user = link ? svc.state.users[link.user_id] : undefined;
      if (!link || !user || Date.parse(link.expires_at) <= svc.opts.now().getTime()) {
        sendHtml(ctx.res, 404, errorPage('Ссылка устарела', 'Получите новую ссылку в приложении.'));
      } else {
        sendHtml(ctx.res, 200, telegramLinkPage(code, user.telegram_id ?? derivedTelegramId(user)));
      }
      return SENT;
    }),

    route('POST', /^\/tg\/link$/, async (ctx) => {
      const f = await ctx.form();
      try {
        confirmBotLink(svc, f.code ?? '', f.telegram_id);
      } catch (e) {
        sendHtml(ctx.res, 400, errorPage('Не получилось', e instanceof ApiError ? e.message : ''));
        return SENT;
      }
      sendHtml(ctx.res, 200, donePage('Бот подключён', 'Можно вернуться в приложение.'));
      return SENT;
    }),

    ...donationRoutes(svc),
  ];
}
