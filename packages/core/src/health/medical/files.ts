// Lab reports and doctors' letters kept on this device: the accepted types (by the name and by
// the first bytes), the size limit and the size shown in the list.

export const HEALTH_FILE_TYPES = Object.freeze([
  'image/jpeg',
  'image/png',
  'image/webp',
  'application/pdf',
] as const);
export type HealthFileType = (typeof HEALTH_FILE_TYPES)[number];

export const HEALTH_FILE_MAX_MB = 7;
export const HEALTH_FILE_MAX_BYTES = HEALTH_FILE_MAX_MB * 1024 * 1024;

/** Bytes `sniffHealthFile` needs from the start of a file. */
export const HEALTH_FILE_HEAD_BYTES = 12;

export type HealthFileOwner = 'lab' | 'visit';

const EXTENSIONS: Readonly<Record<string, HealthFileType>> = {
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  png: 'image/png',
  webp: 'image/webp',
  pdf: 'application/pdf',
};

/** The type its name claims, by the extension; none for any other name. */
export function typeByName(name: string): HealthFileType | null {
  const dot = name.lastIndexOf('.');
  if (dot < 0) return null;
  return EXTENSIONS[name.slice(dot + 1).toLowerCase()] ?? null;
}

const startsWith = (head: Uint8Array, bytes: readonly number[], at = 0) =>
  head.length >= at + bytes.length && bytes.every((b, i) => head[at + i] === b);

const ascii = (text: string) => [...text].map((c) => c.charCodeAt(0));

/** The type its first bytes show, or none. */
export function sniffHealthFile(head: Uint8Array): HealthFileType | null {
  if (startsWith(head, [0xff, 0xd8, 0xff])) return 'image/jpeg';
  if (startsWith(head, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'image/png';
  if (startsWith(head, ascii('RIFF')) && startsWith(head, ascii('WEBP'), 8)) return 'image/webp';
  if (startsWith(head, ascii('%PDF-'))) return 'application/pdf';
  return null;
}

export type HealthFileRefusal = 'type' | 'size';

/**
 * Checks a chosen file before its content is read: the name must be a photo or PDF and the
 * first bytes must be one of those kinds too (a renamed file is refused by its bytes); then
 * no more than 7 MB. The stored type is the one the bytes show, so a phone photo saved as
 * ".jpg" that really is PNG is kept as PNG.
 */
export function checkHealthFile(file: {
  name: string;
  size: number;
  head: Uint8Array;
}): { ok: true; mime: HealthFileType } | { ok: false; refusal: HealthFileRefusal } {
  const mime = sniffHealthFile(file.head);
  if (!typeByName(file.name) || !mime) return { ok: false, refusal: 'type' };
  if (!Number.isFinite(file.size) || file.size > HEALTH_FILE_MAX_BYTES) {
    return { ok: false, refusal: 'size' };
  }
  return { ok: true, mime };
}

/** The size in the list: whole KB below 1 MB, else MB with one decimal; the unit as a code. */
export function fileSizeParts(bytes: number): { value: number; unit: 'kb' | 'mb' } {
  if (bytes < 1024 * 1024) {
    return { value: Math.min(1023, Math.max(0, Math.round(bytes / 1024))), unit: 'kb' };
  }
  return { value: Math.round((bytes / (1024 * 1024)) * 10) / 10, unit: 'mb' };
}

/** Bytes of the Base64 text's content, without decoding it. */
export function base64Size(data: string): number {
  const clean = data.replace(/\s+/g, '');
  const pad = clean.endsWith('==') ? 2 : clean.endsWith('=') ? 1 : 0;
  return Math.floor((clean.length * 3) / 4) - pad;
}

const BASE64_CHARS = /^[A-Za-z0-9+/]*={0,2}$/;

/** The first bytes of the Base64 text's content (what `sniffHealthFile` needs). */
export function base64Head(data: string, bytes = HEALTH_FILE_HEAD_BYTES): Uint8Array {
  const chunk = data.replace(/\s+/g, '').slice(0, Math.ceil(bytes / 3) * 4);
  if (!BASE64_CHARS.test(chunk)) return new Uint8Array();
  const binary = atob(chunk);
  const out = new Uint8Array(Math.min(bytes, binary.length));
  for (let i = 0; i < out.length; i++) out[i] = binary.charCodeAt(i);
  return out;
}

/** The Base64 content as bytes, for saving a download under its stored name and type. */
export function decodeBase64(data: string): Uint8Array {
  const binary = atob(data.replace(/\s+/g, ''));
  const out = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
  return out;
}
