import type { Route } from './router.js';
import type { Service } from './service.js';

export function assistantRoutes(svc: Service): Route[] {
  void svc;
  return [];
}
