// The twelve months as revenue and cost bars with a profit line, drawn by chart.js in the
// theme's colours and rebuilt when the theme changes. Without a 2D context nothing is drawn.

import { useCallback, useEffect, useRef, useState } from 'react';
import type { MonthSummary } from '@core/business';
import { currencyDigits, formatMoney, type Currency } from '@core/finance';
import { capitalizeFirst, formatMonthTitle } from '@core/format';
import {
  BarController,
  BarElement,
  CategoryScale,
  Chart,
  Legend,
  LinearScale,
  LineController,
  LineElement,
  PointElement,
  Tooltip,
  type ChartConfiguration,
} from 'chart.js';
import { useI18n } from '../../i18n';

Chart.register(
  BarController,
  BarElement,
  CategoryScale,
  Legend,
  LinearScale,
  LineController,
  LineElement,
  PointElement,
  Tooltip,
);

/** Changes each time the document's theme attribute does, so the colours are read again. */
function useThemeStamp(): number {
  const [stamp, setStamp] = useState(0);
  useEffect(() => {
    const observer = new MutationObserver(() => setStamp((s) => s + 1));
    observer.observe(document.documentElement, {
      attributes: true,
      attributeFilter: ['data-theme'],
    });
    return () => observer.disconnect();
  }, []);
  return stamp;
}

export function BusinessChart({
  months,
  currency,
}: {
  months: readonly MonthSummary[];
  currency: Currency;
}) {
  const { t, language } = useI18n();
  const canvas = useRef<HTMLCanvasElement>(null);
  const stamp = useThemeStamp();
  const label = useCallback(
    (m: string) => capitalizeFirst(formatMonthTitle(m, language)),
    [language],
  );

  useEffect(() => {
    const el = canvas.current;
    let context: CanvasRenderingContext2D | null;
    try {
      context = el?.getContext('2d') ?? null;
    } catch {
      context = null;
    }
    if (!el || !context) return;
    const style = getComputedStyle(document.documentElement);
    const v = (name: string) => style.getPropertyValue(name).trim();
    const [fg, muted, grid] = [v('--fg'), v('--muted-fg'), v('--chart-grid')];
    const major = 10 ** currencyDigits(currency);
    const config: ChartConfiguration = {
      type: 'bar',
      data: {
        labels: months.map((m) => label(m.month)),
        datasets: [
          {
            type: 'bar',
            label: t('business.revenue'),
            data: months.map((m) => m.revenue / major),
            backgroundColor: v('--series-3'),
          },
          {
            type: 'bar',
            label: t('business.cost'),
            data: months.map((m) => m.cost / major),
            backgroundColor: v('--series-2'),
          },
          {
            type: 'line',
            label: t('business.profit'),
            data: months.map((m) => m.profit / major),
            borderColor: v('--series-1'),
            backgroundColor: v('--series-1'),
          },
        ],
      },
      options: {
        responsive: true,
        maintainAspectRatio: false,
        animation: false,
        scales: {
          x: { ticks: { color: muted }, grid: { color: grid } },
          y: { ticks: { color: muted }, grid: { color: grid } },
        },
        plugins: { legend: { labels: { color: fg } } },
      },
    };
    const chart = new Chart(context, config);
    return () => chart.destroy();
  }, [months, currency, label, t, stamp]);

  const alt = months
    .map(
      (m) =>
        `${label(m.month)}: ${t('business.revenue')} ${formatMoney(m.revenue, currency)}, ${t('business.cost')} ${formatMoney(m.cost, currency)}, ${t('business.profit')} ${formatMoney(m.profit, currency)}`,
    )
    .join('; ');
  return (
    <div className="biz-chart">
      <canvas ref={canvas} role="img" aria-label={alt} />
    </div>
  );
}
