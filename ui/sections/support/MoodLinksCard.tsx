// "Связи настроения": the diary's own tags (and workouts), then, clearly apart, the day tags
// derived from the other sections. Both are computed on this device only.

import { useId } from 'react';
import { moodLinksView, readDerivedTag, type MoodLink } from '@core/diary';
import { useI18n, type TranslateFn } from '../../i18n';
import { useMoodLinks, useVaultMoodLinks } from './support-hooks';

function LinkList({
  links,
  label,
  testId,
}: {
  links: readonly MoodLink[];
  label: (tag: string) => string;
  testId: string;
}) {
  const { t, localeTag } = useI18n();
  const view = moodLinksView(links);
  if (view.status === 'too_little') {
    return <p className="muted">{t.plural('support.linksEmpty', view.minDays)}</p>;
  }
  return (
    <ul className="sup-links" data-testid={testId}>
      {view.lines.map((l) => (
        <li key={l.tag} className={l.direction === 'up' ? 'sup-link-up' : 'sup-link-down'}>
          <span className="sup-link-arrow" aria-hidden="true">
            {l.direction === 'up' ? '▲' : '▼'}
          </span>
          <span>
            {t(l.key, {
              tag: label(l.tag),
              diff: l.diff.toLocaleString(localeTag, { maximumFractionDigits: 1 }),
            })}
          </span>
          <span className="muted">{t.plural('support.linkDays', l.days)}</span>
        </li>
      ))}
    </ul>
  );
}

function derivedLabel(t: TranslateFn, habits: ReadonlyMap<string, string>, tag: string): string {
  const { kind, ref } = readDerivedTag(tag);
  if (kind === 'habit') return habits.get(ref ?? '') ?? t('support.vault.habit');
  return t(`support.vault.${kind}`);
}

export function MoodLinksCard({ today, zone }: { today: string; zone: string }) {
  const { t, builtinName } = useI18n();
  const headingId = useId();
  const vaultId = useId();
  const links = useMoodLinks(today);
  const vault = useVaultMoodLinks(today, zone);
  return (
    <section className="card sup-links-card" aria-labelledby={headingId}>
      <h2 id={headingId}>{t('support.links')}</h2>
      <p className="muted">{t('support.linksHint')}</p>
      {links.data ? <LinkList links={links.data} label={builtinName} testId="mood-links" /> : null}
      <h3 id={vaultId}>{t('support.vault.title')}</h3>
      <p className="muted">{t('support.vault.hint')}</p>
      {vault.data ? (
        <LinkList
          links={vault.data.links}
          label={(tag) => derivedLabel(t, vault.data.habits, tag)}
          testId="vault-links"
        />
      ) : null}
    </section>
  );
}
