import type { Route } from './router.js';
import type { Service } from './service.js';
import type { GcalAccount } from './state.js';
import type { Json } from './http.js';

export function gcalAccount(svc: Service, sub: string): GcalAccount {
  void svc;
  void sub;
  throw new Error('todo');
}
export function gcalAddCalendar(svc: Service, sub: string, b: Json): unknown {
  void svc;
  void sub;
  return b;
}
export function gcalPutEvent(svc: Service, sub: string, b: Json): unknown {
  void svc;
  void sub;
  return b;
}

export function calendarRoutes(svc: Service): Route[] {
  void svc;
  return [];
}
