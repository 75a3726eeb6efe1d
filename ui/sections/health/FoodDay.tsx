// Food of the shown day: the summary against the target, the four meals, and the dialogs that
// add, edit and move entries. Ctrl+N opens the add-food dialog for the snack.

import { useEffect, useState } from 'react';
import { entriesByMeal, type FoodEntry, type Meal } from '@core/health';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { foodRepository } from '../../instances';
import { showError, showToast } from '../../components/toasts';
import { AddFoodDialog } from './AddFoodDialog';
import { DishDialog } from './DishDialog';
import { FoodEntryDialog } from './FoodEntryDialog';
import { MealCard } from './MealCard';
import { ProductDialog } from './ProductDialog';
import { SummaryCard } from './SummaryCard';
import { useFoodDay, useHealthMutation } from './health-hooks';

/** The window event the shell raises on Ctrl+N. */
export const CREATE_EVENT = 'ombrel:create';

type Open =
  | { kind: 'add'; meal: Meal }
  | { kind: 'edit'; entry: FoodEntry }
  | { kind: 'product' }
  | { kind: 'dish' }
  | null;

export function FoodDay({ date }: { date: string }) {
  const t = useT();
  const day = useFoodDay(date);
  const [open, setOpen] = useState<Open>(null);

  useEffect(() => {
    const onCreate = () => setOpen({ kind: 'add', meal: 'snack' });
    window.addEventListener(CREATE_EVENT, onCreate);
    return () => window.removeEventListener(CREATE_EVENT, onCreate);
  }, []);

  const remove = useHealthMutation((id: string) => foodRepository.removeFood(id));
  const setMeal = useHealthMutation((v: { id: string; meal: Meal }) =>
    foodRepository.setFoodMeal(v.id, v.meal),
  );

  if (day.isPending) return <p className="muted">{t('common.loading')}</p>;
  if (day.error) {
    return (
      <p className="error-text" role="alert">
        {errorText(day.error)}
      </p>
    );
  }
  const { entries, summary, target } = day.data;
  const meals = entriesByMeal(entries);

  return (
    <section className="health-food" aria-label={t('health.addFood')}>
      <SummaryCard summary={summary} target={target} />
      <div className="health-meals">
        {meals.map(({ meal, entries: list, kcal }) => (
          <MealCard
            key={meal}
            meal={meal}
            entries={list}
            kcal={kcal}
            onAdd={() => setOpen({ kind: 'add', meal })}
            onEdit={(entry) => setOpen({ kind: 'edit', entry })}
            onRemove={(entry) =>
              remove.mutate(entry.id, {
                onSuccess: () => showToast(t('health.deleted')),
                onError: (error) => showError(errorText(error)),
              })
            }
            onDropEntry={(id) =>
              setMeal.mutate({ id, meal }, { onError: (error) => showError(errorText(error)) })
            }
          />
        ))}
      </div>
      <div className="health-food-actions">
        <button type="button" onClick={() => setOpen({ kind: 'product' })}>
          {t('health.products.add')}
        </button>
        <button type="button" onClick={() => setOpen({ kind: 'dish' })}>
          {t('health.products.addDish')}
        </button>
      </div>
      {open?.kind === 'add' ? (
        <AddFoodDialog
          date={date}
          meal={open.meal}
          onClose={() => setOpen(null)}
          onNewProduct={() => setOpen({ kind: 'product' })}
          onNewDish={() => setOpen({ kind: 'dish' })}
        />
      ) : null}
      {open?.kind === 'edit' ? (
        <FoodEntryDialog entry={open.entry} onClose={() => setOpen(null)} />
      ) : null}
      {open?.kind === 'product' ? <ProductDialog onClose={() => setOpen(null)} /> : null}
      {open?.kind === 'dish' ? <DishDialog onClose={() => setOpen(null)} /> : null}
    </section>
  );
}
