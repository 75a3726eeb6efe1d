// "Совет ассистента": the review of the six months ending with the shown one and of the newest
// experiments. Without any figures or experiments nothing is sent.

import { useState } from 'react';
import {
  businessReviewRequest,
  readBusinessReview,
  type Business,
  type BusinessReviewBody,
} from '@core/business';
import { capitalizeFirst, formatMonthTitle } from '@core/format';
import { AssistantDialog, assistantAvailable } from '../../components/AssistantDialog';
import { useI18n } from '../../i18n';
import { assistantClient } from '../../instances';
import { assistantErrorText } from '../../service/assistant-client';
import type { BusinessData } from './business-loads';

export function ReviewButton({
  business,
  data,
  month,
}: {
  business: Business;
  data: BusinessData;
  month: string;
}) {
  const { t, language } = useI18n();
  const [open, setOpen] = useState<{ body: BusinessReviewBody; subtitle: string } | null>(null);
  const [empty, setEmpty] = useState(false);
  if (!assistantAvailable()) return null;
  const monthTitle = (m: string) => capitalizeFirst(formatMonthTitle(m, language));

  const start = () => {
    const plan = businessReviewRequest(
      business,
      data.records,
      data.categories,
      data.experiments,
      month,
      { noCategory: t('business.noCategory'), unknownCategory: '—' },
    );
    if (plan.status === 'empty') {
      setEmpty(true);
      return;
    }
    setEmpty(false);
    setOpen({
      body: plan.body,
      subtitle: `${business.title} · ${monthTitle(plan.firstMonth)} — ${monthTitle(plan.lastMonth)}`,
    });
  };

  return (
    <div className="biz-review">
      <button type="button" onClick={start} data-testid="biz-review">
        {t('ai.businessButton')}
      </button>
      {empty ? (
        <p className="muted" role="status">
          {t('ai.businessNoData')}
        </p>
      ) : null}
      {open ? (
        <AssistantDialog
          title={t('ai.businessTitle')}
          description={open.subtitle}
          request={() =>
            assistantClient.askAssistant('business_manager', open.body).then(readBusinessReview)
          }
          describeError={(e) => assistantErrorText(e, language)}
          onClose={() => setOpen(null)}
        >
          {(review) => (
            <div className="biz-review-answer">
              {review.dynamics ? (
                <>
                  <h3>{t('ai.dynamics')}</h3>
                  <p>{review.dynamics}</p>
                </>
              ) : null}
              {review.observations.length > 0 ? (
                <>
                  <h3>{t('ai.observations')}</h3>
                  <ul>
                    {review.observations.map((line, i) => (
                      <li key={i}>{line}</li>
                    ))}
                  </ul>
                </>
              ) : null}
              {review.questions.length > 0 ? (
                <>
                  <h3>{t('ai.questions')}</h3>
                  <ul>
                    {review.questions.map((line, i) => (
                      <li key={i}>{line}</li>
                    ))}
                  </ul>
                </>
              ) : null}
              <p className="muted">{t('ai.businessDisclaimer')}</p>
            </div>
          )}
        </AssistantDialog>
      ) : null}
    </div>
  );
}
