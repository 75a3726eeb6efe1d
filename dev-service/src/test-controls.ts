import { ApiError, badRequest, isObject, optString, type Json } from './http.js';
import { route, type Route } from './router.js';
import type { NextAnswer, Service } from './service.js';
import { decideTelegramLogin } from './auth.js';
import { googleMemory, revokeGoogle, subForEmail } from './google-oauth.js';
import { confirmBotLink, sealToDevices } from './bot.js';
import { foundTx, markPaid } from './donations.js';
import { gcalAccount, gcalPutEvent, gcalAddCalendar } from './calendar.js';

/** The Google account a calendar control acts on: given, else the last one that authorised. */
function googleSub(svc: Service, b: Json): string {
  return optString(b, 'sub') ?? googleMemory(svc).lastSub ?? svc.findUser(b.user).google_sub ?? '';
}

function nextAnswer(body: Json, resultKey: 'result' | 'reply'): NextAnswer {
  if (typeof body.status === 'number') {
    return {
      kind: 'error',
      status: body.status,
      error: typeof body.error === 'string' ? body.error : 'ai_error',
      message: typeof body.message === 'string' ? body.message : 'Ошибка ассистента',
    };
  }
  if (resultKey === 'result') {
    if (!isObject(body.result)) throw badRequest('Нужен result (объект) или status');
    return { kind: 'result', value: body.result };
  }
  if (typeof body.reply !== 'string') throw badRequest('Нужен reply (текст) или status');
  return { kind: 'result', value: { reply: body.reply, crisis: body.crisis === true } };
}

/** Controls for tests and for a person driving `make run`; mounted only with --test. */
export function testRoutes(svc: Service): Route[] {
  return [
    route('POST', /^\/__test\/reset$/, () => {
      svc.store.reset();
      svc.expireAllAccess();
      svc.faults = [];
      svc.nextHelper = null;
      svc.nextChat = null;
      svc.releaseHanging();
      const mem = googleMemory(svc);
      mem.pending.clear();
      mem.codes.clear();
      mem.access.clear();
      mem.next = null;
      mem.lastSub = null;
      return undefined;
    }),

    route('POST', /^\/__test\/config$/, async (ctx) => {
      const b = await ctx.json();
      const num = (k: string) => {
        const v = b[k];
        if (v === undefined) return undefined;
        if (typeof v !== 'number' || !(v > 0)) throw badRequest(`${k} должно быть числом > 0`);
        return v;
      };
      const o = svc.opts;
      o.accessTtlSeconds = num('access_ttl_s') ?? o.accessTtlSeconds;
      o.telegramLoginTtlSeconds = num('telegram_ttl_s') ?? o.telegramLoginTtlSeconds;
      o.pullPageSize = num('pull_page_size') ?? o.pullPageSize;
      o.aiDailyLimit = num('ai_daily_limit') ?? o.aiDailyLimit;
      o.geoCountry = optString(b, 'geo_country', 2) ?? o.geoCountry;
      o.latestVersion = optString(b, 'latest_version', 40) ?? o.latestVersion;
      return undefined;
    }),

    route('POST', /^\/__test\/faults$/, async (ctx) => {
      const b = await ctx.json();
      const count = typeof b.count === 'number' ? b.count : 1;
      const mode = b.mode ?? 'fail';
      if (mode !== 'fail' && mode !== 'hang' && mode !== 'drop') {
        throw badRequest('mode: fail, hang или drop');
      }
      const status = typeof b.status === 'number' ? b.status : 503;
      const path = optString(b, 'path', 200) ?? null;
      for (let i = 0; i < count; i++) svc.faults.push({ mode, status, path });
      return undefined;
    }),

    route('POST', /^\/__test\/access\/expire$/, () => {
      svc.expireAllAccess();
      return undefined;
    }),

    route('POST', /^\/__test\/telegram\/(confirm|reject)$/, async (ctx) => {
      const b = await ctx.json();
      decideTelegramLogin(
        svc,
        { code: optString(b, 'confirm_code'), poll_token: optString(b, 'poll_token') },
        ctx.params[0] === 'confirm' ? 'confirm' : 'reject',
        { telegram_id: optString(b, 'telegram_id', 20), name: optString(b, 'name', 100) },
      );
      return undefined;
    }),

    route('POST', /^\/__test\/telegram\/link$/, async (ctx) => {
      const b = await ctx.json();
      const user = svc.findUser(b.user);
      const link = svc.state.bot_links.find((l) => l.user_id === user.id);
      if (!link) throw new ApiError(404, 'no_link', 'Нет запроса на подключение бота');
      confirmBotLink(svc, link.code, optString(b, 'telegram_id', 20));
      return undefined;
    }),

    route('POST', /^\/__test\/google\/next$/, async (ctx) => {
      const b = await ctx.json();
      const next: NonNullable<ReturnType<typeof googleMemory>['next']> = {};
      if (isObject(b.identity)) {
        const email = String(b.identity.email ?? 'dev@ombrelune.local');
        next.identity = {
          sub: typeof b.identity.sub === 'string' ? b.identity.sub : subForEmail(email),
          email,
          name: String(b.identity.name ?? email),
        };
      }
      if (typeof b.error === 'string') next.error = b.error;
      if (Array.isArray(b.scopes)) next.scopes = b.scopes.map(String);
      googleMemory(svc).next = next;
      return undefined;
    }),

    route('POST', /^\/__test\/google\/revoke$/, async (ctx) => {
      const b = await ctx.json();
      const sub = optString(b, 'sub') ?? svc.findUser(b.user).google_sub;
      if (!sub) throw badRequest('Нужен sub');
      return { revoked: revokeGoogle(svc, sub) };
    }),

    route('POST', /^\/__test\/google\/expire-access$/, () => {
      googleMemory(svc).access.clear();
      return undefined;
    }),

    route('POST', /^\/__test\/inbox$/, async (ctx) => {
      const b = await ctx.json();
      const user = svc.findUser(b.user);
      const type = optString(b, 'type', 20) ?? 'entry';
      if (!isObject(b.payload)) throw badRequest('Нужен payload (объект)');
      const item = await sealToDevices(svc, user, type, b.payload, optString(b, 'device_id'));
      return { id: item.id, devices: Object.keys(item.copies) };
    }),

    route('GET', /^\/__test\/pushed$/, (ctx) => {
      const user = svc.findUser(ctx.url.searchParams.get('user'));
      return {
        ...user.pushed,
        prefs: user.prefs,
        devices: Object.values(user.devices),
        bot_linked: user.bot_linked,
      };
    }),

    route('GET', /^\/__test\/user$/, (ctx) => {
      const u = svc.findUser(ctx.url.searchParams.get('user'));
      return {
        id: u.id,
        account_key: u.account_key ?? null,
        google_sub: u.google_sub ?? null,
        email: u.email ?? null,
        name: u.name,
        telegram_id: u.telegram_id ?? null,
        bot_linked: u.bot_linked,
        devices: Object.values(u.devices),
        feedback: u.feedback,
        donations: u.donations,
        supporter_since: u.supporter_since,
        sync: { key: u.sync.key, items: u.sync.items.length, next_seq: u.sync.next_seq },
        inbox: u.inbox.map((i) => ({ id: i.id, type: i.type, devices: Object.keys(i.copies) })),
      };
    }),

    route('POST', /^\/__test\/ai\/next$/, async (ctx) => {
      const b = await ctx.json();
      if (b.target === 'chat') svc.nextChat = nextAnswer(b, 'reply');
      else svc.nextHelper = nextAnswer(b, 'result');
      return undefined;
    }),

    route('POST', /^\/__test\/donations\/([^/]+)\/paid$/, (ctx) => {
      markPaid(svc, ctx.params[0] ?? '');
      return undefined;
    }),

    route('POST', /^\/__test\/donations\/tx-found$/, async (ctx) => {
      const b = await ctx.json();
      const hash = String(b.tx_hash ?? '')
        .replace(/^0x/, '')
        .toLowerCase();
      let set = foundTx.get(svc);
      if (!set) foundTx.set(svc, (set = new Set()));
      set.add(hash);
      return undefined;
    }),

    route('GET', /^\/__test\/google\/calendar$/, (ctx) => {
      const sub = ctx.url.searchParams.get('sub') ?? googleSub(svc, {});
      return gcalAccount(svc, sub);
    }),

    route('POST', /^\/__test\/google\/calendars$/, async (ctx) => {
      const b = await ctx.json();
      return gcalAddCalendar(svc, googleSub(svc, b), b);
    }),

    route('POST', /^\/__test\/google\/events$/, async (ctx) => {
      const b = await ctx.json();
      const sub = googleSub(svc, b);
      return gcalPutEvent(svc, sub, b);
    }),

    route('POST', /^\/__test\/google\/expire-sync-tokens$/, async (ctx) => {
      const b = await ctx.json();
      const acc = gcalAccount(svc, googleSub(svc, b));
      acc.tokens_valid_from++;
      svc.changed();
      return undefined;
    }),
  ];
}
