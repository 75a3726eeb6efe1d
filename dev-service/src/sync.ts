import { ApiError, badRequest, decodeBase64, reqString } from './http.js';
import { authed, type Route } from './router.js';
import type { Service } from './service.js';
import type { User } from './state.js';

const MAX_PUSH_ITEMS = 20;
// Keeps one pull reply to a bounded size even when blobs are large.
const MAX_PULL_BYTES = 8 * 1024 * 1024;

const notEnabled = () =>
  new ApiError(404, 'sync_off', 'Синхронизация для этого аккаунта не включена');

function currentKey(user: User) {
  if (!user.sync.key) throw notEnabled();
  return user.sync.key;
}

export function syncRoutes(svc: Service): Route[] {
  return [
    authed('GET', /^\/sync\/key$/, (ctx) => {
      const key = ctx.user.sync.key;
      return key ? { exists: true, ...key } : { exists: false };
    }),

    authed('PUT', /^\/sync\/key$/, async (ctx) => {
      const body = await ctx.json();
      const wrapped = reqString(body, 'wrapped', 1000);
      const salt = reqString(body, 'salt', 1000);
      const keyId = reqString(body, 'key_id', 100);
      const iterations = body.iterations;
      if (decodeBase64(wrapped) === undefined || decodeBase64(salt) === undefined) {
        throw badRequest('wrapped и salt должны быть в Base64');
      }
      if (typeof iterations !== 'number' || !Number.isInteger(iterations) || iterations < 1) {
        throw badRequest('iterations должно быть целым числом');
      }
      const sync = ctx.user.sync;
      if (body.rewrap === true) {
        // Only the password changes: the key itself (and so its id) must stay the same.
        const key = currentKey(ctx.user);
        if (key.key_id !== keyId) {
          throw new ApiError(
            409,
            'key_mismatch',
            'Ключ синхронизации сменился на другом устройстве',
          );
        }
      } else if (sync.key && sync.key.key_id !== keyId) {
        // A new key makes the stored blobs unreadable; they go with the old key.
        sync.items = [];
      }
      sync.key = { wrapped, salt, iterations, key_id: keyId };
      svc.changed();
      return undefined;
    }),

    authed('DELETE', /^\/sync$/, (ctx) => {
      ctx.user.sync.key = null;
      ctx.user.sync.items = [];
      svc.changed();
      return undefined;
    }),

    authed('POST', /^\/sync\/push$/, async (ctx) => {
      const body = await ctx.json();
      const deviceId = reqString(body, 'device_id', 100);
      const keyId = reqString(body, 'key_id', 100);
      const items = body.items;
      const key = currentKey(ctx.user);
      if (key.key_id !== keyId) {
        throw new ApiError(409, 'key_mismatch', 'Ключ синхронизации сменился на другом устройстве');
      }
      if (!Array.isArray(items)) throw badRequest('Поле items должно быть списком');
      if (items.length > MAX_PUSH_ITEMS) {
        throw badRequest(`Не больше ${MAX_PUSH_ITEMS} блоков за один запрос`);
      }
      if (!items.every((b) => typeof b === 'string' && b !== '' && decodeBase64(b))) {
        throw badRequest('Каждый блок должен быть текстом Base64');
      }
      const sync = ctx.user.sync;
      for (const blob of items as string[]) {
        sync.items.push({ seq: sync.next_seq++, device_id: deviceId, blob });
      }
      svc.changed();
      return { last_seq: sync.next_seq - 1 };
    }),

    authed('GET', /^\/sync\/pull$/, (ctx) => {
      const raw = ctx.url.searchParams.get('after') ?? '0';
      if (!/^\d{1,15}$/.test(raw)) throw badRequest('after должно быть неотрицательным числом');
      const after = Number(raw);
      const items = currentKey(ctx.user) && ctx.user.sync.items;
      // Items are kept in push order, so sequence numbers ascend.
      let start = items.findIndex((i) => i.seq > after);
      if (start < 0) start = items.length;
      const page = [];
      let bytes = 0;
      for (let i = start; i < items.length && page.length < svc.opts.pullPageSize; i++) {
        const it = items[i]!;
        if (page.length > 0 && bytes + it.blob.length > MAX_PULL_BYTES) break;
        bytes += it.blob.length;
        page.push({ seq: it.seq, device_id: it.device_id, blob: it.blob });
      }
      const last = page.length > 0 ? page[page.length - 1]!.seq : after;
      return { items: page, last_seq: last, more: start + page.length < items.length };
    }),
  ];
}
