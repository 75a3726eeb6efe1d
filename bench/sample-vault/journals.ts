// The diary, the themed journals, weekly reviews and companion conversations.

import { Gen, stamps } from './context';
import { addDays, isoWeekday, localIso } from './days';

const EMOTIONS = [
  'радость',
  'спокойствие',
  'благодарность',
  'усталость',
  'тревога',
  'грусть',
  'злость',
  'раздражение',
  'одиночество',
  'вдохновение',
];
const TAGS = [
  'спорт',
  'сон 7+ ч',
  'прогулка',
  'встреча с друзьями',
  'работа над стартапом',
  'чтение',
  'алкоголь',
];
const DIARY = [
  'Долго не могла уснуть, но утро вышло бодрым.',
  'На работе аврал, вечером гуляли в парке — отпустило.',
  'Спокойный день, доделала отчёт и приготовила ужин.',
  'Поругались из-за мелочи, потом помирились.',
  'Отличная тренировка, побила личный рекорд на 5 км.',
  'Весь день дождь, читала и пила чай.',
  'Встретились с Леной, проболтали три часа.',
  'Голова тяжёлая, всё валится из рук.',
  'Закрыли важную сделку в кофейне, праздновали.',
  'Сходили с родителями в театр.',
];
const NOTES: Record<string, { titles: string[]; about: string[]; texts: string[] }> = {
  'def-journal-relationships': {
    titles: ['Наш вечер', 'Разговор по душам', 'Годовщина', null as unknown as string],
    about: ['Аня', 'Аня', 'Мама'],
    texts: [
      'Договорились больше времени проводить без телефонов.',
      'Обсудили планы на лето, решили поехать к морю.',
      'Было непросто, но мы услышали друг друга.',
    ],
  },
  'def-journal-friends': {
    titles: ['Встреча выпускников', 'Баня с ребятами', 'Настолки', 'День рождения Серёжи'],
    about: ['Серёжа', 'Лена', 'Дима', 'Катя'],
    texts: [
      'Давно так не смеялся, договорились видеться чаще.',
      'Дима рассказал про переезд в Казань.',
      'Играли до трёх ночи, Лена выиграла все партии.',
    ],
  },
  'def-journal-travel': {
    titles: ['Рим, день первый', 'Казань на выходные', 'Байкал', 'Стамбул'],
    about: ['Рим', 'Казань', 'Байкал', 'Стамбул'],
    texts: [
      'Прошли пешком 20 км, ноги гудят, но оно того стоило.',
      'Самый вкусный завтрак в жизни — в маленьком кафе у вокзала.',
      'Лёд прозрачный, как стекло. Обязательно вернёмся зимой.',
    ],
  },
};
const CHAT = [
  [
    'Я опять сорвалась и не пошла на тренировку.',
    'Один пропуск не перечёркивает месяц. Что помешало сегодня?',
  ],
  [
    'Не могу решить, менять ли работу.',
    'Давайте разложим: что держит на текущем месте, а что тянет к новому?',
  ],
  [
    'Тревожно перед выступлением.',
    'Это нормальная реакция. Попробуйте отрепетировать вслух первые две минуты.',
  ],
];

export function fillJournals(g: Gen): void {
  const r = g.rng('journals');

  for (const d of g.days) {
    if (!r.chance(0.7)) continue;
    const at = g.at(d, r, 20, 24);
    const onlyMood = r.chance(0.25);
    const bot = r.chance(0.1);
    g.rows.add('diary_entries', {
      id: g.id(at),
      date: d,
      text: onlyMood ? null : r.pick(DIARY),
      mood: r.chance(0.95) ? Math.max(1, Math.min(5, Math.round(r.normal(3.6, 0.9)))) : null,
      emotions: JSON.stringify(r.some(EMOTIONS, r.int(0, 3))),
      origin: bot ? 'bot' : 'manual',
      origin_ref: bot ? `inbox-diary-${d}-${r.u32().toString(16)}` : null,
      ...stamps(at),
      deleted_at: null,
      tags: JSON.stringify(r.some(TAGS, r.int(0, 3))),
    });
  }

  const custom = g.id(g.at(g.start, r));
  g.rows.add('journals', {
    id: custom,
    kind: 'custom',
    title: 'Книги',
    icon: 'book',
    hidden: 0,
    sort: 4,
    ...stamps(g.at(g.start, r)),
    deleted_at: null,
  });
  const journalIds = [...Object.keys(NOTES), custom];
  for (let i = 0; i < g.n(600); i++) {
    const journal = r.pick(journalIds);
    const d = g.day(r);
    const at = g.at(d, r, 19, 24);
    const kit = NOTES[journal];
    g.rows.add('journal_notes', {
      id: g.id(at),
      journal_id: journal,
      date: d,
      title: kit
        ? r.pick(kit.titles)
        : r.pick(['«Мастер и Маргарита»', '«Атлант расправил плечи»', '«Думай медленно»']),
      text: kit
        ? r.pick(kit.texts)
        : 'Понравилась мысль про привычки: менять окружение проще, чем себя.',
      mood: r.chance(0.7) ? r.int(2, 5) : null,
      about: kit ? r.pick(kit.about) : null,
      tags: JSON.stringify(r.chance(0.4) ? [r.pick(['важное', 'семья', 'отпуск', 'идеи'])] : []),
      ...stamps(at),
      deleted_at: null,
    });
  }

  for (
    let d = addDays(g.start, 7 - isoWeekday(g.start) + 1);
    d <= g.shape.today;
    d = addDays(d, 7)
  ) {
    if (!r.chance(0.75)) continue;
    const at = localIso(addDays(d, 6), r.int(18, 22), r.int(0, 59));
    g.rows.add('weekly_reviews', {
      id: g.id(at),
      week_start: d,
      wins: r.pick([
        'Закрыла все задачи по проекту',
        'Три тренировки',
        'Наконец выспалась',
        'Провела выходные с семьёй',
      ]),
      lessons: r.pick([
        'Не брать созвоны после семи',
        'Планировать с запасом',
        'Просить помощи раньше',
        null,
      ]),
      focus: r.pick(['Спорт и сон', 'Отчёт для инвестора', 'Меньше соцсетей', 'Испанский']),
      ...stamps(at),
      deleted_at: null,
    });
  }

  for (let i = 0; i < g.n(40); i++) {
    const d = g.day(r);
    const at = g.at(d, r);
    const chat = g.id(at);
    const linked = r.chance(0.3) ? r.pick(journalIds) : null;
    g.rows.add('support_chats', {
      id: chat,
      title: r.pick([
        'Про работу',
        'Тревога перед выступлением',
        'Сорвалась с режима',
        'Разговор об отношениях',
      ]),
      ...stamps(at),
      deleted_at: null,
      journal_id: linked,
    });
    let t = Date.parse(at);
    for (let k = 0; k < r.int(1, 4); k++) {
      const [ask, answer] = r.pick(CHAT);
      for (const [role, text] of [
        ['user', ask],
        ['model', answer],
      ] as const) {
        t += r.int(20, 300) * 1000;
        const when = new Date(t).toISOString();
        g.rows.add('support_messages', {
          id: g.id(when),
          chat_id: chat,
          role,
          text: text!,
          crisis: 0,
          created_at: when,
        });
      }
    }
  }
}
