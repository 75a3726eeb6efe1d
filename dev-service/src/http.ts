import type { IncomingMessage, ServerResponse } from 'node:http';

// Sync blobs can hold a few hundred kilobytes each and 20 go in one push.
const MAX_BODY_BYTES = 32 * 1024 * 1024;

/** A failure that becomes a JSON reply `{error, message}` with the given status. */
export class ApiError extends Error {
  constructor(
    readonly status: number,
    readonly code: string,
    message: string,
    readonly extra: Record<string, unknown> = {},
  ) {
    super(message);
  }
}

export const badRequest = (message: string, code = 'bad_request'): ApiError =>
  new ApiError(400, code, message);

export async function readBody(req: IncomingMessage): Promise<Buffer> {
  const chunks: Buffer[] = [];
  let size = 0;
  for await (const chunk of req) {
    const buf = chunk as Buffer;
    size += buf.length;
    if (size > MAX_BODY_BYTES) throw new ApiError(413, 'too_large', 'Слишком большой запрос');
    chunks.push(buf);
  }
  return Buffer.concat(chunks);
}

export type Json = Record<string, unknown>;

/** Parses a JSON object body; an empty body is an empty object. */
export function parseJsonObject(raw: Buffer): Json {
  if (raw.length === 0) return {};
  let value: unknown;
  try {
    value = JSON.parse(raw.toString('utf8'));
  } catch {
    throw badRequest('Тело запроса не является JSON');
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    throw badRequest('Тело запроса должно быть объектом JSON');
  }
  return value as Json;
}

export function parseForm(raw: Buffer): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [k, v] of new URLSearchParams(raw.toString('utf8'))) {
    if (!(k in out)) out[k] = v;
  }
  return out;
}

export function sendJson(res: ServerResponse, status: number, body: unknown): void {
  const text = JSON.stringify(body);
  res.writeHead(status, {
    'content-type': 'application/json; charset=utf-8',
    'content-length': Buffer.byteLength(text),
    'cache-control': 'no-store',
  });
  res.end(text);
}

export function sendEmpty(res: ServerResponse, status = 204): void {
  res.writeHead(status, { 'cache-control': 'no-store' });
  res.end();
}

export function sendHtml(res: ServerResponse, status: number, html: string): void {
  res.writeHead(status, {
    'content-type': 'text/html; charset=utf-8',
    'content-length': Buffer.byteLength(html),
    'cache-control': 'no-store',
  });
  res.end(html);
}

export function redirect(res: ServerResponse, location: string): void {
  res.writeHead(302, { location, 'cache-control': 'no-store' });
  res.end();
}

// --- field readers: each throws a 400 naming the field ---

export function reqString(body: Json, key: string, maxLen = 10_000): string {
  const v = body[key];
  if (typeof v !== 'string' || v.length === 0 || v.length > maxLen) {
    throw badRequest(`Поле ${key} должно быть непустой строкой`);
  }
  return v;
}

export function optString(body: Json, key: string, maxLen = 10_000): string | undefined {
  const v = body[key];
  if (v === undefined || v === null) return undefined;
  if (typeof v !== 'string' || v.length > maxLen)
    throw badRequest(`Поле ${key} должно быть строкой`);
  return v;
}

export function reqArray(body: Json, key: string): unknown[] {
  const v = body[key];
  if (!Array.isArray(v)) throw badRequest(`Поле ${key} должно быть списком`);
  return v;
}

export function isObject(v: unknown): v is Json {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

const DATE_RE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** True for a real calendar date written as YYYY-MM-DD. */
export function isIsoDate(s: unknown): s is string {
  if (typeof s !== 'string') return false;
  const m = DATE_RE.exec(s);
  if (!m) return false;
  const d = new Date(`${s}T00:00:00Z`);
  return !Number.isNaN(d.getTime()) && d.toISOString().slice(0, 10) === s;
}

export function isHhMm(s: unknown): s is string {
  return typeof s === 'string' && /^([01]\d|2[0-3]):[0-5]\d$/.test(s);
}

const B64_RE = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

/** Decodes standard Base64 with padding; undefined when the text is not that. */
export function decodeBase64(s: unknown): Buffer | undefined {
  if (typeof s !== 'string' || !B64_RE.test(s)) return undefined;
  return Buffer.from(s, 'base64');
}

export const b64url = (b: Buffer | string): string => Buffer.from(b).toString('base64url');
