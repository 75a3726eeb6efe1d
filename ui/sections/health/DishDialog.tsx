// "Создать блюдо": a name, the cooked weight, the ingredients (found by name, 100 g each to
// start) and the live values per 100 g.

import { useState } from 'react';
import { dishFormError, dishNutrients, parseDecimal, type Dish, type Product } from '@core/health';
import { errorText } from '../../data/errors';
import { useI18n, useT } from '../../i18n';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { showToast } from '../../components/toasts';
import { foodRepository } from '../../instances';
import { useHealthMutation, useProductSearch } from './health-hooks';
import { healthMessage, kcalText, oneDecimal } from './labels';

interface Item {
  product: Pick<Product, 'id' | 'name' | 'kcal_100' | 'protein_100' | 'fat_100' | 'carbs_100'>;
  grams: string;
}

const DISH_SEARCH_LIMIT = 8;

export function DishDialog({ dish, onClose }: { dish?: Dish; onClose: () => void }) {
  const t = useT();
  const { language } = useI18n();
  const [name, setName] = useState(dish?.name ?? '');
  const [total, setTotal] = useState(dish?.total_g ? String(dish.total_g) : '');
  const [items, setItems] = useState<Item[]>(
    () =>
      dish?.items
        .filter((i) => i.product)
        .map((i) => ({
          product: { id: i.product_id, ...i.product! },
          grams: String(i.grams),
        })) ?? [],
  );
  const [query, setQuery] = useState('');
  const dirty = useChangedFromStart([name, total, items]);
  const [tried, setTried] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const found = useProductSearch(query, language, DISH_SEARCH_LIMIT);

  const parsedItems = items.map((i) => ({
    product_id: i.product.id,
    grams: parseDecimal(i.grams),
  }));
  const totalG = parseDecimal(total);
  const formError = dishFormError({ name, items: parsedItems });
  const per100 = dishNutrients({
    total_g: totalG,
    items: items.map((i) => ({
      product_id: i.product.id,
      grams: parseDecimal(i.grams) ?? 0,
      product: i.product,
    })),
  });

  const save = useHealthMutation(async () => {
    const list = parsedItems.map((i) => ({ product_id: i.product_id, grams: i.grams ?? 0 }));
    if (dish) await foodRepository.updateDish(dish.id, name, list, totalG);
    else await foodRepository.createDish(name, list, totalG);
  });

  const submit = () => {
    setTried(true);
    if (formError) return;
    setFailure(null);
    save.mutate(undefined, {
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
      title={dish ? dish.name : t('health.products.addDish')}
      onClose={save.isPending ? undefined : onClose}
      className="health-dialog"
      testId="health-dish-dialog"
    >
      <form
        className="health-form"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        <FormField label={t('health.products.dishName')}>
          {(control) => (
            <input
              {...control}
              name="dish-name"
              value={name}
              onChange={(e) => setName(e.target.value)}
            />
          )}
        </FormField>
        <FormField label={t('health.products.dishTotal')} hint={t('health.products.dishTotalHint')}>
          {(control) => (
            <input
              {...control}
              name="dish-total"
              inputMode="decimal"
              value={total}
              onChange={(e) => setTotal(e.target.value)}
            />
          )}
        </FormField>
        <h3>{t('health.products.dishItems')}</h3>
        {items.length > 0 ? (
          <ul className="health-list health-dish-items">
            {items.map((item, index) => (
              <li key={`${item.product.id}-${index}`}>
                <span className="health-entry-title">{item.product.name}</span>
                <input
                  aria-label={`${t('health.food.grams')}: ${item.product.name}`}
                  inputMode="decimal"
                  className="health-grams-input"
                  value={item.grams}
                  onChange={(e) =>
                    setItems(
                      items.map((x, i) => (i === index ? { ...x, grams: e.target.value } : x)),
                    )
                  }
                />
                <span className="health-muted">{t('units.g')}</span>
                <button
                  type="button"
                  className="icon"
                  aria-label={`${t('common.delete')}: ${item.product.name}`}
                  title={t('common.delete')}
                  onClick={() => setItems(items.filter((_, i) => i !== index))}
                >
                  ×
                </button>
              </li>
            ))}
          </ul>
        ) : null}
        <FormField label={t('health.products.dishAddItem')} hint={t('health.food.searchHint')}>
          {(control) => (
            <input
              {...control}
              type="search"
              name="dish-search"
              value={query}
              onChange={(e) => setQuery(e.target.value)}
            />
          )}
        </FormField>
        {query.trim() ? (
          <ul className="health-results">
            {(found.data ?? []).map((p) => (
              <li key={p.id}>
                <button
                  type="button"
                  className="health-result"
                  onClick={() => {
                    setItems([...items, { product: p, grams: '100' }]);
                    setQuery('');
                  }}
                >
                  <span className="health-entry-title">{p.name}</span>
                  <span className="health-muted">
                    {t('health.kcal', { value: kcalText(p.kcal_100) })}
                  </span>
                </button>
              </li>
            ))}
          </ul>
        ) : null}
        <p className="health-live" data-testid="health-dish-per100">
          {t('health.products.dishPer100', { kcal: kcalText(per100.kcal_100) })} ·{' '}
          {t('health.pfc', {
            p: oneDecimal(per100.protein_100),
            f: oneDecimal(per100.fat_100),
            c: oneDecimal(per100.carbs_100),
          })}
        </p>
        {tried && formError ? (
          <p className="error-text" role="alert">
            {healthMessage('dish')}
          </p>
        ) : null}
        {failure ? (
          <p className="error-text" role="alert">
            {failure}
          </p>
        ) : null}
        <div className="actions">
          <button type="button" onClick={onClose} disabled={save.isPending}>
            {t('common.cancel')}
          </button>
          <button type="submit" className="primary" disabled={save.isPending}>
            {t('common.save')}
          </button>
        </div>
      </form>
    </Modal>
  );
}
