// "Синхронизировать": a run by hand that reports its counts and the number of events it could
// not send. A failed run is shown by `GcalSyncState` as the last error.

import { showToast } from '../../../components/toasts';
import { useI18n } from '../../../i18n';
import type { GcalService } from '../../../service/gcal';
import { useGcalStatus } from './gcal-hooks';

export function GcalSyncButton({ service }: { service: GcalService }) {
  const { t } = useI18n();
  const status = useGcalStatus(service);
  const syncNow = async () => {
    try {
      const totals = await service.syncNow();
      if (!totals) return;
      showToast(t('account.gcal.done', { pulled: totals.pulled, pushed: totals.pushed }));
      if (totals.errors.length > 0) {
        showToast(t('account.gcal.errors', { n: totals.errors.length }), { error: true });
      }
    } catch {
      // Shown as the last error.
    }
  };
  return (
    <button
      type="button"
      className="primary"
      disabled={status.syncing}
      data-testid="gcal-sync"
      onClick={() => void syncNow()}
    >
      {status.syncing ? t('account.gcal.syncing') : t('account.gcal.syncNow')}
    </button>
  );
}
