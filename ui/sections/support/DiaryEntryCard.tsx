// "Новая запись": the question of the day, the text, the mood, emotions and the day's tags.
// Own emotions last this visit; own tags join the setting.

import { useId, useState } from 'react';
import {
  addActivityTag,
  appendPrompt,
  canSaveDiaryEntry,
  normalizeWord,
  type Mood,
} from '@core/diary';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { dayNumberOf, pickPrompt, useI18n } from '../../i18n';
import { useSetSetting, useSetting } from '../../instances';
import { MoodPicker } from './MoodPicker';
import { useSaveDiaryEntry } from './support-hooks';

export function DiaryEntryCard({ today }: { today: string }) {
  const { t, language, builtinName } = useI18n();
  const headingId = useId();
  const emotionsSetting = useSetting('support.emotions');
  const tagsSetting = useSetting('support.activity_tags');
  const setSetting = useSetSetting();
  const save = useSaveDiaryEntry();
  const [offset, setOffset] = useState(0);
  const [promptHidden, setPromptHidden] = useState(false);
  const [text, setText] = useState('');
  const [mood, setMood] = useState<Mood | null>(null);
  const [ownEmotions, setOwnEmotions] = useState<string[]>([]);
  const [emotions, setEmotions] = useState<string[]>([]);
  const [tags, setTags] = useState<string[]>([]);
  const [emotionInput, setEmotionInput] = useState('');
  const [tagInput, setTagInput] = useState('');
  const question = pickPrompt(dayNumberOf(today), offset, language);

  const allEmotions = [...(emotionsSetting.data ?? []), ...ownEmotions].filter(
    (w, i, a) => a.indexOf(w) === i,
  );
  const allTags = tagsSetting.data ?? [];
  const toggle = (list: string[], word: string) =>
    list.includes(word) ? list.filter((w) => w !== word) : [...list, word];

  const addEmotion = () => {
    const word = normalizeWord(emotionInput);
    if (word === '') return;
    if (!allEmotions.includes(word)) setOwnEmotions([...ownEmotions, word]);
    if (!emotions.includes(word)) setEmotions([...emotions, word]);
    setEmotionInput('');
  };

  const addTag = () => {
    const word = normalizeWord(tagInput);
    if (word === '') return;
    const next = addActivityTag(allTags, word);
    if (next.length !== allTags.length) {
      setSetting.mutate(
        { key: 'support.activity_tags', value: next },
        { onError: (e) => showError(errorText(e)) },
      );
    }
    if (!tags.includes(word)) setTags([...tags, word]);
    setTagInput('');
  };

  const submit = () => {
    save.mutate(
      { form: { text, mood, emotions, tags }, today },
      {
        onSuccess: (entry) => {
          if (!entry) return;
          setText('');
          setMood(null);
          setEmotions([]);
          setTags([]);
          showToast(t('support.saved'));
        },
        // The form keeps what was typed.
        onError: (e) => showError(errorText(e)),
      },
    );
  };

  return (
    <section className="card sup-entry" aria-labelledby={headingId}>
      <h2 id={headingId}>{t('support.newEntry')}</h2>
      {!promptHidden ? (
        <div className="sup-prompt">
          <span className="sup-prompt-label">{t('support.promptTitle')}</span>
          <span className="sup-prompt-question" data-testid="diary-prompt">
            {question}
          </span>
          <div className="sup-prompt-actions">
            <button type="button" onClick={() => setText(appendPrompt(text, question))}>
              {t('support.promptAnswer')}
            </button>
            <button type="button" onClick={() => setOffset(offset + 1)}>
              {t('support.promptOther')}
            </button>
            <button type="button" onClick={() => setPromptHidden(true)}>
              {t('support.promptSkip')}
            </button>
          </div>
        </div>
      ) : null}
      <textarea
        name="diary-text"
        className="sup-text"
        rows={4}
        value={text}
        aria-label={t('support.newEntry')}
        placeholder={t('support.placeholder')}
        onChange={(e) => setText(e.target.value)}
      />
      <h3>{t('support.mood')}</h3>
      <MoodPicker value={mood} onChange={setMood} label={t('support.mood')} />
      <h3>{t('support.emotions')}</h3>
      <div className="sup-chips" role="group" aria-label={t('support.emotions')}>
        {allEmotions.map((w) => (
          <button
            key={w}
            type="button"
            className="sup-chip"
            aria-pressed={emotions.includes(w)}
            onClick={() => setEmotions(toggle(emotions, w))}
          >
            {builtinName(w)}
          </button>
        ))}
      </div>
      <div className="sup-add-row">
        <input
          name="own-emotion"
          aria-label={t('support.addEmotion')}
          placeholder={t('support.addEmotion')}
          value={emotionInput}
          onChange={(e) => setEmotionInput(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              addEmotion();
            }
          }}
        />
        <button type="button" disabled={normalizeWord(emotionInput) === ''} onClick={addEmotion}>
          {t('support.addEmotionButton')}
        </button>
      </div>
      <h3>{t('support.tags')}</h3>
      <div className="sup-chips" role="group" aria-label={t('support.tags')}>
        {allTags.map((w) => (
          <button
            key={w}
            type="button"
            className="sup-chip"
            aria-pressed={tags.includes(w)}
            onClick={() => setTags(toggle(tags, w))}
          >
            #{builtinName(w)}
          </button>
        ))}
      </div>
      <div className="sup-add-row">
        <input
          name="own-tag"
          aria-label={t('support.addTag')}
          placeholder={t('support.addTag')}
          value={tagInput}
          onChange={(e) => setTagInput(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') {
              e.preventDefault();
              addTag();
            }
          }}
        />
        <button type="button" disabled={normalizeWord(tagInput) === ''} onClick={addTag}>
          {t('support.addTagButton')}
        </button>
      </div>
      <div className="sup-entry-save">
        <button
          type="button"
          className="primary"
          disabled={!canSaveDiaryEntry({ text, mood }) || save.isPending}
          onClick={submit}
        >
          {t('support.save')}
        </button>
      </div>
    </section>
  );
}
