// "Импорт выписки банка": the file, the columns (found by their headers, correctable), what the
// import will do (new, already imported, unreadable with the reason per row), the category rules,
// and the import itself in one transaction.

import { useQuery } from '@tanstack/react-query';
import { useMemo, useRef, useState } from 'react';
import {
  STATEMENT_EXTENSIONS,
  STATEMENT_FIELDS,
  STATEMENT_MAX_BYTES,
  StatementReadError,
  type ColumnMap,
  type Currency,
  type StatementField,
} from '@core/finance';
import { formatDueDate } from '@core/format';
import { Modal } from '../../components/Modal';
import { SelectField } from '../../components/SelectField';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import type { StatementFile } from '../../data/finance-import';
import { financeKeys } from '../../data/query';
import { useI18n } from '../../i18n';
import { statementImport } from '../../instances';
import { useFinanceMutation, type FinanceBase } from './finance-hooks';
import { signedMoney } from './labels';
import { RulesEditor } from './RulesEditor';

/** Banks the dialog names as examples; the columns are found the same way for any bank. */
const BANK_NAMES = [
  'Т-Банк',
  'Сбер',
  'Альфа-Банк',
  'Беларусбанк',
  'БНБ-Банк',
  'Приорбанк',
  'PKO BP',
  'mBank',
];
const PREVIEW_LINES = 12;
const PROBLEM_LINES = 20;

export function ImportDialog({
  base,
  main,
  onClose,
}: {
  base: FinanceBase;
  main: Currency;
  onClose: () => void;
}) {
  const { t, language, builtinName } = useI18n();
  const input = useRef<HTMLInputElement>(null);
  const [file, setFile] = useState<StatementFile | null>(null);
  const [map, setMap] = useState<ColumnMap>({});
  const [readError, setReadError] = useState<string | null>(null);
  // Names the file read in the preview's key (the rows themselves are too big to hash).
  const [readCount, setReadCount] = useState(0);
  const byId = useMemo(() => new Map(base.categories.map((c) => [c.id, c])), [base.categories]);

  const preview = useQuery({
    queryKey: financeKeys.key('import-preview', readCount, map, main),
    queryFn: () =>
      statementImport.preview(file?.rows ?? [], file?.detected.headerRow ?? 0, map, main),
    enabled: file !== null,
  });
  const run = useFinanceMutation(() =>
    statementImport.run(file?.rows ?? [], file?.detected.headerRow ?? 0, map, main),
  );

  const choose = async (picked: File | undefined) => {
    if (!picked) return;
    try {
      if (picked.size > STATEMENT_MAX_BYTES) throw new StatementReadError('too_large');
      const read = statementImport.read(picked.name, new Uint8Array(await picked.arrayBuffer()));
      setFile(read);
      setReadCount((n) => n + 1);
      setMap(read.detected.map);
      setReadError(null);
    } catch (error) {
      const reason =
        error instanceof StatementReadError
          ? t(`finance.import.readProblem.${error.code}`)
          : errorText(error);
      setReadError(`${t('finance.import.readError')}: ${reason}`);
    } finally {
      if (input.current) input.current.value = '';
    }
  };

  const header = file ? (file.rows[file.detected.headerRow] ?? []) : [];
  const columnOptions = [
    { value: '', label: '—' },
    ...header.map((cell, i) => ({ value: String(i), label: cell.trim() || `#${i + 1}` })),
  ];
  const setField = (field: StatementField, value: string) =>
    setMap((m) => {
      const next = { ...m };
      if (value === '') delete next[field];
      else next[field] = Number(value);
      return next;
    });

  const data = preview.data;
  const fresh = data?.fresh ?? 0;
  const categoryName = (id: string) => {
    const c = byId.get(id);
    return c ? builtinName(c.name) : '—';
  };

  return (
    <Modal
      closeButton
      className="fin-import"
      title={t('finance.import.title')}
      onClose={run.isPending ? undefined : onClose}
      testId="fin-import"
    >
      <p className="muted">{t('finance.import.text', { banks: BANK_NAMES.join(', ') })}</p>
      <div className="fin-import-file">
        <input
          ref={input}
          id="fin-import-input"
          className="fin-file-input"
          type="file"
          name="statement"
          accept={STATEMENT_EXTENSIONS.join(',')}
          onChange={(e) => void choose(e.target.files?.[0])}
        />
        <label htmlFor="fin-import-input" className="fin-file-button">
          {t('finance.import.choose')}
        </label>
        {file ? <span className="fin-file-name">{file.name}</span> : null}
      </div>
      {readError ? (
        <p className="error-text" role="alert">
          {readError}
        </p>
      ) : null}
      {file ? (
        <section aria-labelledby="fin-import-columns">
          <h3 id="fin-import-columns">{t('finance.import.columns')}</h3>
          <div className="fin-import-map">
            {STATEMENT_FIELDS.map((field) => (
              <SelectField
                key={field}
                label={t(`finance.import.field.${field}`)}
                name={`col-${field}`}
                value={map[field] === undefined ? '' : String(map[field])}
                options={columnOptions}
                onChange={(v) => setField(field, v)}
              />
            ))}
          </div>
        </section>
      ) : null}
      {file && data ? (
        <section className="fin-import-preview" aria-live="polite" data-testid="fin-import-preview">
          {data.problem ? (
            <p className="error-text">{t('finance.import.noLines')}</p>
          ) : (
            <>
              <p>
                <strong>{t('finance.import.preview', { n: fresh })}</strong>
              </p>
              <p className="muted" data-testid="fin-import-summary">
                {t('finance.import.summary', {
                  fresh,
                  already: data.already,
                  unreadable: data.unreadable,
                })}
              </p>
              {fresh > 0 ? (
                <table className="fin-table fin-import-lines">
                  <tbody>
                    {data.plan.add.slice(0, PREVIEW_LINES).map((p) => (
                      <tr key={p.key}>
                        <td>{formatDueDate(p.line.date, language)}</td>
                        <td>{p.line.description}</td>
                        <td>{categoryName(p.category_id)}</td>
                        <td className="fin-num">
                          {signedMoney(p.line.kind, p.amount_minor, p.currency)}
                        </td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              ) : null}
              {fresh > PREVIEW_LINES ? (
                <p className="muted">{t('finance.import.more', { n: fresh - PREVIEW_LINES })}</p>
              ) : null}
            </>
          )}
          {data.plan.rejected.length > 0 ? (
            <ul className="fin-import-problems">
              {data.plan.rejected.slice(0, PROBLEM_LINES).map((r) => (
                <li key={r.row}>
                  {t('finance.import.rowProblem', {
                    row: r.row + 1,
                    reason: t(`finance.import.reason.${r.reason}`),
                  })}
                </li>
              ))}
              {data.plan.rejected.length > PROBLEM_LINES ? (
                <li>
                  {t('finance.import.more', { n: data.plan.rejected.length - PROBLEM_LINES })}
                </li>
              ) : null}
            </ul>
          ) : null}
        </section>
      ) : null}
      {preview.error ? (
        <p className="error-text" role="alert">
          {errorText(preview.error)}
        </p>
      ) : null}
      <RulesEditor categories={base.categories} />
      {run.isPending ? (
        <div className="fin-import-progress" role="status">
          <progress aria-label={t('finance.import.running')} />
          <span>{t('finance.import.running')}</span>
        </div>
      ) : null}
      <div className="form-actions">
        <button type="button" onClick={onClose} disabled={run.isPending}>
          {t('common.cancel')}
        </button>
        <button
          type="button"
          className="primary"
          disabled={fresh === 0 || run.isPending || preview.isFetching}
          onClick={() =>
            run.mutate(undefined, {
              onSuccess: (result) => {
                showToast(
                  t('finance.import.done', { added: result.added, dup: result.duplicates }),
                );
                onClose();
              },
              onError: (error) => showError(errorText(error)),
            })
          }
        >
          {t('finance.import.run', { n: fresh })}
        </button>
      </div>
    </Modal>
  );
}
