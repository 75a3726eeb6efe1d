// Where opened inbox items are written: each section's own bot entry point, with the inbox item
// id as the reference that makes a second arrival change nothing.

import type { InboxAction } from '@core/bot';
import type { Currency } from '@core/finance';
import type { BotLabels } from '@core/health';
import type { DiaryRepository } from '../../data/diary-repository';
import type { HabitRepository } from '../../data/habits-repository';
import type { HealthBotEntries } from '../../data/health-bot';
import type { TaskRepository } from '../../data/tasks-repository';
import { translate } from '../../i18n/translate';

export interface InboxTargets {
  /** Writes one item; throws when it could not be written (the item stays for the next drain). */
  apply(ref: string, action: InboxAction, mainCurrency: Currency): Promise<void>;
}

export interface RepositoryTargetParts {
  diary: Pick<DiaryRepository, 'addFromBot'>;
  habits: Pick<HabitRepository, 'get' | 'setCheck'>;
  tasks: Pick<TaskRepository, 'addFromBot'>;
  entries: Pick<HealthBotEntries, 'apply'>;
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
