// The one channel to the native host. Every command resolves with the host's JSON reply or
// rejects with a BridgeError whose message is the host's Russian text, unchanged.

export type JsonValue =
  null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

export interface BridgeTransport {
  call(cmd: string, args: Record<string, unknown>): Promise<unknown>;
}

interface WebkitBridge {
  /**
   * A call as JSON text is answered with the reply's JSON text; a call as an object (scripts,
   * tests) with the reply as a value.
   */
  postMessage(message: string | { cmd: string; args: Record<string, unknown> }): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { bridge?: WebkitBridge } };
  }
}

export class BridgeError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'BridgeError';
  }
}

export const webkitTransport: BridgeTransport = {
  async call(cmd, args) {
    const handler = window.webkit?.messageHandlers?.bridge;
    if (!handler) throw new BridgeError('мост к приложению недоступен');
    let reply: unknown;
    try {
      // Text both ways: one string crosses the process boundary instead of a tree of values
      // converted on each side, and the page parses the reply once.
      reply = await handler.postMessage(JSON.stringify({ cmd, args }));
    } catch (e) {
      throw new BridgeError(e instanceof Error ? e.message : String(e));
    }
    return JSON.parse(reply as string);
  },
};

let transport: BridgeTransport = webkitTransport;

/** Replaces the transport; tests point it at bridge-cli. */
export function setBridgeTransport(next: BridgeTransport): void {
  transport = next;
}

/** The transport in use (tests restore it afterwards). */
export function getBridgeTransport(): BridgeTransport {
  return transport;
}

export async function invoke<T = unknown>(
  cmd: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  try {
    return (await transport.call(cmd, args)) as T;
  } catch (e) {
    // Whatever the transport throws, callers see one error type carrying the host's text.
    throw e instanceof BridgeError
      ? e
      : new BridgeError(e instanceof Error ? e.message : String(e));
  }
}
