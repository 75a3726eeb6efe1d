import { createHash, createPrivateKey, sign, type KeyObject } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { ApiError, parseJsonObject, readBody } from './http.js';
import { SENT, route, type Route } from './router.js';
import type { Service } from './service.js';

/** The platform key of the feed entry the program installs. */
export const PLATFORM = 'linux-x86_64';

const KEY_FILE = fileURLToPath(new URL('../keys/updater-dev-key.json', import.meta.url));

/** The development signing key; its public half is `updaterPublicKey` in config/dev.json. */
export interface DevKey {
  privateKey: KeyObject;
  keyId: Buffer;
  publicKey: string;
}

export function loadDevKey(file = KEY_FILE): DevKey {
  const raw = JSON.parse(readFileSync(file, 'utf8')) as {
    seed: string;
    key_id: string;
    public_key: string;
  };
  const pkcs8 = Buffer.concat([
    Buffer.from('302e020100300506032b657004220420', 'hex'),
    Buffer.from(raw.seed, 'base64'),
  ]);
  return {
    privateKey: createPrivateKey({ key: pkcs8, format: 'der', type: 'pkcs8' }),
    keyId: Buffer.from(raw.key_id, 'base64'),
    publicKey: raw.public_key,
  };
}

/** A minisign signature text; "ED" signs the BLAKE2b-512 hash of the data, "Ed" the data. */
export function minisignSign(
  key: DevKey,
  data: Buffer,
  trustedComment: string,
  prehashed = true,
): string {
  const message = prehashed ? createHash('blake2b512').update(data).digest() : data;
  const signature = sign(null, message, key.privateKey);
  const line = Buffer.concat([Buffer.from(prehashed ? 'ED' : 'Ed'), key.keyId, signature]);
  const global = sign(
    null,
    Buffer.concat([signature, Buffer.from(trustedComment)]),
    key.privateKey,
  );
  return [
    'untrusted comment: signature from the dev-service updater key',
    line.toString('base64'),
    `trusted comment: ${trustedComment}`,
    global.toString('base64'),
    '',
  ].join('\n');
}

/** The stand-in's package for a version: a tiny script standing for the new executable. */
export function packageFor(version: string): Buffer {
  return Buffer.from(`#!/bin/sh\necho 'Ombrelune ${version} (dev-service update package)'\n`);
}

type Tamper = 'none' | 'package' | 'signature';
const tampering = new WeakMap<Service, Tamper>();

const PACKAGE_PATH = /^\/updates\/packages\/ombrelune-([0-9A-Za-z.+-]+)-linux-x86_64$/;

/**
 * The update feed and its packages. In test mode POST /__test/updates {tamper} serves a
 * package with a flipped byte ("package") or a signature by another key ("signature").
 */
export function updateRoutes(svc: Service, key: DevKey = loadDevKey()): Route[] {
  const routes: Route[] = [
    route('GET', /^\/updates\/latest\.json$/, () => {
      const version = svc.opts.latestVersion;
      const tamper = tampering.get(svc) ?? 'none';
      const signer = tamper === 'signature' ? otherKey() : key;
      const stamp = Math.floor(svc.opts.now().getTime() / 1000);
      return {
        version,
        notes: `Ombrelune ${version}`,
        pub_date: svc.nowIso(),
        platforms: {
          [PLATFORM]: {
            url: `${svc.baseUrl}/updates/packages/ombrelune-${version}-${PLATFORM}`,
            signature: minisignSign(
              signer,
              packageFor(version),
              `timestamp:${stamp}\tfile:ombrelune-${version}-${PLATFORM}`,
            ),
          },
        },
      };
    }),

    route('GET', PACKAGE_PATH, (ctx) => {
      const body = Buffer.from(packageFor(ctx.params[0] ?? ''));
      if (tampering.get(svc) === 'package') body.writeUInt8(body.readUInt8(0) ^ 0x01, 0);
      ctx.res.writeHead(200, {
        'content-type': 'application/octet-stream',
        'content-length': body.length,
      });
      ctx.res.end(body);
      return SENT;
    }),
  ];
  if (svc.opts.test) {
    routes.push(
      route('POST', /^\/__test\/updates$/, async (ctx) => {
        const b = parseJsonObject(await readBody(ctx.req));
        const t = b.tamper ?? 'none';
        if (t !== 'none' && t !== 'package' && t !== 'signature') {
          throw new ApiError(400, 'bad_request', 'tamper — none, package или signature');
        }
        tampering.set(svc, t);
        return { tamper: t };
      }),
    );
  }
  return routes;
}

let other: DevKey | null = null;

// A throw-away key with the dev key's id, so only the signature check can tell them apart.
function otherKey(): DevKey {
  if (!other) {
    const dev = loadDevKey();
    const seed = createHash('sha256').update('not the dev key').digest();
    const pkcs8 = Buffer.concat([Buffer.from('302e020100300506032b657004220420', 'hex'), seed]);
    other = {
      privateKey: createPrivateKey({ key: pkcs8, format: 'der', type: 'pkcs8' }),
      keyId: dev.keyId,
      publicKey: '',
    };
  }
  return other;
}
