// "Настроение": the mean mood per day over 30 or 90 days, a line on a fixed 1–5 axis, drawn by
// chart.js in the theme's colours (redrawn when the theme changes).

import { useEffect, useId, useRef, useState } from 'react';
import {
  CategoryScale,
  Chart,
  LinearScale,
  LineController,
  LineElement,
  PointElement,
  Tooltip,
} from 'chart.js';
import { MOOD_CHART_SPANS, moodChartRange, moodChartView } from '@core/diary';
import { useT } from '../../i18n';
import { useMoodSeries } from './support-hooks';

Chart.register(LineController, LineElement, PointElement, LinearScale, CategoryScale, Tooltip);

function useDataTheme(): string {
  const root = document.documentElement;
  const [theme, setTheme] = useState(root.dataset.theme ?? 'light');
  useEffect(() => {
    const observer = new MutationObserver(() => setTheme(root.dataset.theme ?? 'light'));
    observer.observe(root, { attributes: true, attributeFilter: ['data-theme'] });
    return () => observer.disconnect();
  }, [root]);
  return theme;
}

const cssVar = (name: string) =>
  getComputedStyle(document.documentElement).getPropertyValue(name).trim() || undefined;

function dayMonth(date: string): string {
  const [, m, d] = date.split('-');
  return `${d}.${m}`;
}

export function MoodChart({ today }: { today: string }) {
  const t = useT();
  const headingId = useId();
  const [span, setSpan] = useState<number>(30);
  const series = useMoodSeries(today, span);
  const view = series.data ? moodChartView(series.data, moodChartRange(today, span)) : null;
  const canvas = useRef<HTMLCanvasElement>(null);
  const theme = useDataTheme();

  useEffect(() => {
    const context = canvas.current?.getContext('2d');
    if (!context || view?.status !== 'chart') return;
    const line = cssVar('--series-1') ?? '#2a78d6';
    const grid = cssVar('--chart-grid') ?? '#dde7f2';
    const text = cssVar('--muted-fg') ?? '#4b6079';
    const chart = new Chart(context, {
      type: 'line',
      data: {
        labels: view.points.map((p) => dayMonth(p.date)),
        datasets: [
          {
            data: view.points.map((p) => p.mood),
            borderColor: line,
            backgroundColor: line,
            tension: 0.3,
            pointRadius: 3,
          },
        ],
      },
      options: {
        animation: false,
        responsive: true,
        maintainAspectRatio: false,
        plugins: { legend: { display: false } },
        scales: {
          y: { min: 1, max: 5, ticks: { stepSize: 1, color: text }, grid: { color: grid } },
          x: { ticks: { color: text, maxRotation: 0, autoSkip: true }, grid: { color: grid } },
        },
      },
    });
    return () => chart.destroy();
  }, [view?.status, series.data, span, theme]); // eslint-disable-line react-hooks/exhaustive-deps

  const summary =
    view?.status === 'chart'
      ? view.points.map((p) => `${dayMonth(p.date)}: ${p.mood}`).join(', ')
      : '';

  return (
    <section className="card sup-chart" aria-labelledby={headingId}>
      <header className="sup-card-head">
        <h2 id={headingId}>{t('support.chart')}</h2>
        <div className="segmented" role="group" aria-label={t('support.chart')}>
          {MOOD_CHART_SPANS.map((n) => (
            <button key={n} type="button" aria-pressed={span === n} onClick={() => setSpan(n)}>
              {t.plural('support.days', n)}
            </button>
          ))}
        </div>
      </header>
      {view?.status === 'chart' ? (
        <div className="sup-chart-box">
          <canvas ref={canvas} role="img" aria-label={`${t('support.chart')}: ${summary}`} />
        </div>
      ) : view ? (
        <p className="muted">{t('support.noChart')}</p>
      ) : null}
    </section>
  );
}
