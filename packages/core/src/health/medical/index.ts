export * from './meds';
export * from './labs';
export * from './files';
export * from './reading';
export * from './question';
export * from './tabs';
