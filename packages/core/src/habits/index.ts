export * from './model';
export * from './stats';
export * from './grid';
export * from './links';
export * from './view';
