// "Месяц": the month's cards, the entry form, the costs by category and the month's records.

import { useMemo } from 'react';
import { monthView, type Business } from '@core/business';
import type { BusinessData } from './business-loads';
import { CostBars } from './CostBars';
import { MonthCards } from './MonthCards';
import { MonthRecords } from './MonthRecords';
import { MonthSwitcher } from './MonthSwitcher';
import { RecordForm } from './RecordForm';
import { ReviewButton } from './ReviewButton';

export function MonthTab({
  business,
  data,
  month,
  onMonth,
}: {
  business: Business;
  data: BusinessData;
  month: string;
  onMonth: (month: string) => void;
}) {
  const view = useMemo(() => monthView(data.records, month), [data.records, month]);
  const records = data.records.filter((r) => r.month === month);
  return (
    <div className="biz-tab">
      <div className="biz-bar">
        <MonthSwitcher month={month} onChange={onMonth} />
        <ReviewButton business={business} data={data} month={month} />
      </div>
      <MonthCards view={view} currency={business.currency} />
      <section className="card">
        <RecordForm business={business} categories={data.categories} month={month} />
      </section>
      <CostBars summary={view.summary} categories={data.categories} currency={business.currency} />
      <MonthRecords business={business} records={records} categories={data.categories} />
    </div>
  );
}
