export * from './model';
export * from './hierarchy';
export * from './input';
export * from './month';
export * from './progress';
