import { createHash, createPrivateKey, createPublicKey, sign, type KeyObject } from 'node:crypto';
import { ApiError, b64url, badRequest } from './http.js';
import { Status, authed, type Route } from './router.js';
import type { Service } from './service.js';
import { newId, type Donation, type User } from './state.js';

/**
 * Seed of the development supporter-token key. Development only: its public half is the dev
 * build profile's `donationPublicKey`; a release build verifies against the maker's real key.
 */
export const DEV_DONATION_SEED = 'a8b1ae6f762fa3c6b92c8f038fdeddab6a1e7865ee90be3d3146bf8fb6208808';

const PKCS8_ED25519_PREFIX = Buffer.from('302e020100300506032b657004220420', 'hex');

export function donationKey(seedHex: string = DEV_DONATION_SEED): {
  privateKey: KeyObject;
  publicKeyBase64: string;
} {
  const privateKey = createPrivateKey({
    key: Buffer.concat([PKCS8_ED25519_PREFIX, Buffer.from(seedHex, 'hex')]),
    format: 'der',
    type: 'pkcs8',
  });
  const spki = createPublicKey(privateKey).export({ format: 'der', type: 'spki' });
  return { privateKey, publicKeyBase64: spki.subarray(spki.length - 32).toString('base64') };
}

let cachedKey: KeyObject | null = null;

/** Base64url(payload JSON) "." Base64url(Ed25519 signature of that JSON text). */
export function supporterToken(user: User, now: Date): string {
  cachedKey ??= donationKey().privateKey;
  const text = JSON.stringify({
    supporter: true,
    sub: user.id,
    since: user.supporter_since,
    iat: Math.floor(now.getTime() / 1000),
  });
  return `${b64url(text)}.${b64url(sign(null, Buffer.from(text, 'utf8'), cachedKey))}`;
}

const METHODS = ['p2p_ru', 'p2p_by', 'usdt_tron', 'usdt_bsc', 'usdt_eth'] as const;
const USDT_TTL_MS = 60 * 60 * 1000;
const NETWORK: Record<string, string> = {
  usdt_tron: 'Tron',
  usdt_bsc: 'BNB Smart Chain',
  usdt_eth: 'Ethereum',
};

/** Transaction hashes the stand-in pretends to have found on-chain (set by a test control). */
export const foundTx = new WeakMap<Service, Set<string>>();

function fakeAddress(method: string, user: User): string {
  const h = createHash('sha512').update(`${method}:${user.id}`).digest('hex');
  if (method === 'usdt_tron') {
    const alphabet = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz';
    let s = 'T';
    for (let i = 0; s.length < 34; i++) s += alphabet[parseInt(h.slice(i * 2, i * 2 + 2), 16) % 58];
    return s;
  }
  return `0x${h.slice(0, 40)}`;
}

function pendingStatus(svc: Service, user: User): string | null {
  if (user.donations.some((d) => d.status === 'awaiting_owner')) return 'awaiting_owner';
  const now = svc.opts.now().getTime();
  const waitingUsdt = user.donations.some(
    (d) =>
      d.status === 'awaiting_payment' &&
      d.method.startsWith('usdt_') &&
      Date.parse(d.expires_at ?? '') > now,
  );
  return waitingUsdt ? 'awaiting_payment' : null;
}

function findDonation(user: User, id: string): Donation {
  const d = user.donations.find((x) => x.id === id);
  if (!d) throw new ApiError(404, 'not_found', 'Заявка не найдена');
  return d;
}

export function markPaid(svc: Service, id: string): void {
  for (const user of Object.values(svc.state.users)) {
    const d = user.donations.find((x) => x.id === id);
    if (!d) continue;
    d.status = 'paid';
    user.supporter_since ??= svc.nowIso();
    svc.changed();
    return;
  }
  throw new ApiError(404, 'not_found', 'Заявка не найдена');
}

export function donationRoutes(svc: Service): Route[] {
  return [
    authed('GET', /^\/me\/entitlements$/, (ctx) => {
      const supporter = ctx.user.supporter_since !== null;
      return {
        token: supporter ? supporterToken(ctx.user, svc.opts.now()) : null,
        supporter,
        supporter_since: ctx.user.supporter_since,
        pending: pendingStatus(svc, ctx.user),
      };
    }),

    authed('POST', /^\/donations$/, async (ctx) => {
      const body = await ctx.json();
      const method = body.method;
      if (typeof method !== 'string' || !(METHODS as readonly string[]).includes(method)) {
        throw badRequest('Неизвестный способ');
      }
      const d: Donation = {
        id: newId(),
        method,
        created_at: svc.nowIso(),
        status: 'awaiting_payment',
      };
      ctx.user.donations.push(d);
      svc.changed();
      if (method === 'p2p_ru' || method === 'p2p_by') {
        d.code = `OL${String(ctx.user.donations.length).padStart(2, '0')}${d.id.slice(0, 4).toUpperCase()}`;
        return {
          id: d.id,
          code: d.code,
          amount_text: method === 'p2p_ru' ? '1 000 ₽' : '35 BYN',
          requisites:
            method === 'p2p_ru'
              ? { title: 'Тестовый получатель', card: '2200 0000 0000 0004', bank: 'Тестовый банк' }
              : {
                  title: 'Тестовый получатель',
                  card: '4255 0000 0000 0004',
                  bank: 'Тестовый банк РБ',
                },
          status: d.status,
        };
      }
      d.expires_at = new Date(svc.opts.now().getTime() + USDT_TTL_MS).toISOString();
      return {
        id: d.id,
        network: NETWORK[method],
        address: fakeAddress(method, ctx.user),
        amount: 12,
        expires_at: d.expires_at,
        status: d.status,
      };
    }),

    authed('POST', /^\/donations\/([^/]+)\/sent$/, (ctx) => {
      const d = findDonation(ctx.user, ctx.params[0] ?? '');
      if (d.status === 'awaiting_payment') d.status = 'awaiting_owner';
      svc.changed();
      return new Status(204, undefined);
    }),

    authed('POST', /^\/donations\/([^/]+)\/tx$/, async (ctx) => {
      const d = findDonation(ctx.user, ctx.params[0] ?? '');
      const body = await ctx.json();
      const hash = body.tx_hash;
      if (typeof hash !== 'string' || !/^(0x)?[0-9a-fA-F]{64}$/.test(hash)) {
        throw badRequest('tx_hash — 64 шестнадцатеричные цифры');
      }
      if (!d.method.startsWith('usdt_')) throw badRequest('Хеш транзакции — только для USDT');
      const norm = hash.replace(/^0x/, '').toLowerCase();
      d.tx_hash = norm;
      if (foundTx.get(svc)?.has(norm)) {
        d.status = 'paid';
        ctx.user.supporter_since ??= svc.nowIso();
      } else if (d.status === 'awaiting_payment') {
        d.status = 'awaiting_owner';
      }
      svc.changed();
      return { status: d.status };
    }),
  ];
}
