import { describe, expect, it } from 'vitest';
import {
  bannerDue,
  dismissRecord,
  isTxHash,
  pendingPollDelay,
  preselectedMethod,
  supporterTokenParts,
  type BannerInput,
} from './index';

const NOW = Date.parse('2026-03-10T12:00:00Z');
const base: BannerInput = {
  supporter: false,
  pending: null,
  dismissed: {},
  today: '2026-03-10',
  firstLoginAt: '2026-03-01T09:00:00Z',
  now: NOW,
  activeMs: 0,
  shown: 0,
};

describe('bannerDue', () => {
  it.each<[string, Partial<BannerInput>, boolean]>([
    ['first time in a run: at once', {}, true],
    ['to a supporter: never', { supporter: true }, false],
    ['while the owner checks a donation: never', { pending: 'awaiting_owner' }, false],
    ['while a transfer is awaited on the chain: still', { pending: 'awaiting_payment' }, true],
    ['closed once today: again', { dismissed: { '2026-03-10': 1 } }, true],
    ['closed twice today: not today', { dismissed: { '2026-03-10': 2 } }, false],
    ['closed twice yesterday: today again', { dismissed: { '2026-03-09': 2 } }, true],
    [
      '9 minutes after the first start: not yet',
      { firstLoginAt: new Date(NOW - 9 * 60_000).toISOString() },
      false,
    ],
    [
      '10 minutes after the first start: shown',
      { firstLoginAt: new Date(NOW - 10 * 60_000).toISOString() },
      true,
    ],
    ['no first start recorded yet: not yet', { firstLoginAt: '' }, false],
    ['second time before 15 active minutes: not yet', { shown: 1, activeMs: 14 * 60_000 }, false],
    ['second time after 15 active minutes: shown', { shown: 1, activeMs: 15 * 60_000 }, true],
    ['a third time in a run: never', { shown: 2, activeMs: 10 * 3_600_000 }, false],
  ])('%s', (_, patch, due) => {
    expect(bannerDue({ ...base, ...patch })).toBe(due);
  });
});

describe('dismissRecord', () => {
  it.each([
    [{}, { '2026-03-10': 1 }],
    [{ '2026-03-10': 1 }, { '2026-03-10': 2 }],
    [{ '2026-03-09': 2 }, { '2026-03-10': 1 }],
  ])('%j → %j', (previous, next) => {
    expect(dismissRecord(previous, '2026-03-10')).toEqual(next);
  });
});

describe('preselectedMethod', () => {
  it.each([
    ['Europe/Moscow', 'p2p_ru'],
    ['Asia/Novosibirsk', 'p2p_ru'],
    ['Europe/Minsk', 'p2p_by'],
    ['Europe/Warsaw', 'p2p_ru'],
    ['Europe/Berlin', 'usdt_tron'],
    ['America/New_York', 'usdt_tron'],
    [null, 'usdt_tron'],
  ])('%s → %s', (zone, method) => {
    expect(preselectedMethod(zone)).toBe(method);
  });
});

describe('isTxHash', () => {
  const hex = 'ab'.repeat(32);
  it.each([
    [hex, true],
    [`0x${hex}`, true],
    [` ${hex.toUpperCase()} `, true],
    [hex.slice(2), false],
    [`${hex}00`, false],
    [`0x${hex.slice(1)}g`, false],
    ['', false],
  ])('%j → %s', (text, ok) => {
    expect(isTxHash(text)).toBe(ok);
  });
});

describe('pendingPollDelay', () => {
  it.each([
    [0, 5_000],
    [14 * 60_000, 5_000],
    [15 * 60_000, 300_000],
    [3_600_000, 300_000],
  ])('%i ms pending → every %i ms', (since, delay) => {
    expect(pendingPollDelay(since)).toBe(delay);
  });
});

describe('supporterTokenParts', () => {
  const b64url = (s: string | Uint8Array) =>
    Buffer.from(s).toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  const sig = b64url(new Uint8Array(64).fill(7));
  it.each([
    ['a supporter payload', `${b64url('{"supporter":true,"sub":"u1"}')}.${sig}`, true],
    ['supporter false', `${b64url('{"supporter":false}')}.${sig}`, false],
    ['not JSON', `${b64url('hello')}.${sig}`, false],
    ['a short signature', `${b64url('{"supporter":true}')}.${b64url('short')}`, false],
    ['three parts', `${b64url('{"supporter":true}')}.${sig}.x`, false],
    ['standard Base64 characters', `${b64url('{"supporter":true}')}+/.${sig}`, false],
    ['empty', '', false],
  ])('%s', (_, token, ok) => {
    const parts = supporterTokenParts(token);
    expect(parts !== null).toBe(ok);
    if (parts) expect(parts.signature).toHaveLength(64);
  });
});
