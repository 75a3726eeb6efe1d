// "Добавить продукт" / "Изменить продукт", per 100 g: name, kcal and the three macros. An edited
// product keeps its portion.

import { useState } from 'react';
import { parseProductForm, type Product } from '@core/health';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { FormField } from '../../components/FormField';
import { Modal } from '../../components/Modal';
import { useChangedFromStart } from '../../components/unsaved';
import { showToast } from '../../components/toasts';
import { foodRepository } from '../../instances';
import { useHealthMutation } from './health-hooks';
import { healthMessage } from './labels';

const text = (n: number | null | undefined) => (n === null || n === undefined ? '' : String(n));

export function ProductDialog({ product, onClose }: { product?: Product; onClose: () => void }) {
  const t = useT();
  const [form, setForm] = useState({
    name: product?.name ?? '',
    kcal: text(product?.kcal_100),
    protein: text(product?.protein_100),
    fat: text(product?.fat_100),
    carbs: text(product?.carbs_100),
  });
  const [tried, setTried] = useState(false);
  const dirty = useChangedFromStart(form);
  const [failure, setFailure] = useState<string | null>(null);
  const parsed = parseProductForm(form);
  const save = useHealthMutation(async () => {
    if (!parsed.ok) return;
    if (product) await foodRepository.updateProduct(product.id, parsed.product);
    else await foodRepository.createProduct(parsed.product);
  });

  const submit = () => {
    setTried(true);
    if (!parsed.ok) return;
    setFailure(null);
    save.mutate(undefined, {
      onSuccess: () => {
        showToast(t('health.saved'));
        onClose();
      },
      onError: (error) => setFailure(errorText(error)),
    });
  };

  const field = (key: keyof typeof form, label: string, decimal = true) => (
    <FormField label={label}>
      {(control) => (
        <input
          {...control}
          name={`product-${key}`}
          inputMode={decimal ? 'decimal' : undefined}
          value={form[key]}
          onChange={(e) => setForm({ ...form, [key]: e.target.value })}
        />
      )}
    </FormField>
  );

  return (
    <Modal
      dirty={dirty}
      title={product ? t('health.products.edit') : t('health.products.add')}
      description={t('health.products.per100')}
      onClose={save.isPending ? undefined : onClose}
      testId="health-product-dialog"
    >
      <form
        className="health-form"
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        {field('name', t('health.products.name'), false)}
        <div className="health-row">
          {field('kcal', t('health.products.kcal'))}
          {field('protein', t('health.products.protein'))}
          {field('fat', t('health.products.fat'))}
          {field('carbs', t('health.products.carbs'))}
        </div>
        {tried && !parsed.ok ? (
          <p className="error-text" role="alert">
            {healthMessage('product')}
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
