import { createHash, createPublicKey, verify } from 'node:crypto';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { readDevConfig } from './service.js';
import { startHarness, type Harness } from './test-support.js';
import { loadDevKey, minisignSign, packageFor } from './updates.js';

// A minisign verifier written from the format, independent of the signer under test.
function minisignVerify(wrappedKey: string, data: Buffer, text: string): boolean {
  const keyLine = Buffer.from(wrappedKey, 'base64').toString('utf8').split('\n')[1] ?? '';
  const key = Buffer.from(keyLine, 'base64');
  const publicKey = createPublicKey({
    key: Buffer.concat([Buffer.from('302a300506032b6570032100', 'hex'), key.subarray(10)]),
    format: 'der',
    type: 'spki',
  });
  const lines = text.split('\n');
  if (lines.length < 4 || !lines[2]?.startsWith('trusted comment: ')) return false;
  const sig = Buffer.from(lines[1] ?? '', 'base64');
  if (sig.length !== 74 || !sig.subarray(2, 10).equals(key.subarray(2, 10))) return false;
  const alg = sig.subarray(0, 2).toString();
  const message = alg === 'ED' ? createHash('blake2b512').update(data).digest() : data;
  const signature = sig.subarray(10);
  const trusted = Buffer.from((lines[2] ?? '').slice('trusted comment: '.length));
  return (
    verify(null, message, publicKey, signature) &&
    verify(
      null,
      Buffer.concat([signature, trusted]),
      publicKey,
      Buffer.from(lines[3] ?? '', 'base64'),
    )
  );
}

interface Feed {
  version: string;
  platforms: Record<string, { url: string; signature: string }>;
}

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(() => h.close());

async function feedAndPackage(): Promise<{ feed: Feed; pkg: Buffer }> {
  const feed = (await h.call('GET', '/updates/latest.json')).body as unknown as Feed;
  const entry = feed.platforms['linux-x86_64'];
  if (!entry) throw new Error('no linux-x86_64 entry');
  const pkg = Buffer.from(await (await fetch(entry.url)).arrayBuffer());
  return { feed, pkg };
}

describe('update feed', () => {
  const devKey = readDevConfig().updaterPublicKey ?? '';

  it('the dev key file and config/dev.json hold the same public key', () => {
    expect(devKey).toHaveLength(152);
    expect(loadDevKey().publicKey).toBe(devKey);
  });

  it('signs in both minisign forms', () => {
    const data = Buffer.from('payload');
    for (const prehashed of [true, false]) {
      const text = minisignSign(loadDevKey(), data, 'timestamp:1', prehashed);
      expect(minisignVerify(devKey, data, text)).toBe(true);
      expect(minisignVerify(devKey, Buffer.from('payloae'), text)).toBe(false);
    }
  });

  it('announces the configured version with a package signed by the dev key', async () => {
    await h.call('POST', '/__test/config', { latest_version: '0.23.0' });
    const { feed, pkg } = await feedAndPackage();
    expect(feed.version).toBe('0.23.0');
    expect(pkg).toEqual(packageFor('0.23.0'));
    expect(minisignVerify(devKey, pkg, feed.platforms['linux-x86_64']?.signature ?? '')).toBe(true);
  });

  it.each(['package', 'signature'])('a tampered %s no longer verifies', async (tamper) => {
    await h.call('POST', '/__test/updates', { tamper });
    const { feed, pkg } = await feedAndPackage();
    expect(minisignVerify(devKey, pkg, feed.platforms['linux-x86_64']?.signature ?? '')).toBe(
      false,
    );
    await h.call('POST', '/__test/updates', { tamper: 'none' });
  });

  it('refuses an unknown tamper mode', async () => {
    expect((await h.call('POST', '/__test/updates', { tamper: 'all' })).status).toBe(400);
  });
});
