// The voluntary donation: when the banner may show, the closing record, the method offered first,
// the supporter token's shape, the transaction hash and how often a pending donation is asked.

import { countryFromZone } from '../diary/crisis';

export type DonationMethod = 'p2p_ru' | 'p2p_by' | 'usdt_tron' | 'usdt_bsc' | 'usdt_eth';
export type Pending = 'awaiting_payment' | 'awaiting_owner' | null;

/** The banner shows at most this often a day once closed. */
export const MAX_CLOSINGS_A_DAY = 2;
/** No banner this soon after the first start after sign-in. */
export const FIRST_LOGIN_QUIET_MS = 10 * 60_000;
/** The second showing of a run comes after this much active time. */
export const SECOND_SHOW_ACTIVE_MS = 15 * 60_000;
/** The banner is evaluated this often. */
export const BANNER_TICK_MS = 30_000;

export interface BannerInput {
  supporter: boolean;
  pending: Pending;
  /** `donation.dismissed`: closings by local date (only the last date is kept). */
  dismissed: Readonly<Record<string, number>>;
  today: string;
  /** `account.first_login_at`, ISO; empty when not set yet. */
  firstLoginAt: string;
  now: number;
  /** Active (window visible) time of this run so far. */
  activeMs: number;
  /** How often the banner was shown in this run. */
  shown: number;
}

/**
 * Whether the banner is to be shown now: never to a supporter, while the owner checks a
 * donation, after two closings today, or within ten minutes of the first start; otherwise at once
 * the first time in a run, and once more after 15 minutes of active time.
 */
export function bannerDue(input: BannerInput): boolean {
  if (input.supporter || input.pending === 'awaiting_owner') return false;
  if ((input.dismissed[input.today] ?? 0) >= MAX_CLOSINGS_A_DAY) return false;
  const first = Date.parse(input.firstLoginAt);
  if (!Number.isFinite(first) || input.now - first < FIRST_LOGIN_QUIET_MS) return false;
  if (input.shown === 0) return true;
  return input.shown === 1 && input.activeMs >= SECOND_SHOW_ACTIVE_MS;
}

/** The record stored on closing: today's date only, with one closing more. */
export function dismissRecord(
  previous: Readonly<Record<string, number>>,
  today: string,
): Record<string, number> {
  return { [today]: (previous[today] ?? 0) + 1 };
}

/** The method offered first, from the country guessed from the time zone. */
export function preselectedMethod(zone: string | null | undefined): DonationMethod {
  switch (countryFromZone(zone)) {
    case 'BY':
      return 'p2p_by';
    case 'RU':
    case 'PL':
      return 'p2p_ru';
    default:
      return 'usdt_tron';
  }
}

/** A transaction hash: 64 hexadecimal digits, optionally after "0x". */
export function isTxHash(text: string): boolean {
  return /^(0x)?[0-9a-fA-F]{64}$/.test(text.trim());
}

/** How long to wait before asking about a pending donation again. */
export function pendingPollDelay(sincePendingMs: number): number {
  return sincePendingMs < 15 * 60_000 ? 5_000 : 5 * 60_000;
}

function fromBase64Url(text: string): Uint8Array | null {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const b64 = text.replace(/-/g, '+').replace(/_/g, '/');
  const bin = atob(b64 + '='.repeat((4 - (b64.length % 4)) % 4));
  return Uint8Array.from(bin, (c) => c.charCodeAt(0));
}

export interface TokenParts {
  /** The payload's exact bytes, which the signature covers. */
  payload: Uint8Array;
  signature: Uint8Array;
}

/**
 * The signed payload and its signature, or null for anything not shaped as a supporter token
 * (two Base64url parts, a 64-byte signature, a JSON payload with `supporter` true).
 */
export function supporterTokenParts(token: string): TokenParts | null {
  const parts = token.split('.');
  if (parts.length !== 2) return null;
  const payload = fromBase64Url(parts[0]!);
  const signature = fromBase64Url(parts[1]!);
  if (!payload || !signature || signature.length !== 64) return null;
  try {
    const body = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(payload)) as unknown;
    if (
      typeof body !== 'object' ||
      body === null ||
      (body as { supporter?: unknown }).supporter !== true
    )
      return null;
  } catch {
    return null;
  }
  return { payload, signature };
}
