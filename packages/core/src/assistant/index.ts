export * from './chat';
export * from './errors';
export * from './roles';
