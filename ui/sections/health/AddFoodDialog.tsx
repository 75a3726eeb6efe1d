// "Добавить еду · {meal}": a product found by name, an own dish, or a quick entry, each with
// its grams; the live line shows what the entry will hold before it is added.

import { useEffect, useId, useRef, useState } from 'react';
import {
  dishNutrients,
  nutrientsFor,
  parseGrams,
  parseQuickForm,
  type Dish,
  type Meal,
  type Per100,
  type Product,
} from '@core/health';
import { formatNumber } from '@core/format/number';
import { errorText } from '../../data/errors';
import { useI18n, useT } from '../../i18n';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { showToast } from '../../components/toasts';
import { foodRepository } from '../../instances';
import { useDishes, useHealthMutation, useProductSearch } from './health-hooks';
import { gramsMessage, healthMessage, kcalText, mealLabel, resultLine } from './labels';

type Tab = 'products' | 'dishes' | 'quick';
type Picked = { kind: 'product'; product: Product } | { kind: 'dish'; dish: Dish };

export function AddFoodDialog({
  date,
  meal,
  onClose,
  onNewProduct,
  onNewDish,
}: {
  date: string;
  meal: Meal;
  onClose: () => void;
  onNewProduct: () => void;
  onNewDish: () => void;
}) {
  const t = useT();
  const { language } = useI18n();
  const tabsId = useId();
  const [tab, setTab] = useState<Tab>('products');
  const [query, setQuery] = useState('');
  const [picked, setPicked] = useState<Picked | null>(null);
  const [grams, setGrams] = useState('100');
  const [quick, setQuick] = useState({ title: '', kcal: '', grams: '', save: false });
  const [failure, setFailure] = useState<string | null>(null);
  const dirty = useChangedFromStart([picked, grams, quick]);
  const products = useProductSearch(query, language);
  const gramsInput = useRef<HTMLInputElement>(null);
  // The picked item's button goes away: the focus moves on to its grams.
  useEffect(() => {
    if (picked) gramsInput.current?.focus();
  }, [picked]);
  const dishes = useDishes();

  const add = useHealthMutation(async (): Promise<unknown> => {
    if (tab === 'quick') {
      const parsed = parseQuickForm(quick);
      if (!parsed.ok) throw new Error('unreachable');
      return foodRepository.addQuickFood(date, meal, parsed.food, quick.save);
    }
    const g = parseGrams(grams);
    if (!g.ok || !picked) throw new Error('unreachable');
    if (picked.kind === 'dish')
      return foodRepository.addFoodFromDish(date, meal, picked.dish, g.grams);
    // The name as shown: in another language the translated name is stored.
    return foodRepository.addFoodFromProduct(
      date,
      meal,
      picked.product.id,
      g.grams,
      picked.product.name,
    );
  });

  const submit = () => {
    setFailure(null);
    add.mutate(undefined, {
      onSuccess: () => {
        showToast(t('health.saved'));
        onClose();
      },
      onError: (error) => setFailure(errorText(error)),
    });
  };

  const gramsCheck = parseGrams(grams);
  const per100: Per100 | null =
    picked?.kind === 'product'
      ? picked.product
      : picked?.kind === 'dish'
        ? dishNutrients(picked.dish)
        : null;

  const gramsForm = picked && per100 && (
    <form
      className="health-form health-grams"
      data-testid="health-grams-form"
      onSubmit={(e) => {
        e.preventDefault();
        if (gramsCheck.ok) submit();
      }}
    >
      <p className="health-picked">
        <strong>{picked.kind === 'product' ? picked.product.name : picked.dish.name}</strong>
      </p>
      <FormField
        label={t('health.food.grams')}
        error={grams.trim() && !gramsCheck.ok ? gramsMessage(t, gramsCheck.code) : null}
      >
        {(control) => (
          <input
            {...control}
            name="grams"
            inputMode="decimal"
            value={grams}
            ref={gramsInput}
            onChange={(e) => setGrams(e.target.value)}
          />
        )}
      </FormField>
      {picked.kind === 'product' && picked.product.portion_g ? (
        <div className="health-buttons" role="group" aria-label={t('health.food.portions')}>
          {[1, 2].map((n) => (
            <button
              key={n}
              type="button"
              onClick={() => setGrams(String(n * (picked.product.portion_g ?? 0)))}
            >
              {t('health.food.portionOf', {
                n,
                name: picked.product.portion_name ?? '',
                g: formatNumber(n * (picked.product.portion_g ?? 0)),
              })}
            </button>
          ))}
        </div>
      ) : null}
      <p className="health-live" aria-live="polite" data-testid="health-grams-result">
        {gramsCheck.ok ? resultLine(t, nutrientsFor(per100, gramsCheck.grams)) : '—'}
      </p>
      <div className="actions">
        <button type="button" onClick={() => setPicked(null)}>
          {t('common.cancel')}
        </button>
        <button type="submit" className="primary" disabled={!gramsCheck.ok || add.isPending}>
          {t('health.food.add')}
        </button>
      </div>
    </form>
  );

  const pick = (p: Picked) => {
    setPicked(p);
    setGrams('100');
    setFailure(null);
  };

  let body;
  if (gramsForm) {
    body = gramsForm;
  } else if (tab === 'products') {
    const list = products.data ?? [];
    body = (
      <div className="health-search">
        <FormField label={t('health.food.search')} hint={t('health.food.searchHint')}>
          {(control) => (
            <input
              {...control}
              type="search"
              name="product-search"
              value={query}
              onChange={(e) => setQuery(e.target.value)}
            />
          )}
        </FormField>
        {products.isSuccess && list.length === 0 ? (
          <p className="health-muted">{t('health.food.noResults')}</p>
        ) : (
          <ul className="health-results" aria-label={t('health.food.results')}>
            {list.map((p) => (
              <li key={p.id}>
                <button
                  type="button"
                  className="health-result"
                  onClick={() => pick({ kind: 'product', product: p })}
                >
                  <span className="health-entry-title">{p.name}</span>
                  {p.approx ? (
                    <span className="health-mark" title={t('health.food.approxHint')}>
                      {t('health.food.approx')}
                    </span>
                  ) : null}
                  {p.source === 'user' ? (
                    <span className="health-mark">{t('health.food.mine')}</span>
                  ) : null}
                  <span className="health-muted">
                    {t('health.kcal', { value: kcalText(p.kcal_100) })}
                  </span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
    );
  } else if (tab === 'dishes') {
    const list = dishes.data ?? [];
    body =
      dishes.isSuccess && list.length === 0 ? (
        <p className="health-muted">{t('health.food.noDishes')}</p>
      ) : (
        <ul className="health-results">
          {list.map((d) => (
            <li key={d.id}>
              <button
                type="button"
                className="health-result"
                onClick={() => pick({ kind: 'dish', dish: d })}
              >
                <span className="health-entry-title">{d.name}</span>
                <span className="health-muted">
                  {t('health.kcal', { value: kcalText(dishNutrients(d).kcal_100) })}{' '}
                  {t('health.per100')}
                </span>
              </button>
            </li>
          ))}
        </ul>
      );
  } else {
    const parsed = parseQuickForm(quick);
    const typed =
      quick.title.trim() !== '' || quick.kcal.trim() !== '' || quick.grams.trim() !== '';
    let quickError: string | null = null;
    if (!parsed.ok && typed) {
      quickError =
        parsed.code === 'too_many' ? gramsMessage(t, 'too_many') : healthMessage('product');
    }
    body = (
      <form
        className="health-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (parsed.ok) submit();
        }}
      >
        <FormField label={t('health.food.quickTitle')}>
          {(control) => (
            <input
              {...control}
              name="quick-title"
              value={quick.title}
              onChange={(e) => setQuick({ ...quick, title: e.target.value })}
            />
          )}
        </FormField>
        <FormField label={t('health.food.quickKcal')}>
          {(control) => (
            <input
              {...control}
              name="quick-kcal"
              inputMode="decimal"
              value={quick.kcal}
              onChange={(e) => setQuick({ ...quick, kcal: e.target.value })}
            />
          )}
        </FormField>
        <FormField label={t('health.food.quickGrams')}>
          {(control) => (
            <input
              {...control}
              name="quick-grams"
              inputMode="decimal"
              value={quick.grams}
              onChange={(e) => setQuick({ ...quick, grams: e.target.value })}
            />
          )}
        </FormField>
        <label className="health-check">
          <input
            type="checkbox"
            checked={quick.save}
            onChange={(e) => setQuick({ ...quick, save: e.target.checked })}
          />
          {t('health.food.saveAsProduct')}
        </label>
        {quickError ? <p className="health-muted">{quickError}</p> : null}
        <div className="actions">
          <button type="submit" className="primary" disabled={!parsed.ok || add.isPending}>
            {t('health.food.add')}
          </button>
        </div>
      </form>
    );
  }

  const tabs: Tab[] = ['products', 'dishes', 'quick'];
  const tabLabel = {
    products: t('health.food.tabProducts'),
    dishes: t('health.food.tabDishes'),
    quick: t('health.food.tabQuick'),
  };

  return (
    <Modal
      dirty={dirty}
      title={`${t('health.food.title')} · ${mealLabel(t, meal)}`}
      onClose={add.isPending ? undefined : onClose}
      closeButton
      className="health-dialog"
      testId="health-add-food"
    >
      <div role="tablist" className="health-tabs" aria-label={t('health.food.title')}>
        {tabs.map((id) => (
          <button
            key={id}
            type="button"
            role="tab"
            id={`${tabsId}-${id}`}
            aria-selected={tab === id}
            aria-controls={`${tabsId}-panel`}
            onClick={() => {
              setTab(id);
              setPicked(null);
              setFailure(null);
            }}
          >
            {tabLabel[id]}
          </button>
        ))}
      </div>
      <div role="tabpanel" id={`${tabsId}-panel`} aria-labelledby={`${tabsId}-${tab}`}>
        {body}
      </div>
      {failure ? (
        <p className="error-text" role="alert">
          {failure}
        </p>
      ) : null}
      <div className="health-dialog-foot">
        <button type="button" onClick={onNewProduct}>
          {t('health.products.add')}
        </button>
        <button
          type="button"
          onClick={() => {
            setTab('dishes');
            onNewDish();
          }}
        >
          {t('health.products.addDish')}
        </button>
      </div>
    </Modal>
  );
}
