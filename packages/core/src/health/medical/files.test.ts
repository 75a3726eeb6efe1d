import { describe, expect, it } from 'vitest';
import {
  base64Head,
  decodeBase64,
  base64Size,
  checkHealthFile,
  fileSizeParts,
  HEALTH_FILE_MAX_BYTES,
  sniffHealthFile,
} from './files';

const bytes = (...parts: (number[] | string)[]) =>
  new Uint8Array(
    parts.flatMap((p) => (typeof p === 'string' ? [...p].map((c) => c.charCodeAt(0)) : p)),
  );

const JPEG = bytes([0xff, 0xd8, 0xff, 0xe0]);
const PNG = bytes([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const WEBP = bytes('RIFF', [1, 2, 3, 4], 'WEBP');
const PDF = bytes('%PDF-1.7');
const ZIP = bytes('PK', [3, 4]);

describe('checkHealthFile', () => {
  it.each([
    ['scan.JPG', JPEG, 1000, { ok: true, mime: 'image/jpeg' }],
    ['scan.jpeg', JPEG, 1000, { ok: true, mime: 'image/jpeg' }],
    ['a.png', PNG, 1000, { ok: true, mime: 'image/png' }],
    ['a.webp', WEBP, 1000, { ok: true, mime: 'image/webp' }],
    ['report.pdf', PDF, HEALTH_FILE_MAX_BYTES, { ok: true, mime: 'application/pdf' }],
    // The bytes decide the stored type when the name is one of ours.
    ['photo.jpg', PNG, 1000, { ok: true, mime: 'image/png' }],
    ['report.pdf', PDF, HEALTH_FILE_MAX_BYTES + 1, { ok: false, refusal: 'size' }],
    ['report.docx', ZIP, 1000, { ok: false, refusal: 'type' }],
    ['report.pdf', ZIP, 1000, { ok: false, refusal: 'type' }],
    ['report.exe', PDF, 1000, { ok: false, refusal: 'type' }],
    ['pdf', PDF, 1000, { ok: false, refusal: 'type' }],
    ['empty.png', new Uint8Array(), 0, { ok: false, refusal: 'type' }],
    ['a.webp', bytes('RIFF', [1, 2, 3, 4], 'WAVE'), 1000, { ok: false, refusal: 'type' }],
    // A wrong type is told before a wrong size.
    ['big.zip', ZIP, HEALTH_FILE_MAX_BYTES * 2, { ok: false, refusal: 'type' }],
  ])('%s (%d bytes) → %j', (name, head, size, expected) => {
    expect(checkHealthFile({ name, size, head })).toEqual(expected);
  });

  it('reads the type from the start of Base64 content', () => {
    const pdf = btoa('%PDF-1.4\nrest of the file');
    expect(sniffHealthFile(base64Head(pdf))).toBe('application/pdf');
    expect(base64Head('@@not base64@@')).toEqual(new Uint8Array());
    expect([...decodeBase64('JVBE\nRi0=')]).toEqual([0x25, 0x50, 0x44, 0x46, 0x2d]);
    expect(base64Size(btoa('12345'))).toBe(5);
    expect(base64Size(btoa('123456'))).toBe(6);
    expect(base64Size(btoa('1234567'))).toBe(7);
  });
});

describe('fileSizeParts', () => {
  it.each([
    [0, { value: 0, unit: 'kb' }],
    [1536, { value: 2, unit: 'kb' }],
    [1024 * 1024 - 1, { value: 1023, unit: 'kb' }],
    [1024 * 1024, { value: 1, unit: 'mb' }],
    [Math.round(2.46 * 1024 * 1024), { value: 2.5, unit: 'mb' }],
    [HEALTH_FILE_MAX_BYTES, { value: 7, unit: 'mb' }],
  ])('%d bytes → %j', (size, parts) => {
    expect(fileSizeParts(size)).toEqual(parts);
  });
});
