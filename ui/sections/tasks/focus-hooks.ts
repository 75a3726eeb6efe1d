// The focus tasks of the day (the star, at most three), kept in the setting `today.focus`.

import { focusOf, FOCUS_LIMIT, toggleFocus } from '@core/today';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { useT } from '../../i18n';
import { useSetSetting, useSetting } from '../../instances';

export function useFocus(today: string) {
  const t = useT();
  const stored = useSetting('today.focus');
  const set = useSetSetting();
  const ids = focusOf(stored.data, today);
  /** Stars or unstars; a fourth star is refused with a notice. Resolves false when refused. */
  const toggle = async (id: string): Promise<boolean> => {
    const next = toggleFocus(stored.data, id, today);
    if (!next.ok) {
      showToast(t('morning.focusLimit', { n: FOCUS_LIMIT }));
      return false;
    }
    try {
      await set.mutateAsync({ key: 'today.focus', value: next.focus });
      return true;
    } catch (e) {
      showError(errorText(e));
      return false;
    }
  };
  return { ids, toggle, loaded: stored.isSuccess };
}
