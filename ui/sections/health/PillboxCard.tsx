// "Таблетница на сегодня": the doses of the shown day, each ticked when taken (per day and time),
// with "Добавить лекарство". Shown on the day view and on top of the "Лекарства" tab.

import { useState } from 'react';
import { takenKey } from '@core/health/medical';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { showError } from '../../components/toasts';
import { medicalRepository } from '../../instances';
import { useHealthMutation } from './health-hooks';
import { useMedsDay } from './medical-hooks';
import { foodHint } from './medical-labels';
import { MedicineDialog } from './MedicineDialog';

export function PillboxCard({
  date,
  today,
  headingLevel = 3,
}: {
  date: string;
  today: string;
  /** 2 where the card opens a tab, 3 inside the day's view. */
  headingLevel?: 2 | 3;
}) {
  const Heading = headingLevel === 2 ? 'h2' : 'h3';
  const t = useT();
  const meds = useMedsDay(date);
  const [adding, setAdding] = useState(false);
  const mark = useHealthMutation((v: { medId: string; time: string; on: boolean }) =>
    medicalRepository.setTaken(v.medId, date, v.time, v.on),
  );
  const doses = meds.data?.doses ?? [];

  return (
    <section
      className="health-card med-pillbox"
      aria-labelledby={`med-pillbox-title-${date}`}
      data-testid="med-pillbox"
    >
      <header className="health-card-head">
        <Heading id={`med-pillbox-title-${date}`}>{t('health.meds.today')}</Heading>
        <button type="button" className="link" onClick={() => setAdding(true)}>
          {t('health.meds.add')}
        </button>
      </header>
      {meds.isError ? (
        <p className="error-text" role="alert">
          {errorText(meds.error)}
        </p>
      ) : meds.isSuccess && doses.length === 0 ? (
        <p className="health-muted">{t('health.meds.noDoses')}</p>
      ) : (
        <ul className="med-doses">
          {doses.map((d) => {
            const key = takenKey(d.medicine.id, d.time);
            const id = `med-dose-${date}-${key}`;
            return (
              <li key={key} className={d.taken ? 'med-dose med-taken' : 'med-dose'}>
                <input
                  id={id}
                  type="checkbox"
                  checked={d.taken}
                  disabled={mark.isPending}
                  onChange={(e) =>
                    mark.mutate(
                      { medId: d.medicine.id, time: d.time, on: e.target.checked },
                      { onError: (error) => showError(errorText(error)) },
                    )
                  }
                />
                <label htmlFor={id}>
                  <span className="med-time">{d.time}</span>{' '}
                  <span className="med-name">{d.medicine.name}</span>
                  {d.medicine.dose ? ` · ${d.medicine.dose}` : ''}
                  {d.medicine.with_food ? ` · ${foodHint(t, d.medicine.with_food)}` : ''}
                </label>
                {d.medicine.remind ? (
                  <span className="med-bell" role="img" aria-label={t('health.meds.remind')}>
                    🔔
                  </span>
                ) : null}
              </li>
            );
          })}
        </ul>
      )}
      {adding ? <MedicineDialog today={today} onClose={() => setAdding(false)} /> : null}
    </section>
  );
}
