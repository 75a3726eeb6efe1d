import type { AuthedCtx, Ctx } from './service.js';

/** Marks a reply the handler has already written (HTML pages, redirects). */
export const SENT = Symbol('sent');

export class Status {
  constructor(
    readonly status: number,
    readonly body: unknown,
  ) {}
}

export type Out = unknown;

export interface Route {
  method: string;
  path: RegExp;
  /** Bearer-authenticated with a service access token. */
  auth?: boolean;
  handle(ctx: AuthedCtx): Out | Promise<Out>;
}

export const route = (
  method: string,
  path: RegExp,
  handle: (ctx: Ctx) => Out | Promise<Out>,
): Route => ({ method, path, handle });

export const authed = (
  method: string,
  path: RegExp,
  handle: (ctx: AuthedCtx) => Out | Promise<Out>,
): Route => ({ method, path, auth: true, handle });
