import { createPublicKey, verify } from 'node:crypto';
import { readFileSync } from 'node:fs';
import sodium from 'libsodium-wrappers';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from './test-support.js';

let h: Harness;

beforeAll(async () => {
  await sodium.ready;
  h = await startHarness();
});
afterAll(() => h.close());
beforeEach(async () => {
  await h.call('POST', '/__test/reset');
});

function keyPair() {
  const kp = sodium.crypto_box_keypair();
  return { ...kp, b64: Buffer.from(kp.publicKey).toString('base64') };
}

function open(sealed: string, kp: ReturnType<typeof keyPair>): unknown {
  const plain = sodium.crypto_box_seal_open(
    Buffer.from(sealed, 'base64'),
    kp.publicKey,
    kp.privateKey,
  );
  return JSON.parse(Buffer.from(plain).toString('utf8'));
}

describe('inbox', () => {
  it('delivers items sealed to each device key; acknowledgement scopes', async () => {
    const a = await h.signInGoogle();
    const b = await h.signInGoogle();
    const ka = keyPair();
    const kb = keyPair();
    expect((await h.call('PUT', '/devices/key', { public_key: ka.b64 }, a.access)).status).toBe(
      204,
    );
    await h.call('PUT', '/devices/key', { public_key: kb.b64 }, b.access);

    const payload = { date: '2025-03-01', entry: { kind: 'water', ml: 250 } };
    const one = await h.call('POST', '/__test/inbox', { type: 'entry', payload });
    const two = await h.call('POST', '/__test/inbox', {
      type: 'mood',
      payload: { date: '2025-03-01', score: 4 },
    });
    expect(one.body.devices).toHaveLength(2);

    const inboxA = (await h.call('GET', '/inbox', undefined, a.access)).body.items as {
      id: string;
      type: string;
      sealed: string;
    }[];
    expect(inboxA.map((i) => i.type)).toEqual(['entry', 'mood']);
    expect(open(inboxA[0]!.sealed, ka)).toEqual(payload);
    // Device B's copy cannot be opened with A's key.
    const inboxB = (await h.call('GET', '/inbox', undefined, b.access)).body.items as {
      sealed: string;
    }[];
    expect(() => open(inboxB[0]!.sealed, ka)).toThrow();

    // "device" drops the item for A only; "all" drops it everywhere.
    await h.call('POST', '/inbox/ack', { ids: [one.body.id], scope: 'device' }, a.access);
    expect((await h.call('GET', '/inbox', undefined, a.access)).body.items).toHaveLength(1);
    expect((await h.call('GET', '/inbox', undefined, b.access)).body.items).toHaveLength(2);
    await h.call('POST', '/inbox/ack', { ids: [two.body.id, 'unknown'], scope: 'all' }, a.access);
    expect((await h.call('GET', '/inbox', undefined, a.access)).body.items).toEqual([]);
    const leftB = (await h.call('GET', '/inbox', undefined, b.access)).body.items as {
      id: string;
    }[];
    expect(leftB.map((i) => i.id)).toEqual([one.body.id]);
  });

  it('items sealed for an old key stay unreadable after the device registers a new one', async () => {
    const s = await h.signInGoogle();
    const old = keyPair();
    await h.call('PUT', '/devices/key', { public_key: old.b64 }, s.access);
    await h.call('POST', '/__test/inbox', {
      payload: { date: '2025-03-01', entry: { kind: 'task', text: 'x' } },
    });
    const fresh = keyPair();
    await h.call('PUT', '/devices/key', { public_key: fresh.b64 }, s.access);
    const items = (await h.call('GET', '/inbox', undefined, s.access)).body.items as {
      sealed: string;
    }[];
    expect(() => open(items[0]!.sealed, fresh)).toThrow();
    expect(open(items[0]!.sealed, old)).toMatchObject({ entry: { kind: 'task' } });
  });

  it.each([
    ['scope missing', { ids: [] }],
    ['scope unknown', { ids: [], scope: 'some' }],
    ['ids not strings', { ids: [1], scope: 'all' }],
  ])('ack refuses %s', async (_n, body) => {
    const s = await h.signInGoogle();
    expect((await h.call('POST', '/inbox/ack', body, s.access)).status).toBe(400);
  });

  it('refuses to seal when no device registered a key, and refuses a bad key', async () => {
    const s = await h.signInGoogle();
    expect((await h.call('POST', '/__test/inbox', { payload: {} })).status).toBe(409);
    const bad = await h.call(
      'PUT',
      '/devices/key',
      { public_key: Buffer.alloc(31).toString('base64') },
      s.access,
    );
    expect(bad.status).toBe(400);
  });
});

describe('pushes and preferences', () => {
  it('stores schedule, snapshots, recent entries and foods for the bot', async () => {
    const s = await h.signInGoogle();
    const item = {
      ref: 'a'.repeat(32),
      start: '2025-03-01T10:00:00.000Z',
      remind_at: [],
      title: null,
      goal_title: null,
      night: false,
    };
    const calls: [string, string, unknown][] = [
      [
        'PUT',
        '/schedule',
        { tz: 'Europe/Moscow', generated_at: '2025-03-01T09:00:00.000Z', items: [item] },
      ],
      ['PUT', '/snapshot/2025-03-01', { kcal_in: 1200 }],
      ['PUT', '/snapshot/2025-03-02', { preview: true }],
      [
        'PUT',
        '/recent',
        {
          enabled: true,
          main_currency: 'RUB',
          dates: ['2025-03-01'],
          entries: [{ ref: 'r' }],
          applied_refs: ['x'],
        },
      ],
      ['PUT', '/foods', { items: [{ name: 'Борщ', kcal_100: 60, portion_g: 300 }] }],
    ];
    for (const [m, p, b] of calls) expect((await h.call(m, p, b, s.access)).status).toBe(204);
    const pushed = (await h.call('GET', '/__test/pushed')).body;
    expect(pushed.schedule).toMatchObject({ tz: 'Europe/Moscow', items: [item] });
    expect(Object.keys(pushed.snapshots as object)).toEqual(['2025-03-01', '2025-03-02']);
    expect(pushed.recent).toMatchObject({ enabled: true, applied_refs: ['x'] });
    expect(pushed.foods).toEqual({ items: [{ name: 'Борщ', kcal_100: 60, portion_g: 300 }] });

    // Turning recent entries off makes the service forget them.
    await h.call(
      'PUT',
      '/recent',
      { enabled: false, dates: [], entries: [], applied_refs: [] },
      s.access,
    );
    expect((await h.call('GET', '/__test/pushed')).body.recent).toMatchObject({
      enabled: false,
      entries: [],
    });
  });

  it.each([
    ['a snapshot date that does not exist', 'PUT', '/snapshot/2025-02-30', {}],
    [
      'a schedule ref that is not a hash',
      'PUT',
      '/schedule',
      { items: [{ ref: 'x', start: 's', remind_at: [] }] },
    ],
    ['recent without enabled', 'PUT', '/recent', { dates: [] }],
    ['a bad plan time', 'PATCH', '/me/notifications', { planTime: '25:00' }],
    ['an unknown text mode', 'PATCH', '/me/notifications', { textMode: 'loud' }],
    ['an unknown zone', 'PATCH', '/me/notifications', { tz: 'Mars/Base' }],
    ['an unknown currency', 'PATCH', '/me/notifications', { mainCurrency: 'GBP' }],
  ])('refuses %s', async (_n, m, p, body) => {
    const s = await h.signInGoogle();
    expect((await h.call(m, p, body, s.access)).status).toBe(400);
  });

  it('keeps only the latest two weeks of snapshots', async () => {
    const s = await h.signInGoogle();
    for (let d = 1; d <= 16; d++) {
      await h.call('PUT', `/snapshot/2025-03-${String(d).padStart(2, '0')}`, {}, s.access);
    }
    const snaps = Object.keys((await h.call('GET', '/__test/pushed')).body.snapshots as object);
    expect(snaps).toHaveLength(14);
    expect(snaps[0]).toBe('2025-03-03');
  });

  it('reads and patches notification preferences', async () => {
    const s = await h.signInGoogle();
    const initial = await h.call('GET', '/me/notifications', undefined, s.access);
    expect(initial.body).toMatchObject({
      planTime: '08:00',
      summaryTime: '21:00',
      quietFrom: '23:00',
      quietTo: '07:00',
      textMode: 'full',
    });
    const patched = await h.call(
      'PATCH',
      '/me/notifications',
      { tz: 'Europe/Warsaw', mainCurrency: 'PLN', textMode: 'hidden', planTime: '07:30' },
      s.access,
    );
    expect(patched.body).toMatchObject({
      textMode: 'hidden',
      planTime: '07:30',
      tz: 'Europe/Warsaw',
      mainCurrency: 'PLN',
      summaryTime: '21:00',
    });
  });
});

describe('Telegram bot link', () => {
  it('links through the bot page, reports the status and unlinks', async () => {
    const s = await h.signInGoogle();
    expect((await h.call('GET', '/telegram/status', undefined, s.access)).body).toEqual({
      linked: false,
    });
    const { url } = (await h.call('POST', '/telegram/link', undefined, s.access)).body as {
      url: string;
    };
    const code = new URL(url).searchParams.get('code') ?? '';
    const page = await h.call('GET', `/tg/link?code=${code}`);
    expect(page.text).toContain('Запустить');
    expect((await h.form('/tg/link', { code, decision: 'start' })).status).toBe(200);
    expect((await h.call('GET', '/telegram/status', undefined, s.access)).body).toEqual({
      linked: true,
    });
    expect((await h.call('GET', '/me', undefined, s.access)).body.has_telegram).toBe(true);
    // The link code is spent.
    expect((await h.form('/tg/link', { code, decision: 'start' })).status).toBe(400);
    await h.call('DELETE', '/telegram/link', undefined, s.access);
    expect((await h.call('GET', '/telegram/status', undefined, s.access)).body).toEqual({
      linked: false,
    });
  });

  it('refuses a Telegram id that belongs to another account', async () => {
    const st = (
      await h.call('POST', '/auth/telegram/start', {
        device: { platform: 'linux', app_version: '1' },
        consent: { age18: true, terms: true },
      })
    ).body;
    await h.call('POST', '/__test/telegram/confirm', {
      poll_token: st.poll_token,
      telegram_id: '321',
    });
    await h.call('POST', '/auth/telegram/poll', { poll_token: st.poll_token });
    const g = await h.signInGoogle();
    await h.call('POST', '/telegram/link', undefined, g.access);
    const r = await h.call('POST', '/__test/telegram/link', {
      user: g.user.google_sub,
      telegram_id: '321',
    });
    expect(r.status).toBe(409);
  });
});

describe('donations', () => {
  const pub = () => {
    const raw = JSON.parse(
      readFileSync(new URL('../../config/dev.json', import.meta.url), 'utf8'),
    ) as {
      donationPublicKey: string;
    };
    const spki = Buffer.concat([
      Buffer.from('302a300506032b6570032100', 'hex'),
      Buffer.from(raw.donationPublicKey, 'base64'),
    ]);
    return createPublicKey({ key: spki, format: 'der', type: 'spki' });
  };

  it('card request → sent → owner confirms → a supporter token that verifies with the dev public key', async () => {
    const s = await h.signInGoogle();
    const none = await h.call('GET', '/me/entitlements', undefined, s.access);
    expect(none.body).toEqual({
      token: null,
      supporter: false,
      supporter_since: null,
      pending: null,
    });
    const req = (await h.call('POST', '/donations', { method: 'p2p_ru' }, s.access)).body;
    expect(req).toMatchObject({ amount_text: '1 000 ₽', requisites: { card: expect.any(String) } });
    expect(req.code).toBeTruthy();
    expect((await h.call('POST', `/donations/${req.id}/sent`, undefined, s.access)).status).toBe(
      204,
    );
    expect((await h.call('GET', '/me/entitlements', undefined, s.access)).body.pending).toBe(
      'awaiting_owner',
    );
    await h.call('POST', `/__test/donations/${req.id}/paid`);
    const ent = (await h.call('GET', '/me/entitlements', undefined, s.access)).body;
    expect(ent).toMatchObject({ supporter: true, pending: null });
    const [payload, sig] = (ent.token as string).split('.');
    const text = Buffer.from(payload!, 'base64url');
    expect(verify(null, text, pub(), Buffer.from(sig!, 'base64url'))).toBe(true);
    expect(JSON.parse(text.toString('utf8'))).toMatchObject({ supporter: true });
  });

  it('USDT request: a found transaction is paid, an unknown one goes to the owner', async () => {
    const s = await h.signInGoogle();
    const req = (await h.call('POST', '/donations', { method: 'usdt_tron' }, s.access)).body;
    expect(req).toMatchObject({ network: 'Tron', amount: 12 });
    expect(req.address).toMatch(/^T[1-9A-HJ-NP-Za-km-z]{33}$/);
    const tx = (n: string) => h.call('POST', `/donations/${req.id}/tx`, { tx_hash: n }, s.access);
    expect((await tx('12')).status).toBe(400);
    expect((await tx('a'.repeat(64))).body).toEqual({ status: 'awaiting_owner' });
    await h.call('POST', '/__test/donations/tx-found', { tx_hash: 'b'.repeat(64) });
    expect((await tx(`0x${'B'.repeat(64)}`)).body).toEqual({ status: 'paid' });
  });

  it.each([['bitcoin'], [undefined]])('refuses method %s', async (method) => {
    const s = await h.signInGoogle();
    expect((await h.call('POST', '/donations', { method }, s.access)).status).toBe(400);
  });

  it("cannot touch another account's request", async () => {
    const a = await h.signInGoogle();
    const req = (await h.call('POST', '/donations', { method: 'p2p_by' }, a.access)).body;
    const b = await h.signInGoogle({ sub: '77', email: 'x@y', name: 'X' });
    expect((await h.call('POST', `/donations/${req.id}/sent`, undefined, b.access)).status).toBe(
      404,
    );
  });
});
