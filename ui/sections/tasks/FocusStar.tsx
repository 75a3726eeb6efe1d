// The star that makes a task one of the day's focus tasks.

import { useT } from '../../i18n';

export function FocusStar({
  title,
  on,
  onToggle,
}: {
  title: string;
  on: boolean;
  onToggle: () => void;
}) {
  const t = useT();
  return (
    <button
      type="button"
      className={on ? 'task-star task-star-on' : 'task-star'}
      aria-pressed={on}
      aria-label={`${t('today.star')}: ${title}`}
      title={t('today.star')}
      onClick={onToggle}
    >
      <span aria-hidden="true">{on ? '★' : '☆'}</span>
    </button>
  );
}
