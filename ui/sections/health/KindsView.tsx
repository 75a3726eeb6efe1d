// The "Виды нагрузок" tab.

import { useT } from '../../i18n';
import { KindsList } from './KindsList';

export function KindsView() {
  const t = useT();
  return (
    <section className="health-card" aria-labelledby="health-kinds-title">
      <h2 id="health-kinds-title">{t('health.activity.kinds.title')}</h2>
      <KindsList />
    </section>
  );
}
