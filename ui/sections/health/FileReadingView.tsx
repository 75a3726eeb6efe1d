// The assistant's reading of a file: the urgent line, the summary, the findings, the number of
// lab values found, the disclaimer, and the one-time transfer into lab rows or a visit.

import { readingOffer, type HealthFileOwner, type HealthReading } from '@core/health/medical';
import { useT } from '../../i18n';

export function FileReadingView({
  owner,
  reading,
  applying,
  onApply,
}: {
  owner: HealthFileOwner;
  reading: HealthReading;
  applying: boolean;
  onApply: () => void;
}) {
  const t = useT();
  const offer = readingOffer(owner, reading);
  return (
    <div className="med-reading" data-testid="med-reading">
      {reading.urgent ? <p className="med-urgent">{t('health.ask.urgent')}</p> : null}
      {reading.summary ? <p>{reading.summary}</p> : null}
      {reading.findings.length > 0 ? (
        <ul className="med-findings">
          {reading.findings.map((f, i) => (
            <li key={i}>{f}</li>
          ))}
        </ul>
      ) : null}
      {owner === 'lab' ? <p>{t('health.files.found', { n: reading.labs.length })}</p> : null}
      <p className="health-muted">{reading.disclaimer || t('health.ask.disclaimer')}</p>
      {offer ? (
        <button type="button" className="primary" disabled={applying} onClick={onApply}>
          {offer.kind === 'labs'
            ? t('health.files.applyLabs', { n: offer.count })
            : t('health.files.applyVisit')}
        </button>
      ) : reading.applied ? (
        <p className="med-applied">✓ {t('health.files.applied')}</p>
      ) : null}
    </div>
  );
}
