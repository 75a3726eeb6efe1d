// About ten thousand tasks over the years: most done on time, some late, a tail still open.

import { Gen, stamps } from './context';
import { addDays, hhmm, localIso } from './days';
import type { GoalRef } from './goals';

const TITLES: Record<string, string[]> = {
  health: [
    'Записаться к стоматологу',
    'Купить витамины',
    'Сдать анализы',
    'Пробежка 5 км',
    'Растяжка 15 минут',
  ],
  finance: [
    'Оплатить коммуналку',
    'Перевести на накопительный счёт',
    'Проверить выписку',
    'Продлить страховку',
    'Заполнить декларацию',
  ],
  career: [
    'Подготовить отчёт для команды',
    'Ревью пулл-реквестов',
    'Созвон с заказчиком',
    'Обновить резюме',
    'Дочитать главу книги по архитектуре',
  ],
  business: [
    'Заказать зерно у поставщика',
    'Сверить кассу за неделю',
    'Собеседование с бариста',
    'Обновить меню',
    'Отправить счёт арендатору',
  ],
  relations: [
    'Позвонить маме',
    'Купить подарок Ане',
    'Забронировать столик на субботу',
    'Написать Сергею',
    'Поздравить коллегу',
  ],
  personal: [
    'Разобрать гардероб',
    'Вынести старую технику',
    'Повторить испанские слова',
    'Записаться на курс гитары',
    'Починить велосипед',
  ],
};
const AREAS = Object.keys(TITLES);
const NOTES = [
  'Не забыть чек',
  'Сначала уточнить цену',
  'Взять документы',
  'Через приложение',
  null,
  null,
  null,
];

export function fillTasks(g: Gen, goals: GoalRef[]): void {
  const r = g.rng('tasks');
  const total = g.n(10_000);
  const today = g.shape.today;
  for (let i = 0; i < total; i++) {
    const createdDay = g.day(r);
    const created = g.at(createdDay, r);
    const area = r.chance(0.85) ? r.pick(AREAS) : null;
    const due = r.chance(0.8) ? addDays(createdDay, r.int(0, 14)) : null;
    const time = due && r.chance(0.3) ? hhmm(r.int(8, 20), r.pick([0, 15, 30, 45])) : null;
    const openChance = due && due >= today ? 0.8 : 0.04;
    const done = !r.chance(openChance);
    let doneAt: string | null = null;
    if (done) {
      const doneDay = addDays(due ?? createdDay, r.int(-2, 3));
      const day = doneDay < createdDay ? createdDay : doneDay > today ? today : doneDay;
      doneAt = localIso(day, r.int(9, 22), r.int(0, 59));
      if (doneAt < created) doneAt = created;
    }
    const linked = area
      ? goals.filter(
          (goal) => goal.area === area && goal.from <= createdDay && createdDay <= goal.to,
        )
      : [];
    const goal = linked.length > 0 && r.chance(0.35) ? r.pick(linked).id : null;
    const titles = TITLES[area ?? r.pick(AREAS)]!;
    g.rows.add('tasks', {
      id: g.id(created),
      title: r.pick(titles),
      note: r.pick(NOTES),
      due_date: due,
      due_time: time,
      priority: r.pick([0, 0, 0, 1, 1, 2, 3]),
      status: done ? 'done' : 'open',
      done_at: doneAt,
      goal_id: goal,
      sort: 0,
      origin_ref: r.chance(0.03) ? `inbox-${r.u32().toString(16)}-${i}` : null,
      ...stamps(created),
      updated_at: doneAt ?? created,
      deleted_at: r.chance(0.01) ? (doneAt ?? created) : null,
      area,
    });
  }
}
