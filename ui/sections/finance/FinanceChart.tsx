// A chart.js canvas coloured from the theme's variables, rebuilt when the theme changes. The
// caller gives the data and a text alternative; without a 2D context nothing is drawn.

import { useEffect, useRef, useState } from 'react';
import {
  ArcElement,
  BarController,
  BarElement,
  CategoryScale,
  Chart,
  DoughnutController,
  Legend,
  LinearScale,
  LineController,
  LineElement,
  PointElement,
  Tooltip,
  type ChartConfiguration,
} from 'chart.js';

Chart.register(
  ArcElement,
  BarController,
  BarElement,
  CategoryScale,
  DoughnutController,
  Legend,
  LinearScale,
  LineController,
  LineElement,
  PointElement,
  Tooltip,
);

export interface ChartPalette {
  fg: string;
  muted: string;
  grid: string;
  card: string;
  series: string[];
  other: string;
}

function readPalette(): ChartPalette {
  const style = getComputedStyle(document.documentElement);
  const v = (name: string) => style.getPropertyValue(name).trim();
  return {
    fg: v('--fg'),
    muted: v('--muted-fg'),
    grid: v('--chart-grid'),
    card: v('--card'),
    series: [1, 2, 3, 4, 5, 6, 7, 8].map((i) => v(`--series-${i}`)),
    other: v('--series-other'),
  };
}

/** The theme's palette, read again when the document's theme attribute changes. */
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

export function FinanceChart({
  label,
  build,
  className,
}: {
  /** The chart's text alternative. */
  label: string;
  build: (palette: ChartPalette) => ChartConfiguration;
  className?: string;
}) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const stamp = useThemeStamp();
  useEffect(() => {
    const el = canvas.current;
    let context: CanvasRenderingContext2D | null;
    try {
      context = el?.getContext('2d') ?? null;
    } catch {
      context = null;
    }
    if (!el || !context) return;
    const palette = readPalette();
    Chart.defaults.color = palette.muted;
    Chart.defaults.borderColor = palette.grid;
    const chart = new Chart(context, build(palette));
    return () => chart.destroy();
  }, [build, stamp]);
  return (
    <div className={className ? `fin-chart ${className}` : 'fin-chart'}>
      <canvas ref={canvas} role="img" aria-label={label} />
    </div>
  );
}
