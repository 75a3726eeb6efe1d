// Two businesses with cost categories, monthly revenue and costs, experiments and a work log.

import { Gen, stamps } from './context';
import { addDays, localIso, monthRange } from './days';

const BUSINESSES = [
  {
    title: 'Кофейня «Зерно»',
    currency: 'RUB',
    revenue: 900_000,
    costs: [
      ['Аренда', 180_000],
      ['Зарплаты', 320_000],
      ['Закупки зерна и молока', 210_000],
      ['Маркетинг', 40_000],
    ] as [string, number][],
  },
  {
    title: 'Студия йоги «Дыхание»',
    currency: 'EUR',
    revenue: 6_500,
    costs: [
      ['Аренда зала', 1_800],
      ['Тренеры', 2_600],
      ['Реклама', 400],
    ] as [string, number][],
  },
];
const EXPERIMENTS: [string, string, string][] = [
  ['Сезонный раф поднимет средний чек', 'Ввести раф с тыквой на октябрь', 'Средний чек'],
  ['Утренняя скидка приведёт новых гостей', 'Скидка 20% до 9 утра', 'Гости до 9 утра'],
  ['Абонемент на месяц удержит клиентов', 'Продавать абонемент со скидкой', 'Доля продлений'],
  ['Онлайн-занятия окупятся', 'Два онлайн-класса в неделю', 'Выручка онлайн'],
];
const LOG = [
  'Поменяли поставщика молока, вкус стал лучше.',
  'Новый бариста вышел на смену, гости довольны.',
  'Сломалась кофемашина, день без выручки.',
  'Провели дегустацию, пришли 40 человек.',
  'Подняли цены на 5%, отток не заметили.',
  'Договорились об аренде на три года вперёд.',
];

export function fillBusinesses(g: Gen): string[] {
  const r = g.rng('business');
  const ids: string[] = [];
  const months = monthRange(g.start, g.shape.today);
  for (const b of BUSINESSES) {
    const at = g.at(g.start, r);
    const id = g.id(at);
    ids.push(id);
    g.rows.add('businesses', {
      id,
      title: b.title,
      currency: b.currency,
      from_startup_id: null,
      status: 'active',
      ...stamps(at),
      deleted_at: null,
      kill_criteria: 'Три месяца подряд в минусе',
      kill_date: addDays(g.shape.today, 365),
    });
    const costIds = b.costs.map(([name]) => {
      const cid = g.id(at);
      g.rows.add('business_cost_categories', {
        id: cid,
        business_id: id,
        name,
        archived: 0,
        ...stamps(at),
        deleted_at: null,
      });
      return cid;
    });
    let growth = 0.6;
    for (const ym of months) {
      growth = Math.min(1.6, growth * (1 + r.normal(0.012, 0.04)));
      const when = localIso(`${ym}-01`, 10) < at ? at : localIso(`${ym}-01`, 10);
      const entries: [string, number, string | null][] = [['revenue', b.revenue * growth, null]];
      b.costs.forEach(([, typical], i) =>
        entries.push(['cost', typical * (0.85 + r.next() * 0.3), costIds[i]!]),
      );
      for (const [kind, amount, category] of entries) {
        g.rows.add('business_records', {
          id: g.id(when),
          business_id: id,
          month: ym,
          kind,
          amount_minor: Math.max(1, Math.round(amount * 100)),
          category_id: category,
          comment: r.chance(0.15)
            ? r.pick(['Праздничный месяц', 'Ремонт', 'Разовая закупка'])
            : null,
          ...stamps(when),
          deleted_at: null,
        });
      }
    }
    for (let i = 0; i < g.n(10, 1); i++) {
      const d = g.day(r);
      const e = g.at(d, r);
      const [hypothesis, experiment, metric] = r.pick(EXPERIMENTS);
      const deadline = addDays(d, 30);
      const over = deadline < g.shape.today;
      g.rows.add('business_experiments', {
        id: g.id(e),
        business_id: id,
        hypothesis,
        experiment,
        metric,
        deadline,
        result: over ? r.pick(['Рост на 12%', 'Без изменений', 'Падение на 3%']) : null,
        decision: over ? r.pick(['continue', 'pivot', 'close']) : null,
        ...stamps(e),
        deleted_at: null,
      });
    }
    for (let d = g.start; d <= g.shape.today; d = addDays(d, r.int(3, 10))) {
      const e = g.at(d, r, 20, 23);
      g.rows.add('journal_entries', {
        id: g.id(e),
        owner_type: 'business',
        owner_id: id,
        date: d,
        text: r.pick(LOG),
        tags: r.chance(0.3)
          ? JSON.stringify([r.pick(['персонал', 'закупки', 'гости', 'деньги'])])
          : null,
        ...stamps(e),
        deleted_at: null,
      });
    }
  }
  return ids;
}
