// A card of the "Графики" tab: its title, the "Таблица" / "График" toggle and its controls.

import { useState, type ReactNode } from 'react';
import { useT } from '../../i18n';

export function ChartCard({
  id,
  title,
  controls,
  wide = false,
  chart,
  table,
}: {
  id: string;
  title: string;
  controls?: ReactNode;
  wide?: boolean;
  /** The picture; a message instead when there is too little to draw. */
  chart: ReactNode;
  table: ReactNode;
}) {
  const t = useT();
  const [view, setView] = useState<'chart' | 'table'>('chart');
  return (
    <section
      className={wide ? 'health-card health-chart-card wide' : 'health-card health-chart-card'}
      aria-labelledby={`health-chart-${id}`}
      data-testid={`health-chart-${id}`}
    >
      <header className="health-card-head">
        <h2 id={`health-chart-${id}`}>{title}</h2>
        {controls}
        <div className="segmented" role="group" aria-label={title}>
          {(['table', 'chart'] as const).map((v) => (
            <button key={v} type="button" aria-pressed={view === v} onClick={() => setView(v)}>
              {t(`health.charts.${v}`)}
            </button>
          ))}
        </div>
      </header>
      {view === 'chart' ? chart : table}
    </section>
  );
}
