// Thirty habits with a tick for most scheduled days since each was started.

import { Gen, stamps } from './context';
import { addDays, isoWeekday, localIso } from './days';
import type { GoalRef } from './goals';

const HABITS: [string, string | null, string][] = [
  ['Зарядка', '5 приседаний', 'health'],
  ['Стакан воды после сна', null, 'health'],
  ['Медитация', '1 минута', 'personal'],
  ['Чтение', '2 страницы', 'personal'],
  ['Испанский', '5 слов', 'personal'],
  ['Без телефона за час до сна', null, 'health'],
  ['10 000 шагов', '5 000 шагов', 'health'],
  ['Дневник благодарности', 'одна строка', 'relations'],
  ['Учёт расходов', null, 'finance'],
  ['Планирование дня', null, 'career'],
  ['Растяжка', '3 минуты', 'health'],
  ['Гитара', '5 минут', 'personal'],
  ['Звонок родителям', null, 'relations'],
  ['Без сахара', null, 'health'],
  ['Отбой до 23:30', null, 'health'],
  ['Витамины', null, 'health'],
  ['Английский подкаст', '10 минут', 'career'],
  ['Уборка 15 минут', '5 минут', 'personal'],
  ['Прогулка', '10 минут', 'health'],
  ['Код для пет-проекта', '1 коммит', 'career'],
  ['Контрастный душ', null, 'health'],
  ['Планка', '30 секунд', 'health'],
  ['Разбор почты', null, 'career'],
  ['Сверка кассы', null, 'business'],
  ['Ужин без гаджетов', null, 'relations'],
  ['Бег', '1 км', 'health'],
  ['Бассейн', null, 'health'],
  ['Йога', '5 минут', 'health'],
  ['Чтение новостей отрасли', null, 'business'],
  ['Пауза на обед', null, 'personal'],
];

export function fillHabits(g: Gen, goals: GoalRef[]): void {
  const r = g.rng('habits');
  const count = Math.min(HABITS.length, g.n(30, 2));
  for (let i = 0; i < count; i++) {
    const [title, min, area] = HABITS[i]!;
    // Start dates spread over the first two thirds of the history.
    const startDay = addDays(g.start, r.int(0, Math.floor(g.days.length * 0.66)));
    const created = g.at(startDay, r, 7, 9);
    const roll = r.next();
    const schedule =
      roll < 0.6
        ? { type: 'daily', json: null as string | null }
        : roll < 0.85
          ? { type: 'weekdays', json: JSON.stringify(r.some([1, 2, 3, 4, 5, 6, 7], r.int(2, 5))) }
          : { type: 'times_per_week', json: JSON.stringify({ times: r.int(2, 5) }) };
    const goal = goals.filter((x) => x.area === area && x.level !== 'month' && x.to >= startDay);
    const id = g.id(created);
    const archived = i % 10 === 9;
    g.rows.add('habits', {
      id,
      title,
      min_version: min,
      schedule_type: schedule.type,
      schedule_json: schedule.json,
      goal_id: goal.length > 0 && r.chance(0.4) ? r.pick(goal).id : null,
      remind_at: r.chance(0.4) ? `${String(r.int(7, 21)).padStart(2, '0')}:00` : null,
      streaks_enabled: r.chance(0.9) ? 1 : 0,
      archived: archived ? 1 : 0,
      sort: i + 1,
      ...stamps(created),
      deleted_at: null,
    });
    const weekdays =
      schedule.json && schedule.type === 'weekdays'
        ? (JSON.parse(schedule.json) as number[])
        : null;
    const skill = 0.55 + r.next() * 0.4;
    const end = archived ? addDays(startDay, r.int(60, 300)) : g.shape.today;
    for (let d = startDay; d <= end && d <= g.shape.today; d = addDays(d, 1)) {
      if (weekdays && !weekdays.includes(isoWeekday(d))) continue;
      if (schedule.type === 'times_per_week' && r.chance(0.45)) continue;
      const ticked = r.chance(skill);
      // Unticked days leave a row only when the user took a tick back.
      if (!ticked && !r.chance(0.03)) continue;
      g.rows.add('habit_checks', {
        habit_id: id,
        date: d,
        done: ticked ? 1 : 0,
        updated_at: localIso(d, r.int(7, 22), r.int(0, 59)),
      });
    }
  }
}
