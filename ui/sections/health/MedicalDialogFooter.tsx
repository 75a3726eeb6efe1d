// The bottom of the lab, visit and medicine dialogs: the save failure, delete for a stored entry,
// cancel and save, with room for an extra button before save.

import type { ReactNode } from 'react';
import { useT } from '../../i18n';

export function MedicalDialogFooter({
  failure,
  busy,
  onDelete,
  onCancel,
  children,
}: {
  failure: string | null;
  busy: boolean;
  /** Only for an entry that is already stored. */
  onDelete?: () => void;
  onCancel: () => void;
  children?: ReactNode;
}) {
  const t = useT();
  return (
    <>
      {failure ? (
        <p className="error-text" role="alert">
          {failure}
        </p>
      ) : null}
      <div className="actions">
        {onDelete ? (
          <button type="button" className="danger" disabled={busy} onClick={onDelete}>
            {t('common.delete')}
          </button>
        ) : null}
        <span className="health-spacer" />
        <button type="button" onClick={onCancel} disabled={busy}>
          {t('common.cancel')}
        </button>
        {children}
        <button type="submit" className="primary" disabled={busy}>
          {t('common.save')}
        </button>
      </div>
    </>
  );
}
