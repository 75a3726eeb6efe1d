// Section pictures, bundled from assets/bg.
import account from '../../assets/bg/account.webp';
import business from '../../assets/bg/business.webp';
import calendar from '../../assets/bg/calendar.webp';
import finance from '../../assets/bg/finance.webp';
import friends from '../../assets/bg/friends.webp';
import goals from '../../assets/bg/goals.webp';
import habits from '../../assets/bg/habits.webp';
import health from '../../assets/bg/health.webp';
import journal from '../../assets/bg/journal.webp';
import login from '../../assets/bg/login.webp';
import relationships from '../../assets/bg/relationships.webp';
import support from '../../assets/bg/support.webp';
import tasks from '../../assets/bg/tasks.webp';
import today from '../../assets/bg/today.webp';
import travel from '../../assets/bg/travel.webp';

export const PICTURES: Readonly<Record<string, string>> = {
  account,
  business,
  calendar,
  finance,
  friends,
  goals,
  habits,
  health,
  journal,
  login,
  relationships,
  support,
  tasks,
  today,
  travel,
};
