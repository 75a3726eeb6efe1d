// The goals section: the page the shell mounts at its goals route, and the monthly review the
// shell mounts once for the whole application.
export { GoalsPage, CREATE_EVENT } from './GoalsPage';
export { MonthlyReview } from './MonthlyReview';
