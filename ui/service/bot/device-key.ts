// The installation's X25519 key pair for the bot link, and opening the sealed boxes the service
// stores for it. libsodium is loaded on first use only.

type Sodium = typeof import('libsodium-wrappers');

let sodiumLoad: Promise<Sodium> | null = null;

function sodium(): Promise<Sodium> {
  sodiumLoad ??= import('libsodium-wrappers').then(async (m) => {
    const s = (m as unknown as { default?: Sodium }).default ?? (m as unknown as Sodium);
    await s.ready;
    return s;
  });
  return sodiumLoad;
}

/** Standard Base64 of both halves: the text the host keeps. */
export interface DeviceKeyPair {
  pk: string;
  sk: string;
}

/** Where the pair is kept (the host's secret commands). */
export interface DeviceKeyStore {
  get(): Promise<string | null>;
  set(text: string): Promise<void>;
}

function readPair(text: string | null): DeviceKeyPair | null {
  if (!text) return null;
  try {
    const v = JSON.parse(text) as Partial<DeviceKeyPair>;
    return typeof v.pk === 'string' && typeof v.sk === 'string' ? { pk: v.pk, sk: v.sk } : null;
  } catch {
    return null;
  }
}

export class DeviceKeys {
  private pair: Promise<DeviceKeyPair> | null = null;

  constructor(private readonly store: DeviceKeyStore) {}

  /** The stored pair, or a new one made and stored first. Concurrent callers share one. */
  keyPair(): Promise<DeviceKeyPair> {
    this.pair ??= this.loadOrMake().catch((e: unknown) => {
      this.pair = null;
      throw e;
    });
    return this.pair;
  }

  private async loadOrMake(): Promise<DeviceKeyPair> {
    const kept = readPair(await this.store.get());
    if (kept) return kept;
    const s = await sodium();
    const made = s.crypto_box_keypair();
    const pair = {
      pk: s.to_base64(made.publicKey, s.base64_variants.ORIGINAL),
      sk: s.to_base64(made.privateKey, s.base64_variants.ORIGINAL),
    };
    await this.store.set(JSON.stringify(pair));
    return pair;
  }

  /** The opened text, or null when the box was not sealed to this pair (or is damaged). */
  async open(sealed: string): Promise<string | null> {
    const [text] = await this.openAll([sealed]);
    return text ?? null;
  }

  /** `open` for a whole inbox: the pair decoded once for all the boxes. */
  async openAll(sealed: readonly string[]): Promise<(string | null)[]> {
    const [s, pair] = await Promise.all([sodium(), this.keyPair()]);
    const v = s.base64_variants.ORIGINAL;
    const pk = s.from_base64(pair.pk, v);
    const sk = s.from_base64(pair.sk, v);
    const utf8 = new TextDecoder('utf-8', { fatal: true });
    return sealed.map((box) => {
      try {
        return utf8.decode(s.crypto_box_seal_open(s.from_base64(box, v), pk, sk));
      } catch {
        return null;
      }
    });
  }
}
