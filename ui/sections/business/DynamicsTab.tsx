// "Динамика": the month switcher and the twelve months ending with the chosen one.

import { useMemo } from 'react';
import { twelveMonths, type Business } from '@core/business';
import type { BusinessData } from './business-loads';
import { MonthSwitcher } from './MonthSwitcher';
import { TwelveMonths } from './TwelveMonths';

export function DynamicsTab({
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
  const months = useMemo(() => twelveMonths(data.records, month), [data.records, month]);
  return (
    <div className="biz-tab">
      <MonthSwitcher month={month} onChange={onMonth} />
      <TwelveMonths months={months} currency={business.currency} />
    </div>
  );
}
