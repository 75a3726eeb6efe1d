// "Проверить с ИИ": the assistant's SMART reading of a goal and rewrites the user may apply.

import { assistantGoal, readSmartAnswer, rewritePatch, type SmartAnswer } from '@core/assistant';
import { formatDueDate } from '@core/format/date';
import { formatNumber } from '@core/format/number';
import { smartAssessment, type Goal } from '@core/goals';
import { AssistantDialog } from '../../components/AssistantDialog';
import { showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { todayIn } from '../../data/runtime';
import { useI18n } from '../../i18n';
import { assistantClient, goalRepository, useEffectiveTimeZone } from '../../instances';
import { assistantErrorText } from '../../service/assistant-client';
import { useGoalMutation } from './goals-hooks';
import { showError } from './notify';

export function SmartCheckDialog({
  goal,
  parent,
  onClose,
}: {
  goal: Goal;
  parent: Goal | null;
  onClose: () => void;
}) {
  const { t, language } = useI18n();
  const zone = useEffectiveTimeZone();
  const apply = useGoalMutation((patch: ReturnType<typeof rewritePatch>) =>
    goalRepository.update(goal.id, patch),
  );
  // The local check's hints go along, each as "letter: hint" in the interface language.
  const verdicts = smartAssessment(goal, parent, zone);
  const rules = (['S', 'M', 'A', 'R', 'T'] as const).flatMap((letter) => {
    const hint = verdicts[letter].hint;
    return hint ? [`${letter}: ${t(`goals.smart.hint.${hint}`)}`] : [];
  });
  const request = async (): Promise<SmartAnswer> =>
    readSmartAnswer(
      await assistantClient.askAssistant('smart_coach', {
        today: todayIn(),
        goal: assistantGoal(goal),
        parent: parent ? { title: parent.title, level: parent.level } : null,
        rules,
      }),
    );
  return (
    <AssistantDialog
      title={t('ai.smartTitle')}
      request={request}
      describeError={(e) => assistantErrorText(e)}
      onClose={onClose}
    >
      {(answer) => (
        <div className="goal-ai">
          {answer.summary ? <p>{answer.summary}</p> : null}
          <ul className="goal-ai-criteria">
            {answer.criteria.map((c) => (
              <li key={c.letter} className={c.ok ? 'goal-ai-pass' : 'goal-ai-fail'}>
                <strong>
                  {c.ok ? '✓' : '✗'} {t(`goals.smart.${c.letter}`)}
                </strong>
                {c.note ? ` — ${c.note}` : null}
              </li>
            ))}
          </ul>
          {answer.rewrites.length > 0 ? (
            <>
              <h3>{t('ai.rewrites')}</h3>
              <ul className="goal-ai-rewrites">
                {answer.rewrites.map((r, i) => (
                  <li key={i}>
                    <strong>{r.title}</strong>
                    {r.description ? <p>{r.description}</p> : null}
                    {r.target_value !== null ? (
                      <p>
                        {formatNumber(r.target_value)} {r.metric_unit ?? ''}
                      </p>
                    ) : null}
                    {r.due_date ? (
                      <p>{t('goals.due', { date: formatDueDate(r.due_date, language) })}</p>
                    ) : null}
                    <button
                      type="button"
                      disabled={apply.isPending}
                      onClick={() =>
                        apply.mutate(rewritePatch(r), {
                          onSuccess: () => {
                            showToast(t('ai.applied'));
                            onClose();
                          },
                          onError: (error) => showError(errorText(error)),
                        })
                      }
                    >
                      {t('ai.apply')}
                    </button>
                  </li>
                ))}
              </ul>
            </>
          ) : null}
        </div>
      )}
    </AssistantDialog>
  );
}
