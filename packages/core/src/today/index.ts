export * from './focus';
export * from './windows';
export * from './summary';
export * from './week';
export * from './planner';
export * from './stats';
