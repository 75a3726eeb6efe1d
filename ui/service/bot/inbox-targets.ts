// Where opened inbox items are written: each section's own bot entry point, with the inbox item
// id as the reference that makes a second arrival change nothing.

import type { InboxAction, ItemPlan, OpenedItem } from '@core/bot';
import type { Currency } from '@core/finance';
import type { BotLabels } from '@core/health';
import type { BotInboxStore } from '../../data/bot-inbox';
import type { DiaryRepository } from '../../data/diary-repository';
import { errorText } from '../../data/errors';
import { healthErrorText } from '../../data/health-errors';
import type { HabitRepository } from '../../data/habits-repository';
import type { HealthBotEntries } from '../../data/health-bot';
import type { TaskRepository } from '../../data/tasks-repository';
import { translate } from '../../i18n/translate';

/** How one item of a drain was written: `ok` when it is to be acknowledged. */
export type AppliedItem = { ref: string; ok: true } | { ref: string; ok: false; error: string };

export interface InboxTargets {
  /** Writes one item; throws when it could not be written (the item stays for the next drain). */
  apply(ref: string, action: InboxAction, mainCurrency: Currency): Promise<void>;
  /** Writes a whole drain at once, item by item when that fails (default: item by item). */
  applyAll?(items: readonly OpenedItem[], mainCurrency: Currency): Promise<AppliedItem[]>;
}

/** Items one after another: one that fails does not hold back the rest. */
export async function applyEach(
  targets: Pick<InboxTargets, 'apply'>,
  items: readonly OpenedItem[],
  mainCurrency: Currency,
  vaultOpen: () => boolean = () => true,
): Promise<AppliedItem[]> {
  const out: AppliedItem[] = [];
  for (const { ref, action } of items) {
    try {
      if (!vaultOpen()) throw new Error('vault locked');
      await targets.apply(ref, action, mainCurrency);
      out.push({ ref, ok: true });
    } catch (e) {
      out.push({ ref, ok: false, error: errorText(e) });
    }
  }
  return out;
}

function appliedOf(plan: ItemPlan): AppliedItem {
  switch (plan.result) {
    case 'write':
    case 'skip':
      return { ref: plan.ref, ok: true };
    case 'refused':
      return { ref: plan.ref, ok: false, error: healthErrorText[plan.reason] };
    case 'error':
      return { ref: plan.ref, ok: false, error: plan.error };
  }
}

export interface RepositoryTargetParts {
  diary: Pick<DiaryRepository, 'addFromBot'>;
  habits: Pick<HabitRepository, 'get' | 'setCheck'>;
  tasks: Pick<TaskRepository, 'addFromBot'>;
  entries: Pick<HealthBotEntries, 'apply'>;
  /** The whole drain in one transaction; without it items are written one by one. */
  batch?: Pick<BotInboxStore, 'write'>;
  /** The food labels in the interface language (default: the current texts). */
  labels?: () => BotLabels;
}

export function botLabels(): BotLabels {
  return {
    food: translate('health.botFood'),
    aiEstimate: translate('health.botAiEstimate'),
    needKcal: translate('health.botNeedKcal'),
    grams: translate('units.g'),
    meals: {
      breakfast: translate('health.meal.breakfast'),
      lunch: translate('health.meal.lunch'),
      dinner: translate('health.meal.dinner'),
      snack: translate('health.meal.snack'),
    },
  };
}

export class RepositoryInboxTargets implements InboxTargets {
  constructor(private readonly parts: RepositoryTargetParts) {}

  async applyAll(items: readonly OpenedItem[], mainCurrency: Currency): Promise<AppliedItem[]> {
    const batch = this.parts.batch;
    if (!batch || items.length === 0) return applyEach(this, items, mainCurrency);
    let plans: ItemPlan[];
    try {
      plans = await batch.write(items, {
        mainCurrency,
        labels: (this.parts.labels ?? botLabels)(),
      });
    } catch {
      // Nothing of the batch was written: one by one, so one bad row cannot keep back the rest.
      return applyEach(this, items, mainCurrency);
    }
    return plans.map(appliedOf);
  }

  async apply(ref: string, action: InboxAction, mainCurrency: Currency): Promise<void> {
    const p = this.parts;
    switch (action.kind) {
      case 'mood':
        await p.diary.addFromBot(ref, action.date, action.score);
        return;
      case 'habit':
        // A habit deleted since the bot listed it has nothing to tick.
        if (await p.habits.get(action.habitId))
          await p.habits.setCheck(action.habitId, action.date, true);
        return;
      case 'entry':
        if (action.entry.kind === 'task') {
          const text = typeof action.entry.text === 'string' ? action.entry.text : '';
          await p.tasks.addFromBot(ref, text, action.date);
          return;
        }
        await p.entries.apply(action.entry, {
          ref,
          date: action.date,
          hour: action.hour,
          time: action.time,
          labels: (p.labels ?? botLabels)(),
          mainCurrency,
        });
        return;
      case 'ignore':
        return;
    }
  }
}
