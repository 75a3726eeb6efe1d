export * from './days';
export * from './model';
export * from './quick-add-words';
export * from './quick-add';
export * from './groups';
export * from './choices';
export * from './editor';
