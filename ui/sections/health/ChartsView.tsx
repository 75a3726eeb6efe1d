// The "Графики" tab: weight with its 7-day mean, calories against the target, water, blood
// pressure and pulse over 30 days, and kilometres by week; each also as a table, newest first.

import { useState, type ReactNode } from 'react';
import { formatDayDotMonth } from '@core/format/date';
import { formatNumber } from '@core/format/number';
import {
  calorieSeries,
  chartFrom,
  newestFirst,
  VITALS_GUIDES,
  vitalsSeries,
  waterSeries,
  weeklyDistance,
  weightSeries,
  WEIGHT_PERIOD_MONTHS,
  type HealthModule,
} from '@core/health';
import { addDays, weekStart } from '@core/tasks/days';
import { useT } from '../../i18n';
import { useSetting } from '../../instances';
import { SelectField } from '../../components/SelectField';
import { ChartCard } from './ChartCard';
import { HealthChart } from './HealthChart';
import {
  useDistanceChart,
  useKcalChart,
  useVitalsChart,
  useWaterChart,
  useWeightChart,
} from './health-hooks';
import { kcalText } from './labels';

function DataTable({ head, rows }: { head: string[]; rows: (string | number)[][] }) {
  return (
    <div className="health-table-wrap">
      <table className="health-table">
        <thead>
          <tr>
            {head.map((h) => (
              <th key={h} scope="col">
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((r) => (
            <tr key={String(r[0])}>
              {r.map((cell, i) => (
                <td key={i}>{cell}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

const Message = ({ children }: { children: ReactNode }) => (
  <p className="health-muted health-chart-empty">{children}</p>
);

const km = (n: number) => formatNumber(n);

function WeightChart({ today }: { today: string }) {
  const t = useT();
  const [months, setMonths] = useState(3);
  const rows = useWeightChart(today, months);
  const series = weightSeries(rows.data ?? []);
  const title = t('health.charts.weight');
  const ok = series.status === 'ok' ? series.points : null;
  return (
    <ChartCard
      id="weight"
      title={title}
      controls={
        <SelectField
          label={t('health.charts.period')}
          name="weight-period"
          value={String(months)}
          options={WEIGHT_PERIOD_MONTHS.map((m) => ({
            value: String(m),
            label: t('health.charts.months', { n: m }),
          }))}
          onChange={(v) => setMonths(Number(v))}
        />
      }
      chart={
        ok ? (
          <HealthChart
            label={title}
            labels={ok.map((p) => formatDayDotMonth(p.date))}
            series={[
              {
                label: t('health.charts.weightPoints'),
                kind: 'points',
                data: ok.map((p) => p.kg),
                color: 1,
              },
              {
                label: t('health.charts.weightAvg'),
                kind: 'line',
                data: ok.map((p) => p.avg),
                color: 2,
              },
            ]}
          />
        ) : (
          rows.isSuccess && <Message>{t('health.charts.notEnough')}</Message>
        )
      }
      table={
        <DataTable
          head={[t('common.date'), t('health.charts.weightPoints'), t('health.charts.weightAvg')]}
          rows={newestFirst(ok ?? (rows.data ?? []).map((r) => ({ ...r, avg: r.kg }))).map((p) => [
            formatDayDotMonth(p.date),
            formatNumber(p.kg),
            formatNumber(p.avg),
          ])}
        />
      }
    />
  );
}

function KcalChart({ today }: { today: string }) {
  const t = useT();
  const data = useKcalChart(today);
  const title = t('health.charts.kcal');
  const series = data.data ? calorieSeries(data.data.days, data.data.target) : null;
  const ok = series?.status === 'ok' ? series : null;
  return (
    <ChartCard
      id="kcal"
      title={title}
      chart={
        ok ? (
          <HealthChart
            label={title}
            zero
            labels={ok.points.map((p) => formatDayDotMonth(p.date))}
            series={[
              {
                label: t('health.charts.eaten'),
                kind: 'bar',
                data: ok.points.map((p) => p.eaten),
                color: 1,
              },
              {
                label: t('health.charts.burned'),
                kind: 'bar',
                data: ok.points.map((p) => p.burned),
                color: 3,
              },
              ...(ok.target === null
                ? []
                : [
                    {
                      label: t('health.charts.norm'),
                      kind: 'line' as const,
                      data: ok.points.map(() => ok.target),
                      color: 2 as const,
                      dashed: true,
                    },
                  ]),
            ]}
          />
        ) : (
          data.isSuccess && <Message>{t('health.charts.noData')}</Message>
        )
      }
      table={
        <DataTable
          head={[t('common.date'), t('health.charts.eaten'), t('health.charts.burned')]}
          rows={newestFirst(ok?.points ?? []).map((p) => [
            formatDayDotMonth(p.date),
            kcalText(p.eaten),
            kcalText(p.burned),
          ])}
        />
      }
    />
  );
}

function WaterChart({ today }: { today: string }) {
  const t = useT();
  const rows = useWaterChart(today);
  const target = useSetting('health.water_target_ml').data ?? 2000;
  const title = t('health.charts.water');
  const days = waterSeries(rows.data ?? [], chartFrom(today), today);
  return (
    <ChartCard
      id="water"
      title={title}
      chart={
        <HealthChart
          label={title}
          zero
          labels={days.map((d) => formatDayDotMonth(d.date))}
          series={[
            { label: t('health.water.title'), kind: 'bar', data: days.map((d) => d.ml), color: 1 },
            {
              label: t('health.charts.waterTarget'),
              kind: 'line',
              data: days.map(() => target),
              color: 2,
              dashed: true,
            },
          ]}
        />
      }
      table={
        <DataTable
          head={[t('common.date'), t('units.ml')]}
          rows={newestFirst(rows.data ?? []).map((d) => [
            formatDayDotMonth(d.date),
            formatNumber(d.ml),
          ])}
        />
      }
    />
  );
}

function VitalsChart({ today }: { today: string }) {
  const t = useT();
  const rows = useVitalsChart(today);
  const title = t('health.charts.vitals');
  const series = vitalsSeries(rows.data ?? []);
  const ok = series.status === 'ok' ? series.points : null;
  const label = (r: { date: string; time: string | null }) =>
    `${formatDayDotMonth(r.date)}${r.time ? ` ${r.time}` : ''}`;
  return (
    <ChartCard
      id="vitals"
      title={title}
      chart={
        ok ? (
          <HealthChart
            label={title}
            labels={ok.map(label)}
            series={[
              {
                label: t('health.charts.sys'),
                kind: 'line',
                data: ok.map((r) => r.systolic),
                color: 8,
              },
              {
                label: t('health.charts.dia'),
                kind: 'line',
                data: ok.map((r) => r.diastolic),
                color: 1,
              },
              {
                label: t('health.charts.pulse'),
                kind: 'line',
                data: ok.map((r) => r.pulse),
                color: 3,
              },
              ...VITALS_GUIDES.map((g) => ({
                label: String(g),
                kind: 'line' as const,
                data: ok.map(() => g),
                color: 4 as const,
                dashed: true,
              })),
            ]}
          />
        ) : (
          rows.isSuccess && <Message>{t('health.charts.notEnough')}</Message>
        )
      }
      table={
        <DataTable
          head={[
            t('common.date'),
            t('health.charts.sys'),
            t('health.charts.dia'),
            t('health.charts.pulse'),
          ]}
          rows={[...(rows.data ?? [])]
            .reverse()
            .map((r) => [label(r), r.systolic ?? '—', r.diastolic ?? '—', r.pulse ?? '—'])}
        />
      }
    />
  );
}

function DistanceChart({ today }: { today: string }) {
  const t = useT();
  const from = weekStart(addDays(today, -77));
  const rows = useDistanceChart(from, today);
  const weeks = weeklyDistance(rows.data ?? [], today);
  const title = t('health.charts.distance');
  const kinds = ['run', 'walk', 'swim'] as const;
  const colors = { run: 2, walk: 3, swim: 1 } as const;
  return (
    <ChartCard
      id="distance"
      title={title}
      wide
      chart={
        <HealthChart
          label={title}
          stacked
          labels={weeks.map((w) => formatDayDotMonth(w.week))}
          series={kinds.map((k) => ({
            label: t(`health.activity.types.${k}`),
            kind: 'bar',
            data: weeks.map((w) => w[k]),
            color: colors[k],
          }))}
        />
      }
      table={
        <DataTable
          head={[t('health.charts.week'), ...kinds.map((k) => t(`health.activity.types.${k}`))]}
          rows={[...weeks]
            .reverse()
            .map((w) => [formatDayDotMonth(w.week), km(w.run), km(w.walk), km(w.swim)])}
        />
      }
    />
  );
}

export function ChartsView({
  today,
  modules,
}: {
  today: string;
  modules: readonly HealthModule[];
}) {
  return (
    <div className="health-charts">
      {modules.includes('weight') ? <WeightChart today={today} /> : null}
      {modules.includes('food') ? <KcalChart today={today} /> : null}
      {modules.includes('water') ? <WaterChart today={today} /> : null}
      {modules.includes('vitals') ? <VitalsChart today={today} /> : null}
      {modules.includes('activity') ? <DistanceChart today={today} /> : null}
    </div>
  );
}
