// "Спросить ИИ": a free health question, optionally with the user's medicines and recent lab
// results; the answers of this run of the program, newest first, are never stored.

import { useState } from 'react';
import type { HealthAnswer } from '@core/health/medical';
import { useT } from '../../i18n';
import { medicalRepository } from '../../instances';
import { assistantErrorText } from '../../service/assistant-client';
import { medicalAssistant } from './medical-assistant';

interface Asked extends HealthAnswer {
  id: number;
  question: string;
}

// Kept for this run of the program only, so switching tabs does not lose them.
let asked: Asked[] = [];
let nextId = 1;

/** For tests: forget the answers of this run. */
export function clearHealthAnswers(): void {
  asked = [];
}

export function AskTab({ today }: { today: string }) {
  const t = useT();
  const [answers, setAnswers] = useState<Asked[]>(asked);
  const [question, setQuestion] = useState('');
  const [withContext, setWithContext] = useState(false);
  const [waiting, setWaiting] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const available = medicalAssistant.available();

  const send = async () => {
    const text = question.trim();
    if (!text || waiting || !available) return;
    setWaiting(true);
    setError(null);
    try {
      const answer = await medicalAssistant.ask(medicalRepository, text, withContext, today);
      asked = [{ ...answer, id: nextId++, question: text }, ...asked];
      setAnswers(asked);
      setQuestion('');
    } catch (e) {
      setError(assistantErrorText(e));
    } finally {
      setWaiting(false);
    }
  };

  return (
    <div className="med-tab" data-testid="ask-tab">
      <section className="health-card" aria-labelledby="med-ask-title">
        <h3 id="med-ask-title">{t('health.ask.title')}</h3>
        <p className="health-muted">{t('health.ask.text')}</p>
        <form
          className="health-form"
          onSubmit={(e) => {
            e.preventDefault();
            void send();
          }}
        >
          <textarea
            name="ask-question"
            rows={3}
            aria-label={t('health.ask.title')}
            placeholder={t('health.ask.placeholder')}
            value={question}
            disabled={!available}
            onChange={(e) => setQuestion(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter' && !e.shiftKey) {
                e.preventDefault();
                void send();
              }
            }}
          />
          <label className="health-check">
            <input
              type="checkbox"
              name="ask-context"
              checked={withContext}
              onChange={(e) => setWithContext(e.target.checked)}
            />
            {t('health.ask.context')}
          </label>
          {withContext ? <p className="hint">{t('health.ask.contextHint')}</p> : null}
          <div className="med-ask-send">
            <button
              type="submit"
              className="primary"
              disabled={!available || waiting || !question.trim()}
            >
              {waiting ? t('health.ask.thinking') : t('health.ask.send')}
            </button>
            <span className="med-urgent">{t('health.ask.urgent')}</span>
          </div>
          {error ? (
            <p className="error-text" role="alert">
              {error}
            </p>
          ) : null}
        </form>
      </section>
      {answers.length > 0 ? (
        <section className="health-card" aria-labelledby="med-answers-title">
          <h3 id="med-answers-title">{t('health.ask.history')}</h3>
          <ul className="med-answers">
            {answers.map((a) => (
              <li key={a.id} className="med-answer" data-testid="ask-answer">
                <p className="med-question">{a.question}</p>
                {a.urgent ? <p className="med-urgent">{t('health.ask.urgent')}</p> : null}
                <p className="med-answer-text">{a.answer}</p>
                <p className="health-muted">{a.disclaimer ?? t('health.ask.disclaimer')}</p>
              </li>
            ))}
          </ul>
        </section>
      ) : null}
    </div>
  );
}
