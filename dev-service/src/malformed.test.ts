import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdtempSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer } from './server.js';

/** Sends one raw request line (fetch would normalise the target) and returns the status code. */
function rawStatus(port: number, method: string, target: string): Promise<number> {
  return new Promise((resolve, reject) => {
    const sock = connect(port, '127.0.0.1');
    let text = '';
    sock.setEncoding('latin1');
    sock.on('data', (d) => (text += d));
    sock.on('error', reject);
    sock.on('close', () => {
      const m = /^HTTP\/1\.1 (\d{3})/.exec(text);
      if (m) resolve(Number(m[1]));
      else reject(new Error(`no status line in ${JSON.stringify(text.slice(0, 80))}`));
    });
    sock.write(
      `${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}`,
    );
  });
}

describe('malformed request targets', () => {
  let server: Awaited<ReturnType<typeof startServer>>;
  let port: number;
  beforeAll(async () => {
    server = await startServer({
      port: 0,
      test: true,
      dataDir: mkdtempSync(join(tmpdir(), 'svc-malformed-')),
    });
    port = Number(new URL(server.url).port);
  });
  afterAll(async () => server.close());

  it.each([
    ['GET', '//', 400],
    ['GET', 'http://[::1', 400],
    ['GET', 'http://127.0.0.1:99999/geo', 400],
    // Authenticated routes refuse the caller before they look at the path's escapes.
    ['PUT', '/snapshot/%E0%A4%A', 401],
    ['GET', '/google/calendar/v3/calendars/%zz/events', 400],
    ['DELETE', '/google/calendar/v3/calendars/primary/events/%E0%A4%A', 400],
  ])('%s %s answers %i and the service keeps running', async (method, target, status) => {
    expect(await rawStatus(port, method, target)).toBe(status);
    const geo = await fetch(`${server.url}/geo`);
    expect(geo.status).toBe(200);
  });
});
