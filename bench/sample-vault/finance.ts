// Money: the default account and categories with a few subcategories, daily exchange rates,
// transactions in several currencies, monthly budgets, recurring payments and category rules.

import {
  DEFAULT_ACCOUNT_ID,
  DEFAULT_ACCOUNT_NAME,
  DEFAULT_FIN_CATEGORIES,
  defaultCategoryId,
  nextOccurrence,
  recurringKey,
  toMinor,
  type Currency,
  type RecurringPeriod,
} from '../../packages/core/src/finance';
import { Gen, stamps } from './context';
import { addDays, localIso, monthRange } from './days';
import type { Rng } from './rng';

const SUBCATEGORIES: [number, string][] = [
  [1, 'Супермаркет'],
  [1, 'Рынок'],
  [2, 'Кофе'],
  [2, 'Доставка еды'],
  [3, 'Такси'],
  [3, 'Метро'],
  [3, 'Бензин'],
];
/** Units per 1 USD at the start of the history. */
const START_RATE: Record<string, number> = { RUB: 74, BYN: 2.5, EUR: 0.88, PLN: 3.9, USDT: 1 };

/** Expense category index, typical amount in roubles, comments. */
const SPENDING: [number, number, string[]][] = [
  [1, 1800, ['Пятёрочка', 'ВкусВилл', 'Перекрёсток', 'Рынок у дома']],
  [2, 650, ['Кофе с собой', 'Обед с коллегами', 'Шоколадница', 'Доставка суши']],
  [3, 350, ['Такси домой', 'Метро', 'Заправка', 'Каршеринг']],
  [5, 1500, ['Аптека', 'Анализы', 'Стоматолог']],
  [6, 1200, ['Бассейн', 'Кроссовки', 'Скалодром']],
  [7, 3500, ['Джинсы', 'Куртка', 'Футболки']],
  [8, 4000, ['Курс английского', 'Книги']],
  [9, 1200, ['Кино', 'Концерт', 'Боулинг']],
  [10, 2500, ['Подарок маме', 'Цветы', 'Подарок Ане']],
  [12, 700, ['Хозтовары', 'Ремонт обуви', 'Почта']],
];
const FOREIGN: [string, string[]][] = [
  ['EUR', ['Отель в Риме', 'Ужин в траттории', 'Музей Ватикана']],
  ['USD', ['Подписка на сервис', 'Хостинг', 'Онлайн-курс']],
  ['BYN', ['Продукты в Минске', 'Такси в Минске']],
  ['PLN', ['Обед в Варшаве', 'Билеты на поезд']],
  ['USDT', ['Оплата фрилансеру', 'Перевод другу']],
];

function minor(amount: number, currency: string): number {
  return Math.max(1, toMinor(amount, currency as Currency));
}

export function fillFinance(g: Gen): void {
  const r = g.rng('finance');
  const first = localIso(g.start, 9);

  g.rows.add(
    'fin_accounts',
    {
      id: DEFAULT_ACCOUNT_ID,
      name: DEFAULT_ACCOUNT_NAME,
      currency: 'RUB',
      archived: 0,
      sort: 0,
      ...stamps(first),
      deleted_at: null,
    },
    true,
  );
  DEFAULT_FIN_CATEGORIES.forEach(({ kind, name, icon }, i) => {
    g.rows.add(
      'fin_categories',
      {
        id: defaultCategoryId(i),
        kind,
        parent_id: null,
        name,
        icon,
        color: null,
        sort: i,
        archived: 0,
        ...stamps(first),
        deleted_at: null,
      },
      true,
    );
  });
  const subs = new Map<number, string[]>();
  SUBCATEGORIES.forEach(([parent, name], i) => {
    const id = g.id(first);
    subs.set(parent, [...(subs.get(parent) ?? []), id]);
    g.rows.add('fin_categories', {
      id,
      kind: 'expense',
      parent_id: defaultCategoryId(parent),
      name,
      icon: null,
      color: null,
      sort: 100 + i,
      archived: 0,
      ...stamps(first),
      deleted_at: null,
    });
  });
  const categoryOf = (index: number) => {
    const own = subs.get(index);
    return own && r.chance(0.6) ? r.pick(own) : defaultCategoryId(index);
  };

  // Rates of every currency per 1 USD, a random walk per day.
  const rates = { ...START_RATE };
  for (const d of g.days) {
    for (const quote of Object.keys(rates)) {
      if (quote !== 'USDT') rates[quote] = rates[quote]! * (1 + r.normal(0.0001, 0.006));
      g.rows.add('fx_rates', {
        date: d,
        base: 'USD',
        quote,
        rate: quote === 'USDT' ? (1 + r.normal(0, 0.0005)).toFixed(6) : rates[quote]!.toFixed(4),
      });
    }
  }

  const recurring = fillRecurring(g, r);

  const perDay = (20_000 * g.shape.scale) / g.days.length;
  for (const d of g.days) {
    const n = Math.floor(perDay) + (r.chance(perDay % 1) ? 1 : 0);
    for (let k = 0; k < n; k++) {
      const at = g.at(d, r);
      const foreign = r.chance(0.12) ? r.pick(FOREIGN) : null;
      const income = r.chance(0.04);
      let currency = 'RUB';
      let amount: number;
      let category: string;
      let comment: string | null;
      if (income) {
        category = defaultCategoryId(r.pick([14, 16, 17, 18]));
        amount = r.int(20, 600) * 100;
        comment = r.pick([
          'Проект для клиента',
          'Купоны по облигациям',
          'Подарок на день рождения',
          null,
        ]);
      } else if (foreign) {
        currency = foreign[0];
        category = categoryOf(r.pick([2, 3, 9, 12]));
        amount = Math.round(r.next() * 120 * (START_RATE[currency] ?? 1) * 100) / 100 + 1;
        comment = r.pick(foreign[1]);
      } else {
        const [index, typical, comments] = r.pick(SPENDING);
        category = categoryOf(index);
        amount = Math.round(Math.max(50, r.normal(typical, typical * 0.5)));
        comment = r.chance(0.8) ? r.pick(comments) : null;
      }
      const bot = r.chance(0.08);
      g.rows.add('fin_transactions', {
        id: g.id(at),
        kind: income ? 'income' : 'expense',
        amount_minor: minor(amount, currency),
        currency,
        date: d,
        category_id: category,
        account_id: bot ? null : DEFAULT_ACCOUNT_ID,
        source: null,
        comment,
        origin: bot ? 'bot' : 'manual',
        origin_ref: bot ? `inbox-tx-${r.u32().toString(16)}-${r.u32().toString(16)}` : null,
        ...stamps(at),
        deleted_at: r.chance(0.005) ? at : null,
      });
    }
    // Confirmed recurring payments on their dates.
    for (const item of recurring) {
      if (!item.due(d)) continue;
      const at = localIso(d, 10, r.int(0, 59));
      g.rows.add('fin_transactions', {
        id: g.id(at),
        kind: item.kind,
        amount_minor: item.amount,
        currency: item.currency,
        date: d,
        category_id: item.category,
        account_id: DEFAULT_ACCOUNT_ID,
        source: null,
        comment: item.title,
        origin: 'manual',
        origin_ref: recurringKey(item.id, d),
        ...stamps(at),
        deleted_at: null,
      });
    }
  }

  for (const ym of monthRange(g.start, g.shape.today)) {
    for (const [index, typical] of [
      [1, 30_000],
      [2, 12_000],
      [3, 7_000],
      [9, 8_000],
      [7, 10_000],
      [12, 5_000],
    ] as const) {
      if (!r.chance(0.9)) continue;
      g.rows.add('fin_budgets', {
        category_id: defaultCategoryId(index),
        month: ym,
        amount_minor: minor(typical * (0.9 + r.next() * 0.3), 'RUB'),
        currency: 'RUB',
      });
    }
  }

  const rules: [string, number][] = [
    ['ПЯТЕРОЧКА', 1],
    ['VKUSVILL', 1],
    ['YANDEX*TAXI', 3],
    ['MOSMETRO', 3],
    ['SHOKOLADNITSA', 2],
    ['APTEKA', 5],
    ['KINOPOISK', 9],
    ['MTS', 4],
  ];
  for (const [pattern, index] of rules) {
    const at = g.at(g.day(r), r);
    g.rows.add('fin_rules', {
      id: g.id(at),
      pattern,
      category_id: defaultCategoryId(index),
      ...stamps(at),
      deleted_at: null,
    });
  }
}

interface RecurringItem {
  id: string;
  kind: string;
  title: string;
  amount: number;
  currency: string;
  category: string;
  due(date: string): boolean;
}

function fillRecurring(g: Gen, r: Rng): RecurringItem[] {
  const plan: [string, string, number, string, number, RecurringPeriod][] = [
    ['expense', 'Аренда квартиры', 45_000, 'RUB', 0, 'monthly'],
    ['expense', 'Мобильная связь', 650, 'RUB', 4, 'monthly'],
    ['expense', 'Домашний интернет', 900, 'RUB', 4, 'monthly'],
    ['expense', 'Абонемент в бассейн', 4_500, 'RUB', 6, 'monthly'],
    ['expense', 'Подписка на музыку', 10.99, 'USD', 9, 'monthly'],
    ['expense', 'Страховка машины', 18_000, 'RUB', 12, 'yearly'],
    ['expense', 'Уборка квартиры', 2_500, 'RUB', 12, 'weekly'],
    ['income', 'Зарплата', 180_000, 'RUB', 13, 'monthly'],
    ['income', 'Аванс', 70_000, 'RUB', 13, 'monthly'],
    ['expense', 'Кредит за машину', 23_400, 'RUB', 11, 'monthly'],
  ];
  const items: RecurringItem[] = [];
  for (const [kind, title, amount, currency, index, period] of plan.slice(0, g.n(plan.length, 3))) {
    const anchor = addDays(g.start, r.int(0, 27));
    const at = g.at(anchor, r);
    const id = g.id(at);
    // The loan was paid off half-way and its item switched off.
    const active = title !== 'Кредит за машину';
    const stop = active ? g.shape.today : g.days[Math.floor(g.days.length / 2)]!;
    // Every date of the rhythm up to then, each confirmed in turn.
    const dates = new Set<string>();
    let next = anchor;
    for (; next <= stop; next = nextOccurrence(period, anchor, next)) dates.add(next);
    g.rows.add('fin_recurring', {
      id,
      kind,
      title,
      amount_minor: minor(amount, currency),
      currency,
      category_id: defaultCategoryId(index),
      account_id: null,
      period,
      anchor_date: anchor,
      next_date: next,
      remind_days: r.pick([0, 1, 1, 3, null]),
      active: active ? 1 : 0,
      ...stamps(at),
      deleted_at: null,
    });
    items.push({
      id,
      kind,
      title,
      amount: minor(amount, currency),
      currency,
      category: defaultCategoryId(index),
      due: (d) => dates.has(d),
    });
  }
  return items;
}
