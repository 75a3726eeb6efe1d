export * from './model';
export * from './days';
