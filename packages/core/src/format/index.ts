export * from './language';
export * from './number';
export * from './money';
export * from './duration';
export * from './date';
