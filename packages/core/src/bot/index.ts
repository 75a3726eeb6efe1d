export * from './inbox';
export * from './register';
export * from './schedule';
export * from './snapshot';
export * from './recent';
export * from './inbox-writes';
