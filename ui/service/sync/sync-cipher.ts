// End-to-end encryption of sync batches and the password wrap of the sync key, on WebCrypto.

const IV_BYTES = 12;
const KEY_BYTES = 32;
const SALT_BYTES = 16;
export const WRAP_ITERATIONS = 600_000;

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8', { fatal: true });

const BASE64_CODES = Uint8Array.from(
  'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/',
  (c) => c.charCodeAt(0),
);
const PAD = 0x3d;
const ascii = new TextDecoder();

/**
 * Standard Base64 with padding. Written as ASCII bytes and decoded once: a binary string for
 * btoa, built from a batch of a few hundred rows, took longer than sealing the batch.
 */
export function bytesToBase64(bytes: Uint8Array): string {
  const out = new Uint8Array(Math.ceil(bytes.length / 3) * 4);
  const whole = bytes.length - (bytes.length % 3);
  let o = 0;
  for (let i = 0; i < whole; i += 3) {
    const v = (bytes[i]! << 16) | (bytes[i + 1]! << 8) | bytes[i + 2]!;
    out[o++] = BASE64_CODES[v >>> 18]!;
    out[o++] = BASE64_CODES[(v >>> 12) & 63]!;
    out[o++] = BASE64_CODES[(v >>> 6) & 63]!;
    out[o++] = BASE64_CODES[v & 63]!;
  }
  if (whole < bytes.length) {
    const two = whole + 1 < bytes.length;
    const v = (bytes[whole]! << 16) | (two ? bytes[whole + 1]! << 8 : 0);
    out[o++] = BASE64_CODES[v >>> 18]!;
    out[o++] = BASE64_CODES[(v >>> 12) & 63]!;
    out[o++] = two ? BASE64_CODES[(v >>> 6) & 63]! : PAD;
    out[o] = PAD;
  }
  return ascii.decode(out);
}

export function base64ToBytes(text: string): Uint8Array<ArrayBuffer> {
  const raw = atob(text);
  const out = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i += 1) out[i] = raw.charCodeAt(i);
  return out;
}

function randomBytes(n: number): Uint8Array<ArrayBuffer> {
  return crypto.getRandomValues(new Uint8Array(n));
}

/** The locally kept key: Base64 of 32 random bytes and its public id. */
export interface SyncKeyRecord {
  key: string;
  keyId: string;
}

/** The key as the service stores it, wrapped under the sync password. */
export interface WrappedKey {
  wrapped: string;
  salt: string;
  iterations: number;
  key_id: string;
}

export class WrongPasswordError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'WrongPasswordError';
  }
}

/** A fresh key and its id: "k-" and 9 random bytes in Base64 with "+", "/", "=" made "x". */
export function newSyncKey(): SyncKeyRecord {
  return {
    key: bytesToBase64(randomBytes(KEY_BYTES)),
    keyId: `k-${bytesToBase64(randomBytes(9)).replace(/[+/=]/g, 'x')}`,
  };
}

/** Reads a stored key record; null when it is absent or not one. */
export function parseKeyRecord(text: string | null): SyncKeyRecord | null {
  if (!text) return null;
  try {
    const v = JSON.parse(text) as Partial<SyncKeyRecord>;
    if (typeof v.key !== 'string' || typeof v.keyId !== 'string') return null;
    if (base64ToBytes(v.key).length !== KEY_BYTES) return null;
    return { key: v.key, keyId: v.keyId };
  } catch {
    return null;
  }
}

async function passwordKey(password: string, salt: Uint8Array<ArrayBuffer>, iterations: number) {
  const material = await crypto.subtle.importKey('raw', encoder.encode(password), 'PBKDF2', false, [
    'deriveKey',
  ]);
  return crypto.subtle.deriveKey(
    { name: 'PBKDF2', hash: 'SHA-256', salt, iterations },
    material,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

function concat(a: Uint8Array, b: Uint8Array): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(a.length + b.length);
  out.set(a);
  out.set(b, a.length);
  return out;
}

/** Wraps the key under the password with a new salt. */
export async function wrapKey(
  record: SyncKeyRecord,
  password: string,
  iterations = WRAP_ITERATIONS,
): Promise<WrappedKey> {
  const salt = randomBytes(SALT_BYTES);
  const iv = randomBytes(IV_BYTES);
  const wrapping = await passwordKey(password, salt, iterations);
  const sealed = await crypto.subtle.encrypt(
    { name: 'AES-GCM', iv },
    wrapping,
    base64ToBytes(record.key),
  );
  return {
    wrapped: bytesToBase64(concat(iv, new Uint8Array(sealed))),
    salt: bytesToBase64(salt),
    iterations,
    key_id: record.keyId,
  };
}

/** The key inside a wrapped record; a failed decryption is a wrong password. */
export async function unwrapKey(
  wrapped: WrappedKey,
  password: string,
  wrongPasswordText: string,
): Promise<SyncKeyRecord> {
  let raw: ArrayBuffer;
  try {
    const bytes = base64ToBytes(wrapped.wrapped);
    const wrapping = await passwordKey(password, base64ToBytes(wrapped.salt), wrapped.iterations);
    raw = await crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: bytes.subarray(0, IV_BYTES) },
      wrapping,
      bytes.subarray(IV_BYTES),
    );
  } catch {
    throw new WrongPasswordError(wrongPasswordText);
  }
  if (raw.byteLength !== KEY_BYTES) throw new WrongPasswordError(wrongPasswordText);
  return { key: bytesToBase64(new Uint8Array(raw)), keyId: wrapped.key_id };
}

/** AES-256-GCM over UTF-8 text; every blob has its own random IV and carries IV ‖ ciphertext ‖ tag. */
export class SyncCipher {
  private readonly key: Promise<CryptoKey>;

  constructor(keyBase64: string) {
    this.key = crypto.subtle.importKey('raw', base64ToBytes(keyBase64), 'AES-GCM', false, [
      'encrypt',
      'decrypt',
    ]);
  }

  async encrypt(text: string): Promise<string> {
    const iv = randomBytes(IV_BYTES);
    const sealed = await crypto.subtle.encrypt(
      { name: 'AES-GCM', iv },
      await this.key,
      encoder.encode(text),
    );
    return bytesToBase64(concat(iv, new Uint8Array(sealed)));
  }

  async decrypt(blob: string): Promise<string> {
    const bytes = base64ToBytes(blob);
    const plain = await crypto.subtle.decrypt(
      { name: 'AES-GCM', iv: bytes.subarray(0, IV_BYTES) },
      await this.key,
      bytes.subarray(IV_BYTES),
    );
    return decoder.decode(plain);
  }
}
