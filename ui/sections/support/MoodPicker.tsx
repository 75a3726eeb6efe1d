// Five round faces for moods 1 to 5; clicking the chosen one again clears it.

import { MOOD_FACES, toggleMood, type Mood } from '@core/diary';
import { useT } from '../../i18n';

export function MoodPicker({
  value,
  onChange,
  label,
}: {
  value: number | null;
  onChange: (mood: Mood | null) => void;
  label: string;
}) {
  const t = useT();
  return (
    <div className="sup-moods" role="group" aria-label={label}>
      {MOOD_FACES.map((face, i) => {
        const mood = (i + 1) as Mood;
        return (
          <button
            key={mood}
            type="button"
            className="sup-mood"
            aria-pressed={value === mood}
            aria-label={t(`support.moods.${mood}`)}
            title={t(`support.moods.${mood}`)}
            onClick={() => onChange(toggleMood(value as Mood | null, mood))}
          >
            <span aria-hidden="true">{face}</span>
          </button>
        );
      })}
    </div>
  );
}
