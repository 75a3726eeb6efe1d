// "Изменить запись": the meal, and the grams (numbers rescaled) or, without grams, the kcal.

import { useState } from 'react';
import {
  MEALS,
  parseDecimal,
  parseGrams,
  rescaleEntry,
  type FoodEntry,
  type Meal,
} from '@core/health';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { SelectField } from '../../components/SelectField';
import { showToast } from '../../components/toasts';
import { foodRepository } from '../../instances';
import { useHealthMutation } from './health-hooks';
import { gramsMessage, healthMessage, mealLabel, resultLine } from './labels';

export function FoodEntryDialog({ entry, onClose }: { entry: FoodEntry; onClose: () => void }) {
  const t = useT();
  const byGrams = entry.grams !== null && entry.grams > 0;
  const [meal, setMeal] = useState<Meal>(entry.meal ?? 'snack');
  const [grams, setGrams] = useState(byGrams ? String(entry.grams) : '');
  const [kcal, setKcal] = useState(String(entry.kcal));
  const [failure, setFailure] = useState<string | null>(null);
  const dirty = useChangedFromStart([meal, grams, kcal]);
  const save = useHealthMutation((change: { meal: Meal; grams: number | null; kcal: number }) =>
    foodRepository.updateFood(entry, change),
  );

  const g = parseGrams(grams);
  const k = parseDecimal(kcal);
  const ready = byGrams ? g.ok : k !== null && k >= 0;
  let preview: string | null = null;
  if (byGrams && g.ok) {
    preview = resultLine(t, rescaleEntry(entry, { meal, grams: g.grams, kcal: entry.kcal }));
  }

  const submit = () => {
    if (!ready) return;
    setFailure(null);
    const change =
      byGrams && g.ok
        ? { meal, grams: g.grams, kcal: entry.kcal }
        : { meal, grams: entry.grams, kcal: k ?? 0 };
    save.mutate(change, {
      onSuccess: () => {
        showToast(t('health.saved'));
        onClose();
      },
      onError: (error) => setFailure(errorText(error)),
    });
  };

  return (
    <Modal
      dirty={dirty}
      title={t('health.food.editTitle')}
      description={entry.title}
      onClose={save.isPending ? undefined : onClose}
      testId="health-entry-dialog"
    >
      <form
        className="health-form"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        <SelectField
          label={t('health.food.meal')}
          name="meal"
          value={meal}
          options={MEALS.map((m) => ({ value: m, label: mealLabel(t, m) }))}
          onChange={setMeal}
        />
        {byGrams ? (
          <FormField label={t('health.food.grams')} error={!g.ok ? gramsMessage(t, g.code) : null}>
            {(control) => (
              <input
                {...control}
                name="grams"
                inputMode="decimal"
                value={grams}
                onChange={(e) => setGrams(e.target.value)}
              />
            )}
          </FormField>
        ) : (
          <FormField
            label={t('health.food.kcal')}
            error={k === null || k < 0 ? healthMessage('kcal') : null}
          >
            {(control) => (
              <input
                {...control}
                name="kcal"
                inputMode="decimal"
                value={kcal}
                onChange={(e) => setKcal(e.target.value)}
              />
            )}
          </FormField>
        )}
        {preview ? <p className="health-live">{preview}</p> : null}
        {failure ? (
          <p className="error-text" role="alert">
            {failure}
          </p>
        ) : null}
        <div className="actions">
          <button type="button" onClick={onClose} disabled={save.isPending}>
            {t('common.cancel')}
          </button>
          <button type="submit" className="primary" disabled={!ready || save.isPending}>
            {t('common.save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
