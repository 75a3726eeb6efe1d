// Which sections and parts of Health the user wants: shared by onboarding and the account page.

import { useI18n } from '../i18n';
import { ALWAYS_VISIBLE, HEALTH_MODULES, SECTIONS, type HealthModule } from './sections';
import type { TranslationKey } from '../i18n';

export interface LayoutChoice {
  hiddenSections: string[];
  hiddenModules: string[];
}

function toggle(list: readonly string[], id: string, show: boolean): string[] {
  return show ? list.filter((x) => x !== id) : [...list.filter((x) => x !== id), id];
}

export function sameLayout(a: LayoutChoice, b: LayoutChoice): boolean {
  const same = (x: readonly string[], y: readonly string[]) =>
    x.length === y.length && [...x].sort().join('\n') === [...y].sort().join('\n');
  return same(a.hiddenSections, b.hiddenSections) && same(a.hiddenModules, b.hiddenModules);
}

export function LayoutPicker({
  value,
  onChange,
}: {
  value: LayoutChoice;
  onChange: (next: LayoutChoice) => void;
}) {
  const { t } = useI18n();
  const healthShown = !value.hiddenSections.includes('health');
  return (
    <div className="layout-picker">
      <div className="checks">
        {SECTIONS.filter((s) => !ALWAYS_VISIBLE.has(s.id)).map((s) => (
          <label key={s.id} className="row">
            <input
              type="checkbox"
              name={`section-${s.id}`}
              checked={!value.hiddenSections.includes(s.id)}
              onChange={(e) =>
                onChange({
                  ...value,
                  hiddenSections: toggle(value.hiddenSections, s.id, e.target.checked),
                })
              }
            />
            {t(s.label)}
          </label>
        ))}
      </div>
      {healthShown && (
        <>
          <h3 className="layout-picker-title">{t('layout.healthParts')}</h3>
          <div className="checks">
            {HEALTH_MODULES.map((m: HealthModule) => (
              <label key={m} className="row" title={t(`layout.healthHint.${m}` as TranslationKey)}>
                <input
                  type="checkbox"
                  name={`module-${m}`}
                  checked={!value.hiddenModules.includes(m)}
                  onChange={(e) =>
                    onChange({
                      ...value,
                      hiddenModules: toggle(value.hiddenModules, m, e.target.checked),
                    })
                  }
                />
                {t(`layout.health.${m}` as TranslationKey)}
              </label>
            ))}
          </div>
        </>
      )}
    </div>
  );
}
