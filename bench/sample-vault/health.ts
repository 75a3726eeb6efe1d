// Health: profile, own products and dishes, the food log, workouts, weight, water, pressure and
// pulse, lab results, doctor visits, medicines with their intake marks, and documents.

import builtin from '../../packages/core/src/products/builtin-products.json';
import { normalizeText } from '../../packages/core/src/text';
import { Gen, stamps } from './context';
import { addDays, hhmm, localIso } from './days';
import type { Rng } from './rng';

interface Product {
  id: string;
  name: string;
  kcal_100: number;
  protein_100: number | null;
  fat_100: number | null;
  carbs_100: number | null;
}

const OWN_PRODUCTS: [string, number, number, number, number][] = [
  ['Сырники мамины', 220, 14, 10, 18],
  ['Протеиновый батончик «Фитнес»', 380, 30, 12, 35],
  ['Гранола домашняя', 450, 10, 18, 60],
  ['Хумус из магазина у дома', 270, 8, 18, 16],
  ['Кофе с овсяным молоком', 45, 1, 1.5, 7],
  ['Борщ из столовой', 55, 2.5, 2.8, 5.6],
  ['Плов бабушкин', 190, 7, 9, 21],
  ['Салат «Цезарь» из кафе', 210, 12, 15, 8],
];
const DISHES = ['Завтрак чемпиона', 'Овсянка с ягодами', 'Мой боул с курицей', 'Омлет с овощами'];
const MEALS = ['breakfast', 'lunch', 'dinner', 'snack'] as const;
const LABS: [string, string, string, number, number, number, number][] = [
  ['Общий анализ крови', 'Гемоглобин', 'г/л', 130, 170, 145, 8],
  ['Общий анализ крови', 'Лейкоциты', '10^9/л', 4, 9, 6.1, 1.2],
  ['Общий анализ крови', 'Тромбоциты', '10^9/л', 180, 320, 240, 30],
  ['Общий анализ крови', 'СОЭ', 'мм/ч', 2, 15, 7, 3],
  ['Биохимия', 'Глюкоза', 'ммоль/л', 3.9, 5.9, 5.1, 0.4],
  ['Биохимия', 'Холестерин общий', 'ммоль/л', 3, 5.2, 5, 0.6],
  ['Биохимия', 'АЛТ', 'Ед/л', 0, 41, 24, 7],
  ['Биохимия', 'Креатинин', 'мкмоль/л', 62, 106, 85, 9],
  ['Витамины', 'Витамин D', 'нг/мл', 30, 100, 27, 8],
  ['Витамины', 'Ферритин', 'нг/мл', 30, 400, 90, 25],
  ['Гормоны', 'ТТГ', 'мМЕ/л', 0.4, 4, 1.8, 0.5],
];
const MEDS: [string, string, string[], number, string | null][] = [
  ['Витамин D3', '2000 МЕ', ['09:00'], 1, 'with'],
  ['Омега-3', '1 капс.', ['09:00', '21:00'], 1, 'after'],
  ['Магний B6', '1 таб.', ['21:00'], 1, null],
  ['Амоксициллин', '1 таб. 500 мг', ['08:00', '14:00', '20:00'], 1, 'after'],
  ['Железо', '1 таб.', ['08:00'], 2, 'before'],
  ['Мелатонин', '3 мг', ['22:30'], 1, null],
  ['Цинк', '25 мг', ['13:00'], 1, 'with'],
  ['Нурофен', '1 таб. 200 мг', ['12:00'], 1, 'after'],
];
const DOCTORS: [string, string, string][] = [
  ['Терапевт', 'Поликлиника №12', 'Плановый осмотр'],
  ['Стоматолог', 'Клиника «Улыбка»', 'Чистка и осмотр'],
  ['Офтальмолог', 'Центр зрения', 'Проверка зрения'],
  ['Кардиолог', 'Медцентр «Пульс»', 'Скачки давления'],
  ['Эндокринолог', 'Медцентр «Пульс»', 'Контроль ТТГ'],
];

function macro(v: number | null, grams: number): number | null {
  return v === null ? null : Math.round((v * grams) / 10) / 10;
}

export function fillHealth(g: Gen): void {
  const r = g.rng('health');
  const first = g.at(g.start, r);

  g.rows.add(
    'health_profile',
    {
      id: 1,
      sex: 'f',
      birth_year: 1992,
      height_cm: 168,
      activity_factor: 1.375,
      kcal_target: null,
    },
    true,
  );

  const products: Product[] = (builtin as Product[]).map((p) => ({ ...p }));
  for (const [name, kcal, p, f, c] of OWN_PRODUCTS) {
    const at = g.at(g.day(r, g.start, addDays(g.start, 200)), r);
    const id = g.id(at);
    products.push({ id, name, kcal_100: kcal, protein_100: p, fat_100: f, carbs_100: c });
    g.rows.add('health_products', {
      id,
      source: 'user',
      name,
      name_search: normalizeText(name),
      kcal_100: kcal,
      protein_100: p,
      fat_100: f,
      carbs_100: c,
      portion_g: r.pick([null, 100, 150, 250]),
      portion_name: null,
      source_ref: null,
      uses: r.int(5, 300),
      archived: 0,
      ...stamps(at),
      fdc_id: null,
      approx: 0,
    });
  }

  const dishes: { id: string; name: string; kcal: number; grams: number }[] = [];
  for (const name of DISHES) {
    const at = g.at(g.day(r, g.start, addDays(g.start, 300)), r);
    const id = g.id(at);
    const parts = r.some(products, r.int(2, 4)).map((p) => ({ p, grams: r.int(3, 20) * 10 }));
    const grams = parts.reduce((s, x) => s + x.grams, 0);
    const kcal = Math.round(parts.reduce((s, x) => s + (x.p.kcal_100 * x.grams) / 100, 0));
    dishes.push({ id, name, kcal, grams });
    g.rows.add('health_dishes', {
      id,
      name,
      name_search: normalizeText(name),
      total_g: grams,
      uses: r.int(3, 120),
      archived: 0,
      ...stamps(at),
    });
    for (const x of parts) {
      g.rows.add('health_dish_items', { dish_id: id, product_id: x.p.id, grams: x.grams });
    }
  }

  // Food: about eleven entries a day at full scale.
  const foodPerDay = (20_000 * g.shape.scale) / g.days.length;
  const favourites = r.some(products, 40);
  for (const d of g.days) {
    const n = Math.floor(foodPerDay) + (r.chance(foodPerDay % 1) ? 1 : 0);
    for (let k = 0; k < n; k++) {
      const meal = MEALS[Math.min(3, Math.floor((k / Math.max(1, n)) * 4))]!;
      const hour = { breakfast: 8, lunch: 13, dinner: 19, snack: 16 }[meal];
      const at = localIso(d, hour, r.int(0, 59), r.int(0, 59));
      const id = g.id(at);
      if (r.chance(0.08)) {
        const dish = r.pick(dishes);
        g.rows.add('health_food', {
          id,
          date: d,
          meal,
          product_id: null,
          dish_id: dish.id,
          title: dish.name,
          grams: dish.grams,
          kcal: dish.kcal,
          protein: null,
          fat: null,
          carbs: null,
          ...stamps(at),
          deleted_at: null,
          origin_ref: null,
        });
        continue;
      }
      const p = r.chance(0.8) ? r.pick(favourites) : r.pick(products);
      const grams = r.int(2, 30) * 10;
      g.rows.add('health_food', {
        id,
        date: d,
        meal,
        product_id: p.id,
        dish_id: null,
        title: p.name,
        grams,
        kcal: Math.round((p.kcal_100 * grams) / 100),
        protein: macro(p.protein_100, grams),
        fat: macro(p.fat_100, grams),
        carbs: macro(p.carbs_100, grams),
        ...stamps(at),
        deleted_at: null,
        origin_ref: r.chance(0.05) ? `inbox-food-${id.slice(-12)}` : null,
      });
    }
  }

  fillActivity(g, r, first);
  fillBody(g, r);
  fillMedical(g, r);
}

function fillActivity(g: Gen, r: Rng, first: string): void {
  const own = [
    { id: g.id(first), name: 'Скалодром', met: 8 },
    { id: g.id(first), name: 'Теннис', met: 7.3 },
  ];
  for (const t of own) {
    g.rows.add('health_activity_types', {
      ...t,
      archived: 0,
      uses: r.int(10, 80),
      ...stamps(first),
      deleted_at: null,
    });
  }
  const customIds = ['at-gym', 'at-home', 'at-bike', 'at-yoga', ...own.map((t) => t.id)];
  for (const d of g.days) {
    if (!r.chance(0.45 * Math.min(1, g.shape.scale * 4))) continue;
    const at = localIso(d, r.pick([7, 8, 18, 19, 20]), r.int(0, 59));
    const type = r.pick(['run', 'run', 'walk', 'walk', 'swim', 'custom', 'custom'] as const);
    const minutes = r.int(20, 90);
    const row = {
      id: g.id(at),
      date: d,
      type,
      custom_type_id: type === 'custom' ? r.pick(customIds) : null,
      distance_m: null as number | null,
      duration_sec: minutes * 60,
      steps: null as number | null,
      swim_style: null as string | null,
      intensity: null,
      kcal: Math.round(minutes * r.int(6, 11)),
      kcal_manual: 0,
      note: r.chance(0.15)
        ? r.pick(['Тяжело шло', 'Отличный темп', 'После работы', 'С другом'])
        : null,
      origin_ref: null,
      ...stamps(at),
      deleted_at: null,
    };
    if (type === 'run') row.distance_m = Math.round(minutes * r.int(150, 200));
    if (type === 'walk') {
      row.distance_m = Math.round(minutes * 85);
      row.steps = Math.round(row.distance_m / 0.72);
    }
    if (type === 'swim') {
      row.distance_m = r.int(20, 60) * 50;
      row.swim_style = r.pick([
        'leisure',
        'freestyle_moderate',
        'freestyle_fast',
        'breaststroke',
        'backstroke',
      ]);
    }
    g.rows.add('health_activity', row);
  }
}

function fillBody(g: Gen, r: Rng): void {
  let kg = 86;
  const thin = Math.min(1, g.shape.scale * 4);
  for (const d of g.days) {
    kg += r.normal(-0.004, 0.12);
    if (r.chance(0.4 * thin)) {
      const at = localIso(d, 7, r.int(0, 40));
      g.rows.add('health_weight', {
        id: g.id(at),
        date: d,
        kg: Math.round(kg * 10) / 10,
        ...stamps(at),
      });
    }
    const glasses = r.chance(0.8 * thin) ? r.int(2, 7) : 0;
    for (let k = 0; k < glasses; k++) {
      const at = localIso(d, 8 + k * 2, r.int(0, 59));
      g.rows.add('health_water', {
        id: g.id(at),
        date: d,
        ml: r.pick([250, 250, 250, 330, 500]),
        origin_ref: null,
        ...stamps(at),
        deleted_at: null,
      });
    }
    if (r.chance(0.35 * thin)) {
      const hour = r.pick([8, 21]);
      const at = localIso(d, hour, r.int(0, 59));
      const pressure = r.chance(0.8);
      const sys = Math.round(r.normal(122, 9));
      g.rows.add('health_vitals', {
        id: g.id(at),
        date: d,
        time: hhmm(hour, r.int(0, 59)),
        systolic: pressure ? sys : null,
        diastolic: pressure ? Math.round(sys * 0.65 + r.normal(0, 4)) : null,
        pulse: Math.round(r.normal(68, 7)),
        note: r.chance(0.05) ? 'После кофе' : null,
        origin_ref: null,
        ...stamps(at),
        deleted_at: null,
      });
    }
  }
}

function fillMedical(g: Gen, r: Rng): void {
  // A check-up every half year.
  for (let d = addDays(g.start, 20); d <= g.shape.today; d = addDays(d, r.int(150, 210))) {
    const at = g.at(addDays(d, 2), r);
    for (const [panel, indicator, unit, low, high, mean, sd] of LABS) {
      const value = Math.max(0, r.normal(mean, sd));
      g.rows.add('health_labs', {
        id: g.id(at),
        date: d,
        panel,
        indicator,
        value: String(Math.round(value * 10) / 10),
        unit,
        ref_low: low,
        ref_high: high,
        lab: r.pick(['Инвитро', 'Гемотест', 'KDL']),
        note: value > high ? 'Повторить через 3 месяца' : null,
        ...stamps(at),
        deleted_at: null,
      });
    }
  }
  for (let i = 0; i < g.n(15, 2); i++) {
    const d = g.day(r);
    const at = g.at(d, r);
    const [doctor, clinic, reason] = r.pick(DOCTORS);
    g.rows.add('health_visits', {
      id: g.id(at),
      date: d,
      doctor,
      clinic,
      reason,
      conclusion: r.pick(['Здорова', 'Без патологии', 'Наблюдение']),
      recommendations: r.pick(['Больше двигаться', 'Контроль через полгода', 'Витамин D зимой']),
      next_date: r.chance(0.5) ? addDays(d, 180) : null,
      ...stamps(at),
      deleted_at: null,
    });
  }
  for (let i = 0; i < g.n(12, 2); i++) {
    const [name, dose, times, every, withFood] = MEDS[i % MEDS.length]!;
    const start = g.day(r);
    const end = r.chance(0.8) ? addDays(start, r.int(7, 90)) : null;
    const at = g.at(start, r);
    const id = g.id(at);
    g.rows.add('health_meds', {
      id,
      name,
      dose,
      times: JSON.stringify(times),
      every_days: every,
      start_date: start,
      end_date: end,
      with_food: withFood,
      note: null,
      remind: r.chance(0.5) ? 1 : 0,
      ...stamps(at),
      deleted_at: null,
    });
    const last = end && end < g.shape.today ? end : g.shape.today;
    for (let d = start; d <= last; d = addDays(d, every)) {
      for (const time of times) {
        if (!r.chance(0.85)) continue;
        g.rows.add('health_med_log', {
          med_id: id,
          date: d,
          time,
          taken_at: localIso(d, Number(time.slice(0, 2)), r.int(0, 30)),
        });
      }
    }
  }
  for (let i = 0; i < g.n(6, 2); i++) {
    const d = g.day(r);
    const at = g.at(d, r);
    const lab = i % 2 === 0;
    // A stand-in page, not a real scan: a few bytes keep the vault small.
    const data = Buffer.from(`%PDF-1.4\n% sample ${i}\n`).toString('base64');
    g.rows.add('health_files', {
      id: g.id(at),
      owner: lab ? 'lab' : 'visit',
      owner_id: null,
      date: d,
      name: lab ? `анализы_${d}.pdf` : `заключение_${d}.pdf`,
      mime: 'application/pdf',
      size: Buffer.byteLength(data, 'base64'),
      data,
      ai: lab
        ? JSON.stringify({
            summary: 'Показатели в пределах нормы, кроме витамина D.',
            findings: ['Витамин D ниже нормы'],
            labs: [
              {
                date: d,
                panel: 'Витамины',
                indicator: 'Витамин D',
                value: '24',
                unit: 'нг/мл',
                ref_low: 30,
                ref_high: 100,
                lab: 'Инвитро',
              },
            ],
            visit: null,
            urgent: false,
            disclaimer: 'Это не диагноз. Обсудите результаты с врачом.',
            applied: true,
          })
        : null,
      ...stamps(at),
      deleted_at: null,
    });
  }
}
