// The calendar grant through the host's commands, for the signed-in account.

import type { HostServices } from '../../data/host-services';
import type { GcalGrant, GoogleToken } from './gcal-service';

export interface HostGrantOptions {
  host: Pick<HostServices, 'gcalConnect' | 'gcalToken' | 'gcalDisconnect' | 'googleSignInCancel'>;
  /** The session's account key, or null when signed out. */
  googleSub: () => string | null;
  clientId: string;
  clientSecret: string;
}

/** Host rejections arrive as plain strings; the sync reads them as errors. */
const asError = (e: unknown): Error => (e instanceof Error ? e : new Error(String(e)));

export function hostGrant(o: HostGrantOptions): GcalGrant {
  const sub = () => {
    const s = o.googleSub();
    if (!s) throw new Error('not_connected');
    return s;
  };
  const wrap = async <T>(f: () => Promise<T>): Promise<T> => {
    try {
      return await f();
    } catch (e) {
      throw asError(e);
    }
  };
  return {
    connect: () =>
      wrap(() => o.host.gcalConnect(sub(), o.clientId, o.clientSecret)) as Promise<GoogleToken>,
    token: () =>
      wrap(() =>
        o.host.gcalToken(sub(), o.clientId, o.clientSecret),
      ) as Promise<GoogleToken | null>,
    disconnect: () => wrap(() => o.host.gcalDisconnect(sub())),
    cancel: () => wrap(() => o.host.googleSignInCancel()),
  };
}
