import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { APP_ORIGIN, startServer } from './server.js';

describe('calls from the app window', () => {
  let server: Awaited<ReturnType<typeof startServer>>;
  beforeAll(async () => {
    server = await startServer({
      port: 0,
      test: true,
      dataDir: mkdtempSync(join(tmpdir(), 'svc-cors-')),
    });
  });
  afterAll(async () => server.close());

  it('answers the preflight and allows only the app origin', async () => {
    const pre = await fetch(`${server.url}/auth/refresh`, {
      method: 'OPTIONS',
      headers: { origin: APP_ORIGIN, 'access-control-request-method': 'POST' },
    });
    expect(pre.status).toBe(204);
    expect(pre.headers.get('access-control-allow-origin')).toBe(APP_ORIGIN);
    expect(pre.headers.get('access-control-allow-headers')).toContain('authorization');

    const geo = await fetch(`${server.url}/geo`, { headers: { origin: APP_ORIGIN } });
    expect(geo.headers.get('access-control-allow-origin')).toBe(APP_ORIGIN);

    const other = await fetch(`${server.url}/geo`, { headers: { origin: 'https://evil.example' } });
    expect(other.headers.get('access-control-allow-origin')).toBeNull();
  });
});
