// Goals on all four levels, hung under each other, with milestones, dated values and the
// progress log the goals page writes day by day.

import { Gen, stamps } from './context';
import { addDays, lastDayOfMonth, monthRange } from './days';
import type { Rng } from './rng';

type Area = 'health' | 'finance' | 'career' | 'startup' | 'business' | 'relations' | 'personal';
type Level = 'decade' | 'year' | 'quarter' | 'month';

export interface GoalRef {
  id: string;
  level: Level;
  area: Area;
  /** The period the goal covers. */
  from: string;
  to: string;
}

const TITLES: Record<Area, string[]> = {
  health: [
    'Пробежать полумарафон',
    'Сбросить вес до 78 кг',
    'Спать не меньше 7 часов',
    'Плавать дважды в неделю',
    'Пройти полное обследование',
    'Отказаться от сахара в будни',
  ],
  finance: [
    'Собрать подушку на 6 месяцев',
    'Закрыть кредит за машину',
    'Откладывать 20% дохода',
    'Вести бюджет без пропусков',
    'Собрать портфель облигаций',
  ],
  career: [
    'Получить роль тимлида',
    'Сдать экзамен по английскому на B2',
    'Выступить на конференции',
    'Закончить курс по архитектуре',
    'Прочитать 24 профессиональные книги',
  ],
  startup: ['Запустить прототип сервиса', 'Найти первых 10 платящих клиентов'],
  business: [
    'Вывести кофейню в плюс',
    'Открыть вторую точку',
    'Поднять выручку студии на 30%',
    'Нанять управляющего',
  ],
  relations: [
    'Ужинать с семьёй по воскресеньям',
    'Съездить с родителями в отпуск',
    'Звонить бабушке каждую неделю',
    'Встречаться с друзьями раз в месяц',
  ],
  personal: [
    'Выучить 500 испанских слов',
    'Прочитать 30 книг',
    'Научиться играть на гитаре',
    'Съездить в Японию',
    'Разобрать архив фотографий',
  ],
};

const AREAS: Area[] = ['health', 'finance', 'career', 'business', 'relations', 'personal'];

const DESCRIPTIONS = [
  'Маленькими шагами, без рывков.',
  'Главное — регулярность, а не рекорды.',
  'Проверять прогресс в конце каждой недели.',
  null,
  null,
];

const DROP_REASONS = ['Потеряла актуальность', 'Сменились приоритеты', 'Не хватило времени'];

interface Shape {
  goal_type: string;
  progress_mode: string;
  metric_unit: string | null;
  start_value: number | null;
  target_value: number | null;
  progress_manual: number | null;
  linked_metric: string | null;
}

function shapeOf(r: Rng, level: Level, area: Area, businessIds: string[], roll = r.next()): Shape {
  const base: Shape = {
    goal_type: 'classic',
    progress_mode: 'auto',
    metric_unit: null,
    start_value: null,
    target_value: null,
    progress_manual: null,
    linked_metric: null,
  };
  if (level === 'decade' || level === 'year') {
    if (area === 'health' && r.chance(0.5)) {
      return {
        ...base,
        progress_mode: 'linked',
        linked_metric: 'weight',
        metric_unit: 'кг',
        start_value: 86,
        target_value: 78,
      };
    }
    if (area === 'business' && businessIds.length > 0 && r.chance(0.5)) {
      return {
        ...base,
        progress_mode: 'linked',
        linked_metric: `business_revenue:${r.pick(businessIds)}`,
        metric_unit: '₽',
        start_value: 0,
        target_value: 12_000_000,
      };
    }
    return base;
  }
  if (roll < 0.45) return base;
  if (roll < 0.6) return { ...base, progress_mode: 'manual', progress_manual: r.int(0, 20) * 5 };
  if (roll < 0.72)
    return { ...base, goal_type: 'target', metric_unit: 'км', start_value: 0, target_value: 100 };
  if (roll < 0.8)
    return { ...base, goal_type: 'average', metric_unit: 'ч', start_value: 6, target_value: 7.5 };
  if (roll < 0.9) return { ...base, goal_type: 'milestones' };
  if (roll < 0.95) return { ...base, goal_type: 'habit' };
  return { ...base, goal_type: 'boolean' };
}

/** One roll inside each band of the lower-level kinds in `shapeOf`. */
const FIRST_ROLLS = [0.5, 0.65, 0.75, 0.85, 0.92, 0.97];

const MILESTONES = [
  'Составить план',
  'Найти наставника',
  'Сделать первую версию',
  'Показать близким',
  'Собрать отзывы',
  'Подвести итоги',
];

function quarterOf(ym: string): string {
  const q = Math.floor((Number(ym.slice(5, 7)) - 1) / 3);
  return `${ym.slice(0, 4)}-Q${q + 1}`;
}

export function fillGoals(g: Gen, businessIds: string[]): GoalRef[] {
  const r = g.rng('goals');
  const today = g.shape.today;
  const refs: GoalRef[] = [];
  let lower = 0;

  const add = (
    level: Level,
    area: Area,
    parent: GoalRef | null,
    from: string,
    to: string,
    title: string,
  ): GoalRef => {
    const createdDay =
      addDays(from, -r.int(0, 6)) < g.start ? g.start : addDays(from, -r.int(0, 6));
    const created = g.at(createdDay, r, 19, 23);
    const id = g.id(created);
    // The first lower-level goals take each kind in turn, so even a tiny vault has them all.
    const shape =
      (level === 'quarter' || level === 'month') && lower < FIRST_ROLLS.length
        ? shapeOf(r, level, area, businessIds, FIRST_ROLLS[lower++])
        : shapeOf(r, level, area, businessIds);
    const over = to < today;
    let status = 'active';
    let reason: string | null = null;
    if (over) {
      const roll = r.next();
      status = roll < 0.68 ? 'done' : roll < 0.8 ? 'dropped' : roll < 0.86 ? 'paused' : 'active';
      if (status === 'dropped') reason = r.pick(DROP_REASONS);
    } else if (r.chance(0.06)) status = 'paused';
    const updated = over ? g.at(to < today ? to : today, r) : created;
    g.rows.add('goals', {
      id,
      parent_id: parent?.id ?? null,
      level,
      title,
      description: r.pick(DESCRIPTIONS),
      area,
      metric_unit: shape.metric_unit,
      start_value: shape.start_value,
      target_value: shape.target_value,
      current_value: shape.linked_metric === 'weight' ? 81.4 : null,
      due_date: level === 'decade' && r.chance(0.3) ? null : to,
      status,
      status_reason: reason,
      progress_mode: shape.progress_mode,
      progress_manual: shape.progress_manual,
      linked_metric: shape.linked_metric,
      achievable_confirmed: r.chance(0.7) ? 1 : 0,
      sort: 0,
      goal_type: shape.goal_type,
      created_at: created,
      updated_at: updated > created ? updated : created,
      deleted_at: null,
    });
    if (shape.goal_type === 'milestones') {
      const steps = r.some(MILESTONES, r.int(3, 5));
      steps.forEach((step, i) => {
        const at = g.at(createdDay, r, 20, 23);
        g.rows.add('goal_milestones', {
          id: g.id(at),
          goal_id: id,
          title: step,
          done: over || r.chance(0.4) ? 1 : 0,
          sort: i + 1,
          ...stamps(at),
          deleted_at: null,
        });
      });
    }
    if (shape.goal_type === 'target' || shape.goal_type === 'average') {
      const end = to < today ? to : today;
      for (let d = from; d <= end; d = addDays(d, r.int(3, 9))) {
        const at = g.at(d, r, 20, 23);
        const value =
          shape.goal_type === 'target' ? r.int(3, 15) : Math.round(r.normal(7, 0.6) * 10) / 10;
        g.rows.add('goal_values', {
          id: g.id(at),
          goal_id: id,
          date: d,
          value,
          note: r.chance(0.2) ? 'После долгой недели' : null,
          ...stamps(at),
          deleted_at: null,
        });
      }
    }
    const ref = { id, level, area, from, to };
    refs.push(ref);
    return ref;
  };

  const first = g.start;
  const firstYear = Number(first.slice(0, 4));
  const lastYear = Number(today.slice(0, 4));

  const decades: GoalRef[] = [
    add(
      'decade',
      'finance',
      null,
      first,
      `${firstYear + 9}-12-31`,
      'Финансовая независимость к 45',
    ),
    add('decade', 'health', null, first, `${firstYear + 9}-12-31`, 'Здоровье на всю жизнь'),
    add(
      'decade',
      'business',
      null,
      first,
      `${firstYear + 7}-12-31`,
      'Своё дело, которое живёт без меня',
    ),
  ];

  for (let year = firstYear; year <= lastYear; year++) {
    const yFrom = `${year}-01-01` < first ? first : `${year}-01-01`;
    const yTo = `${year}-12-31`;
    const yearGoals = r
      .some(AREAS, g.n(5, 3))
      .map((area) =>
        add(
          'year',
          area,
          decades.find((d) => d.area === area) ?? null,
          yFrom,
          yTo,
          `${r.pick(TITLES[area])} в ${year}`,
        ),
      );
    const months = monthRange(yFrom, yTo > today ? today : yTo);
    const quarters = new Map<string, GoalRef[]>();
    for (const ym of months) {
      const q = quarterOf(ym);
      if (!quarters.has(q)) {
        const qNo = Number(q.slice(-1));
        const qFrom = `${year}-${String(qNo * 3 - 2).padStart(2, '0')}-01`;
        const qTo = lastDayOfMonth(`${year}-${String(qNo * 3).padStart(2, '0')}`);
        quarters.set(
          q,
          r
            .some(yearGoals, g.n(3, 1))
            .map((parent) =>
              add(
                'quarter',
                parent.area,
                parent,
                qFrom < yFrom ? yFrom : qFrom,
                qTo,
                r.pick(TITLES[parent.area]),
              ),
            ),
        );
      }
      const parents = quarters.get(q)!;
      for (let k = 0; k < g.n(3, 1); k++) {
        const parent = r.chance(0.85) ? r.pick(parents) : r.pick(yearGoals);
        add(
          'month',
          parent.area,
          parent,
          `${ym}-01` < first ? first : `${ym}-01`,
          lastDayOfMonth(ym),
          r.pick(TITLES[parent.area]),
        );
      }
    }
  }

  // The goals page logs every goal's progress once a day it is opened: about every third day.
  for (const ref of refs) {
    const end = ref.to < today ? ref.to : today;
    let progress = 0;
    const step = ref.level === 'month' ? 2 : ref.level === 'quarter' ? 4 : 9;
    for (let d = ref.from; d <= end; d = addDays(d, r.int(1, step))) {
      progress = Math.min(100, Math.round((progress + r.next() * 12) * 10) / 10);
      g.rows.add('goal_progress_log', { goal_id: ref.id, date: d, progress });
    }
  }
  return refs;
}
