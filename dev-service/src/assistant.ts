import { ApiError, badRequest, decodeBase64, isIsoDate, isObject, type Json } from './http.js';
import { authed, type Route } from './router.js';
import type { Service } from './service.js';
import type { User } from './state.js';

// The assistant's answers here are fixed functions of the request, so tests can rely on them.

type Lang = 'ru' | 'en';
const langOf = (body: Json): Lang => (body.lang === 'ru' || body.lang === undefined ? 'ru' : 'en');
const t = (lang: Lang, ru: string, en: string) => (lang === 'ru' ? ru : en);

const addDays = (date: string, n: number): string =>
  new Date(Date.parse(`${date}T00:00:00Z`) + n * 86_400_000).toISOString().slice(0, 10);

function lastDayOfMonth(y: number, m: number): string {
  return new Date(Date.UTC(y, m, 0)).toISOString().slice(0, 10);
}

/** End of the period of a goal level that contains `today`. */
function periodEnd(level: string, today: string): string {
  const y = Number(today.slice(0, 4));
  const m = Number(today.slice(5, 7));
  if (level === 'month') return lastDayOfMonth(y, m);
  if (level === 'quarter') return lastDayOfMonth(y, Math.ceil(m / 3) * 3);
  if (level === 'year') return `${y}-12-31`;
  return `${y + 9}-12-31`;
}

function todayOf(body: Json, svc: Service): string {
  return isIsoDate(body.today) ? body.today : svc.opts.now().toISOString().slice(0, 10);
}

function goalOf(body: Json): Json & { title: string } {
  const g = body.goal;
  if (!isObject(g) || typeof g.title !== 'string' || g.title.trim() === '') {
    throw badRequest('goal.title обязателен');
  }
  return g as Json & { title: string };
}

function smartCoach(body: Json, svc: Service, lang: Lang): Json {
  const goal = goalOf(body);
  const today = todayOf(body, svc);
  const title = goal.title.trim();
  const level = typeof goal.level === 'string' ? goal.level : 'month';
  const unit = typeof goal.metric_unit === 'string' && goal.metric_unit ? goal.metric_unit : null;
  const target = typeof goal.target_value === 'number' ? goal.target_value : null;
  const due = isIsoDate(goal.due_date) ? goal.due_date : null;
  const criteria = [
    {
      letter: 'S',
      ok: title.split(/\s+/).length >= 3,
      note: t(lang, 'Сформулируйте конкретный результат.', 'State a concrete result.'),
    },
    {
      letter: 'M',
      ok: unit !== null && target !== null,
      note: t(lang, 'Нужны число и единица измерения.', 'Add a number and a unit.'),
    },
    {
      letter: 'A',
      ok: true,
      note: t(lang, 'Проверьте, хватает ли времени и сил.', 'Check you have the time and energy.'),
    },
    {
      letter: 'R',
      ok: isObject(body.parent) || Boolean(goal.description),
      note: t(lang, 'Свяжите цель с более крупной.', 'Tie it to a bigger goal.'),
    },
    { letter: 'T', ok: due !== null, note: t(lang, 'Назначьте срок.', 'Set a deadline.') },
  ];
  const passed = criteria.filter((c) => c.ok).length;
  const dueDate = due ?? periodEnd(level, today);
  const u = unit ?? t(lang, 'раз', 'times');
  const v = target ?? 10;
  return {
    summary: t(
      lang,
      `Цель «${title}»: выполнено ${passed} из 5 критериев SMART.`,
      `Goal "${title}": ${passed} of 5 SMART criteria met.`,
    ),
    criteria,
    rewrites: [
      {
        title: `${title}: ${v} ${u}`,
        description: t(
          lang,
          `Измеримый вариант цели «${title}».`,
          `A measurable version of "${title}".`,
        ),
        target_value: v,
        metric_unit: u,
        due_date: dueDate,
      },
      {
        title: t(lang, `${title} — к ${dueDate}`, `${title} by ${dueDate}`),
        description: typeof goal.description === 'string' ? goal.description : '',
        target_value: target,
        metric_unit: unit,
        due_date: dueDate,
      },
    ],
  };
}

const MONTHS_RU = [
  'январь',
  'февраль',
  'март',
  'апрель',
  'май',
  'июнь',
  'июль',
  'август',
  'сентябрь',
  'октябрь',
  'ноябрь',
  'декабрь',
];
const MONTHS_EN = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
];

function goalDecompose(body: Json, svc: Service, lang: Lang): Json {
  const goal = goalOf(body);
  const today = todayOf(body, svc);
  const child = body.child_level;
  if (child !== 'year' && child !== 'quarter' && child !== 'month') {
    throw badRequest('child_level — year, quarter или month');
  }
  const existing = new Set(
    (Array.isArray(body.existing) ? body.existing : []).map((e) => String(e).trim().toLowerCase()),
  );
  let y = Number(today.slice(0, 4));
  let m = Number(today.slice(5, 7));
  const parts: { label: string; due: string }[] = [];
  if (child === 'year') {
    for (let i = 0; i < 3; i++) parts.push({ label: `${y + i}`, due: `${y + i}-12-31` });
  } else if (child === 'quarter') {
    let q = Math.ceil(m / 3);
    for (let i = 0; i < 4; i++) {
      parts.push({ label: `Q${q} ${y}`, due: lastDayOfMonth(y, q * 3) });
      if (++q > 4) [q, y] = [1, y + 1];
    }
  } else {
    for (let i = 0; i < 3; i++) {
      const name = (lang === 'ru' ? MONTHS_RU : MONTHS_EN)[m - 1];
      parts.push({ label: `${name} ${y}`, due: lastDayOfMonth(y, m) });
      if (++m > 12) [m, y] = [1, y + 1];
    }
  }
  const target = typeof goal.target_value === 'number' ? goal.target_value : null;
  const unit = typeof goal.metric_unit === 'string' && goal.metric_unit ? goal.metric_unit : null;
  const subgoals = parts
    .map((p, i) => ({
      title: `${goal.title.trim()}: ${p.label}`,
      description: t(lang, `Шаг ${i + 1} из ${parts.length}.`, `Step ${i + 1} of ${parts.length}.`),
      due_date: p.due,
      metric_unit: unit,
      target_value: target === null ? null : Math.round((target / parts.length) * 100) / 100,
    }))
    .filter((s) => !existing.has(s.title.toLowerCase()));
  return { subgoals };
}

const toMin = (hhmm: unknown): number | null => {
  if (typeof hhmm !== 'string' || !/^\d{2}:\d{2}$/.test(hhmm)) return null;
  return Number(hhmm.slice(0, 2)) * 60 + Number(hhmm.slice(3));
};
const toHhMm = (min: number) =>
  `${String(Math.floor(min / 60)).padStart(2, '0')}:${String(min % 60).padStart(2, '0')}`;

function dayPlanner(body: Json, _svc: Service, lang: Lang): Json {
  const free = (Array.isArray(body.free) ? body.free : [])
    .map((w) => (isObject(w) ? { start: toMin(w.start), end: toMin(w.end) } : null))
    .filter((w): w is { start: number; end: number } => w?.start != null && w.end != null)
    .sort((a, b) => a.start - b.start);
  const tasks = (Array.isArray(body.tasks) ? body.tasks : []).filter(isObject);
  const goals = (Array.isArray(body.goals) ? body.goals : []).filter(isObject);
  const TASK_MIN = 30;
  const GOAL_MIN = 45;
  const plan: Json[] = [];
  const skipped: unknown[] = [];
  let wi = 0;
  let cursor = free[0]?.start ?? 0;
  const place = (len: number): [number, number] | null => {
    while (wi < free.length) {
      const w = free[wi]!;
      cursor = Math.max(cursor, w.start);
      if (cursor + len <= w.end) {
        const at = cursor;
        cursor += len + 5;
        return [at, at + len];
      }
      wi++;
    }
    return null;
  };
  for (const task of tasks) {
    const slot = place(TASK_MIN);
    if (!slot) {
      skipped.push(task.id);
      continue;
    }
    plan.push({
      start: toHhMm(slot[0]),
      end: toHhMm(slot[1]),
      title: String(task.title ?? ''),
      reason: t(lang, 'Задача на сегодня', 'Task for today'),
      task_id: task.id ?? null,
      goal_id: task.goal_id ?? null,
    });
  }
  const goal = goals[0];
  const slot = goal ? place(GOAL_MIN) : null;
  if (goal && slot) {
    plan.push({
      start: toHhMm(slot[0]),
      end: toHhMm(slot[1]),
      title: t(
        lang,
        `Работа над целью: ${String(goal.title ?? '')}`,
        `Work on: ${String(goal.title ?? '')}`,
      ),
      reason: t(lang, 'Время на главную цель', 'Time for the main goal'),
      task_id: null,
      goal_id: goal.id ?? null,
    });
  }
  return {
    note: t(lang, `Запланировано блоков: ${plan.length}.`, `${plan.length} blocks planned.`),
    plan,
    skipped,
  };
}

function healthDoc(body: Json, svc: Service, lang: Lang): Json {
  const today = todayOf(body, svc);
  const file = body.file;
  if (!isObject(file) || typeof file.mime !== 'string' || !decodeBase64(file.data)) {
    throw badRequest('file — mime и data (Base64)');
  }
  const disclaimer = t(
    lang,
    'Это не медицинское заключение. Обсудите результаты с врачом.',
    'This is not a medical opinion. Discuss the results with a doctor.',
  );
  if (body.kind === 'visit') {
    return {
      summary: t(
        lang,
        'Выписка терапевта: наблюдение, контроль через месяц.',
        'GP letter: follow-up in a month.',
      ),
      findings: [t(lang, 'Жалоб на момент осмотра нет', 'No complaints at the visit')],
      labs: [],
      visit: {
        date: today,
        doctor: t(lang, 'Терапевт', 'GP'),
        clinic: t(lang, 'Тестовая клиника', 'Test clinic'),
        reason: t(lang, 'Профилактический осмотр', 'Check-up'),
        conclusion: t(lang, 'Здоров', 'Healthy'),
        recommendations: t(lang, 'Повторный осмотр через месяц', 'Follow-up in a month'),
        next_date: addDays(today, 30),
      },
      urgent: false,
      disclaimer,
    };
  }
  if (body.kind !== 'lab') throw badRequest('kind — lab или visit');
  const panel = t(lang, 'Общий анализ крови', 'Complete blood count');
  const lab = t(lang, 'Тестовая лаборатория', 'Test lab');
  return {
    summary: t(
      lang,
      'Большинство показателей в норме, ферритин снижен.',
      'Most values are normal; ferritin is low.',
    ),
    findings: [t(lang, 'Ферритин ниже нормы', 'Ferritin below range')],
    labs: [
      {
        date: today,
        panel,
        indicator: t(lang, 'Гемоглобин', 'Haemoglobin'),
        value: '135',
        unit: 'г/л',
        ref_low: 120,
        ref_high: 160,
        lab,
      },
      {
        date: today,
        panel,
        indicator: t(lang, 'Ферритин', 'Ferritin'),
        value: '18',
        unit: 'мкг/л',
        ref_low: 30,
        ref_high: 400,
        lab,
      },
    ],
    visit: null,
    urgent: false,
    disclaimer,
  };
}

const URGENT_RE =
  /боль в груди|не могу дышать|потер(ял|я) сознани|chest pain|can't breathe|cannot breathe/i;

function healthQa(body: Json, _svc: Service, lang: Lang): Json {
  if (typeof body.question !== 'string' || body.question.trim() === '') {
    throw badRequest('question обязателен');
  }
  const q = body.question.trim();
  const meds = Array.isArray(body.meds) ? body.meds.length : 0;
  const labs = Array.isArray(body.labs) ? body.labs.length : 0;
  return {
    answer: t(
      lang,
      `Вы спросили: «${q}». С учётом лекарств (${meds}) и анализов (${labs}) лучше обсудить это с терапевтом.`,
      `You asked: "${q}". Given ${meds} medicines and ${labs} lab results, discuss it with a GP.`,
    ),
    urgent: URGENT_RE.test(q),
    disclaimer: t(
      lang,
      'Это общая информация, а не медицинский совет.',
      'This is general information, not medical advice.',
    ),
  };
}

function businessManager(body: Json, _svc: Service, lang: Lang): Json {
  if (typeof body.title !== 'string') throw badRequest('title обязателен');
  const months = (Array.isArray(body.months) ? body.months : []).filter(isObject);
  const num = (v: unknown) => (typeof v === 'number' ? v : 0);
  const first = months[0];
  const last = months[months.length - 1];
  const dynamics =
    first && last
      ? t(
          lang,
          `Выручка: ${num(first.revenue)} → ${num(last.revenue)} ${String(body.currency ?? '')}, прибыль: ${num(first.profit)} → ${num(last.profit)}.`,
          `Revenue: ${num(first.revenue)} → ${num(last.revenue)} ${String(body.currency ?? '')}, profit: ${num(first.profit)} → ${num(last.profit)}.`,
        )
      : t(lang, 'Данных по месяцам нет.', 'No monthly data.');
  const losing = months.filter((m) => num(m.profit) < 0).length;
  return {
    dynamics,
    observations: [
      t(
        lang,
        `Убыточных месяцев: ${losing} из ${months.length}.`,
        `Loss-making months: ${losing} of ${months.length}.`,
      ),
      t(
        lang,
        `Экспериментов: ${Array.isArray(body.experiments) ? body.experiments.length : 0}.`,
        `Experiments: ${Array.isArray(body.experiments) ? body.experiments.length : 0}.`,
      ),
    ],
    questions: [
      t(
        lang,
        'Какая статья расходов растёт быстрее выручки?',
        'Which cost grows faster than revenue?',
      ),
      t(lang, 'Что покажет следующий эксперимент?', 'What will the next experiment show?'),
    ],
  };
}

const ROLES: Record<string, (body: Json, svc: Service, lang: Lang) => Json> = {
  smart_coach: smartCoach,
  goal_decompose: goalDecompose,
  day_planner: dayPlanner,
  health_doc: healthDoc,
  health_qa: healthQa,
  business_manager: businessManager,
};

const CRISIS_RE =
  /суицид|покончить с собой|убить себя|не хочу жить|причинить себе вред|suicid|kill myself|end my life|self-harm|hurt myself/i;

function countRequest(svc: Service, user: User): void {
  const day = svc.opts.now().toISOString().slice(0, 10);
  if (user.ai.day !== day) user.ai = { day, count: 0 };
  if (user.ai.count >= svc.opts.aiDailyLimit) {
    throw new ApiError(429, 'ai_limit', 'На сегодня лимит запросов к ассистенту исчерпан.');
  }
  user.ai.count++;
  svc.changed();
}

function takeNext(svc: Service, which: 'nextHelper' | 'nextChat'): Json | null {
  const next = svc[which];
  svc[which] = null;
  if (next?.kind === 'error') throw new ApiError(next.status, next.error, next.message);
  return next ? next.value : null;
}

export function assistantRoutes(svc: Service): Route[] {
  return [
    authed('POST', /^\/ai\/helper$/, async (ctx) => {
      const body = await ctx.json();
      countRequest(svc, ctx.user);
      const next = takeNext(svc, 'nextHelper');
      if (next) return { result: next };
      const role = typeof body.role === 'string' ? ROLES[body.role] : undefined;
      if (!role) throw badRequest('Неизвестная роль ассистента', 'bad_role');
      return { result: role(body, svc, langOf(body)) };
    }),

    authed('POST', /^\/support\/chat$/, async (ctx) => {
      const body = await ctx.json();
      const msgs = body.messages;
      if (
        !Array.isArray(msgs) ||
        msgs.length === 0 ||
        msgs.length > 20 ||
        !msgs.every(
          (m) =>
            isObject(m) && (m.role === 'user' || m.role === 'model') && typeof m.text === 'string',
        )
      ) {
        throw badRequest('messages — от 1 до 20 сообщений с role и text');
      }
      const last = msgs[msgs.length - 1] as { role: string; text: string };
      if (last.role !== 'user') throw badRequest('Последнее сообщение должно быть от пользователя');
      countRequest(svc, ctx.user);
      const next = takeNext(svc, 'nextChat');
      if (next) return next;
      const lang = langOf(body);
      if (CRISIS_RE.test(last.text)) {
        return {
          reply: t(
            lang,
            'Мне очень жаль, что вам сейчас так тяжело. Вы не одни: пожалуйста, позвоните на линию помощи или в экстренные службы прямо сейчас.',
            "I'm so sorry you're going through this. You're not alone: please call a helpline or emergency services right now.",
          ),
          crisis: true,
        };
      }
      const snippet = last.text.trim().slice(0, 80);
      const topic =
        isObject(body.topic) && typeof body.topic.title === 'string' ? body.topic.title : null;
      const about = topic ? t(lang, ` (журнал «${topic}»)`, ` (journal "${topic}")`) : '';
      return {
        reply: t(
          lang,
          `Я слышу вас${about}: «${snippet}». Что из этого сейчас для вас важнее всего?`,
          `I hear you${about}: "${snippet}". What matters most to you in this right now?`,
        ),
        crisis: false,
      };
    }),
  ];
}
