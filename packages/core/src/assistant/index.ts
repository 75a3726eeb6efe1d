export * from './chat';
export * from './errors';
export * from './roles';
export * from './goal-answers';
