// The "Мои продукты" tab: the user's products (edit, archive, return), built-in ones found by
// name to copy into their own, and the user's dishes (edit, archive).

import { useState } from 'react';
import { dishNutrients, type Dish, type Product } from '@core/health';
import { errorText } from '../../data/errors';
import { useI18n, useT } from '../../i18n';
import { FormField } from '../../components/FormField';
import { showError, showToast } from '../../components/toasts';
import { foodRepository } from '../../instances';
import { DishDialog } from './DishDialog';
import { ProductDialog } from './ProductDialog';
import { useDishes, useHealthMutation, useProductSearch, useUserProducts } from './health-hooks';
import { kcalText } from './labels';

export function ProductsView() {
  const t = useT();
  const { language } = useI18n();
  const [query, setQuery] = useState('');
  const own = useUserProducts(true);
  const found = useProductSearch(query, language);
  const dishes = useDishes();
  const [product, setProduct] = useState<Product | 'new' | null>(null);
  const [dish, setDish] = useState<Dish | 'new' | null>(null);
  const onError = (error: Error) => showError(errorText(error));
  const archive = useHealthMutation((v: { id: string; archived: boolean }) =>
    foodRepository.archiveProduct(v.id, v.archived),
  );
  const copy = useHealthMutation((id: string) => foodRepository.copyProduct(id));
  const archiveDish = useHealthMutation((id: string) => foodRepository.archiveDish(id));

  const list: Product[] = query.trim() ? (found.data ?? []) : (own.data ?? []);

  return (
    <div className="health-products">
      <section className="health-card" aria-labelledby="health-products-title">
        <header className="health-card-head">
          <h2 id="health-products-title">{t('health.products.mine')}</h2>
          <button type="button" className="primary" onClick={() => setProduct('new')}>
            {t('health.products.add')}
          </button>
        </header>
        <FormField label={t('health.food.search')} hint={t('health.food.searchHint')}>
          {(control) => (
            <input
              {...control}
              type="search"
              name="products-search"
              value={query}
              onChange={(e) => setQuery(e.target.value)}
            />
          )}
        </FormField>
        {list.length === 0 ? (
          <p className="health-muted">
            {query.trim() ? t('health.food.noResults') : t('health.products.empty')}
          </p>
        ) : (
          <ul className="health-list">
            {list.map((p) => (
              <li key={p.id}>
                <span className="health-entry-title">{p.name}</span>
                {p.source === 'builtin' ? (
                  <span className="health-mark">{t('health.products.builtin')}</span>
                ) : null}
                <span className="health-muted">
                  {t('health.kcal', { value: kcalText(p.kcal_100) })} {t('health.per100')}
                </span>
                {p.source === 'builtin' ? (
                  <button
                    type="button"
                    onClick={() =>
                      copy.mutate(p.id, {
                        onSuccess: (made) => {
                          showToast(t('health.saved'));
                          setProduct(made);
                        },
                        onError,
                      })
                    }
                  >
                    {t('health.products.copy')}
                  </button>
                ) : (
                  <>
                    <button
                      type="button"
                      aria-label={`${t('common.edit')}: ${p.name}`}
                      onClick={() => setProduct(p)}
                    >
                      {t('common.edit')}
                    </button>
                    <button
                      type="button"
                      aria-label={`${p.archived ? t('health.products.unarchive') : t('health.products.archive')}: ${p.name}`}
                      onClick={() =>
                        archive.mutate({ id: p.id, archived: !p.archived }, { onError })
                      }
                    >
                      {p.archived ? t('health.products.unarchive') : t('health.products.archive')}
                    </button>
                  </>
                )}
              </li>
            ))}
          </ul>
        )}
      </section>
      <section className="health-card" aria-labelledby="health-dishes-title">
        <header className="health-card-head">
          <h2 id="health-dishes-title">{t('health.products.dishes')}</h2>
          <button type="button" className="primary" onClick={() => setDish('new')}>
            {t('health.products.addDish')}
          </button>
        </header>
        {dishes.isSuccess && dishes.data.length === 0 ? (
          <p className="health-muted">{t('health.products.noDishes')}</p>
        ) : (
          <ul className="health-list">
            {(dishes.data ?? []).map((d) => (
              <li key={d.id}>
                <span className="health-entry-title">{d.name}</span>
                <span className="health-muted">
                  {t('health.kcal', { value: kcalText(dishNutrients(d).kcal_100) })}{' '}
                  {t('health.per100')}
                </span>
                <button
                  type="button"
                  aria-label={`${t('common.edit')}: ${d.name}`}
                  onClick={() => setDish(d)}
                >
                  {t('common.edit')}
                </button>
                <button
                  type="button"
                  aria-label={`${t('health.products.archive')}: ${d.name}`}
                  onClick={() => archiveDish.mutate(d.id, { onError })}
                >
                  {t('health.products.archive')}
                </button>
              </li>
            ))}
          </ul>
        )}
      </section>
      {product ? (
        <ProductDialog
          product={product === 'new' ? undefined : product}
          onClose={() => setProduct(null)}
        />
      ) : null}
      {dish ? (
        <DishDialog dish={dish === 'new' ? undefined : dish} onClose={() => setDish(null)} />
      ) : null}
    </div>
  );
}
