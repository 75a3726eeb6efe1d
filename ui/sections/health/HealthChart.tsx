// A chart.js canvas in the app's palette: the colours are read from the theme's CSS variables
// and the chart is drawn again whenever the light or dark palette is switched.

import { useEffect, useRef } from 'react';
import {
  BarController,
  BarElement,
  CategoryScale,
  Chart,
  Colors,
  Legend,
  LinearScale,
  LineController,
  LineElement,
  PointElement,
  Tooltip,
  type ChartDataset,
} from 'chart.js';

Chart.register(
  BarController,
  BarElement,
  CategoryScale,
  Colors,
  Legend,
  LinearScale,
  LineController,
  LineElement,
  PointElement,
  Tooltip,
);

export interface Series {
  label: string;
  kind: 'bar' | 'line' | 'points';
  data: (number | null)[];
  /** A palette slot: `--series-1` … `--series-8`. */
  color: 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8;
  dashed?: boolean;
}

function cssVar(name: string): string {
  return getComputedStyle(document.documentElement).getPropertyValue(name).trim() || '#888';
}

function dataset(s: Series): ChartDataset<'bar' | 'line', (number | null)[]> {
  const color = cssVar(`--series-${s.color}`);
  if (s.kind === 'bar') {
    return {
      type: 'bar',
      label: s.label,
      data: s.data,
      backgroundColor: color,
      borderColor: color,
    };
  }
  return {
    type: 'line',
    label: s.label,
    data: s.data,
    borderColor: color,
    backgroundColor: color,
    borderDash: s.dashed ? [6, 4] : undefined,
    borderWidth: 2,
    // A guide line over a single day has no length: its one point shows it.
    pointRadius: s.kind === 'points' ? 4 : s.dashed && s.data.length > 1 ? 0 : 2,
    showLine: s.kind !== 'points',
    spanGaps: true,
    tension: 0,
  };
}

export function HealthChart({
  label,
  labels,
  series,
  stacked = false,
  zero = false,
}: {
  /** What a screen reader hears for the picture; the table toggle shows the numbers. */
  label: string;
  labels: string[];
  series: Series[];
  stacked?: boolean;
  /** The value axis starts at 0 (bars). */
  zero?: boolean;
}) {
  const canvas = useRef<HTMLCanvasElement>(null);

  // Drawn again only when what it shows changes, not on every render of the page.
  const spec = JSON.stringify({ labels, series, stacked, zero });
  useEffect(() => {
    const { labels, series, stacked, zero } = JSON.parse(spec) as {
      labels: string[];
      series: Series[];
      stacked: boolean;
      zero: boolean;
    };
    const element = canvas.current;
    const context = element?.getContext('2d');
    if (!element || !context) return;
    let chart: Chart | null = null;
    const draw = () => {
      chart?.destroy();
      const fg = cssVar('--muted-fg');
      const grid = cssVar('--chart-grid');
      chart = new Chart(context, {
        type: 'bar',
        data: { labels, datasets: series.map(dataset) as ChartDataset<'bar'>[] },
        options: {
          responsive: true,
          maintainAspectRatio: false,
          animation: false,
          interaction: { mode: 'index', intersect: false },
          plugins: {
            colors: { enabled: false },
            legend: { labels: { color: fg, boxWidth: 12 } },
          },
          scales: {
            x: { stacked, ticks: { color: fg }, grid: { color: grid } },
            y: {
              stacked,
              ticks: { color: fg },
              grid: { color: grid },
              beginAtZero: zero || stacked,
            },
          },
        },
      });
    };
    draw();
    const watch = new MutationObserver(draw);
    watch.observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
    return () => {
      watch.disconnect();
      chart?.destroy();
    };
  }, [spec]);

  return (
    <div className="health-chart">
      <canvas ref={canvas} role="img" aria-label={label} />
    </div>
  );
}
