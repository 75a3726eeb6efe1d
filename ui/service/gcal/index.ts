export * from './calendar-api';
export * from './google-calendar-sync';
export * from './gcal-service';
export * from './host-grant';
