// One meal of the day: its kcal, its entries (draggable to another meal or day) and "Добавить еду".

import type { FoodEntry, Meal } from '@core/health';
import { formatNumber } from '@core/format/number';
import { useI18n, useT, portionName } from '../../i18n';
import { localizeFoodTitle, productTranslator } from '@core/health';
import { allowDrop, droppedItem, startDrag } from './drag';
import { kcalText, mealLabel } from './labels';

export function MealCard({
  meal,
  entries,
  kcal,
  onAdd,
  onEdit,
  onRemove,
  onDropEntry,
}: {
  meal: Meal;
  entries: readonly FoodEntry[];
  kcal: number;
  onAdd: () => void;
  onEdit: (entry: FoodEntry) => void;
  onRemove: (entry: FoodEntry) => void;
  onDropEntry: (id: string) => void;
}) {
  const t = useT();
  const { language } = useI18n();
  const translator = productTranslator(language, portionName);
  const name = mealLabel(t, meal);
  return (
    <section
      className="health-card health-meal"
      aria-label={name}
      data-testid={`health-meal-${meal}`}
      onDragOver={allowDrop}
      onDrop={(e) => {
        const item = droppedItem(e);
        if (item?.kind === 'food' && !entries.some((x) => x.id === item.id)) onDropEntry(item.id);
      }}
    >
      <header className="health-card-head">
        <h3>{name}</h3>
        <span className="health-muted">{t('health.kcal', { value: kcalText(kcal) })}</span>
      </header>
      {entries.length > 0 ? (
        <ul className="health-list">
          {entries.map((entry) => {
            const title = localizeFoodTitle(entry.title, translator);
            return (
              <li
                key={entry.id}
                draggable
                title={t('health.dropHint')}
                onDragStart={(e) => startDrag(e, { kind: 'food', id: entry.id })}
              >
                <span className="health-entry-title">{title}</span>
                {entry.grams ? (
                  <span className="health-muted">
                    {formatNumber(entry.grams)} {t('units.g')}
                  </span>
                ) : null}
                <span className="health-entry-kcal">
                  {t('health.kcal', { value: kcalText(entry.kcal) })}
                </span>
                <button
                  type="button"
                  className="icon"
                  aria-label={`${t('common.edit')}: ${title}`}
                  title={t('common.edit')}
                  onClick={() => onEdit(entry)}
                >
                  ✎
                </button>
                <button
                  type="button"
                  className="icon"
                  aria-label={`${t('common.delete')}: ${title}`}
                  title={t('common.delete')}
                  onClick={() => onRemove(entry)}
                >
                  ×
                </button>
              </li>
            );
          })}
        </ul>
      ) : null}
      <button type="button" className="link health-add" onClick={onAdd}>
        + {t('health.addFood')}
      </button>
    </section>
  );
}
