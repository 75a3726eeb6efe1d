// The recent entries from the vault's rows, with category and workout names in the interface
// language.

import { recentPayload, type RecentPayload } from '@core/bot';
import { convertMinor, type Currency } from '@core/finance';
import { todayLocal } from '@core/time';
import type { BotVaultReader } from '../../data/bot-readers';
import { builtinName } from '../../i18n/builtin-names';
import { translate } from '../../i18n/translate';

export function recentFromVault(
  reader: Pick<BotVaultReader, 'recentReads'>,
  now: () => number = Date.now,
) {
  return async (today: string, zone: string, mainCurrency: Currency): Promise<RecentPayload> => {
    const r = await reader.recentReads(now(), today);
    const categories = new Map(r.categories.map((c) => [c.id, builtinName(c.name)]));
    const types = new Map(r.activityTypes.map((t) => [t.id, t.name]));
    return recentPayload({
      today,
      mainCurrency,
      transactions: r.transactions.map((t) => ({
        id: t.id,
        kind: t.kind,
        date: t.date,
        comment: t.comment,
        amount_minor: t.amount_minor,
        currency: t.currency,
        amount_main_minor: convertMinor(t.amount_minor, t.currency, mainCurrency, t.date, r.rates),
        category: categories.get(t.category_id) ?? '',
        origin_ref: t.origin_ref,
      })),
      food: r.food.map((f) => ({
        id: f.id,
        date: f.date,
        title: f.title,
        kcal: f.kcal,
        grams: f.grams,
        meal: f.meal,
        origin_ref: f.origin_ref,
      })),
      workouts: r.workouts.map((w) => ({
        id: w.id,
        date: w.date,
        title:
          w.type === 'custom'
            ? builtinName(types.get(w.custom_type_id ?? '') ?? '')
            : translate(`health.activity.types.${w.type}`),
        kcal: w.kcal,
        duration_sec: w.duration_sec,
        origin_ref: w.origin_ref,
      })),
      tasks: r.tasks.map((t) => ({
        id: t.id,
        title: t.title,
        status: t.status,
        due_date: t.due_date,
        due_time: t.due_time,
        done_date: t.done_at ? todayLocal(t.done_at, zone) : null,
        origin_ref: t.origin_ref,
      })),
    });
  };
}
