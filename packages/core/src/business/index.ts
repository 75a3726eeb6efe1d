export * from './model';
export * from './input';
export * from './figures';
export * from './combined';
export * from './metrics';
export * from './reminders';
export * from './review';
export * from './format';
