export * from './model';
export * from './prompt';
export * from './mood-links';
export * from './crisis';
export * from './derived-tags';
