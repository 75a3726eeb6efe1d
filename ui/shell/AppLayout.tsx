// The application proper: sidebar, section pages with their picture and motto, shortcuts and
// the global dialogs.

import { useQuery } from '@tanstack/react-query';
import { Fragment, Suspense, useEffect, useRef, useState } from 'react';
import { HashRouter, NavLink, Route, Routes } from 'react-router';
import { EmptyState } from '../components/EmptyState';
import { hasUnsavedChanges, UnsavedChangesDialog } from '../components/unsaved';
import { journalsKeys } from '../data/query';
import { todayIn } from '../data/runtime';
import { useI18n } from '../i18n';
import { SectionIcon } from './icons';
import { journalIconPath } from './journal-icons';
import { dialogOpen, useGuardedNavigate } from './navigation';
import { BotWelcome, CommandPalette, Onboarding, UpdateNotice } from './Overlays';
import { PageFrame } from './PageFrame';
import { mottoKey, sectionForDigit, visibleSections, SECTIONS, type Section } from './sections';
import type { SessionState } from './session-store';
import { usePhotos, useTheme, type ThemeChoice } from './theme';
import { useSetting, sessionStore, shellRepository } from '../instances';

/** A section whose page has not been built yet: its title, motto and an honest note. */
function SectionPlaceholder({ section }: { section: Section }) {
  const { t } = useI18n();
  return (
    <PageFrame
      picture={section.picture}
      title={t(section.label)}
      motto={t(mottoKey(section.id, todayIn()))}
    >
      <EmptyState title={t('common.soon')} text={t('common.soonText')} />
    </PageFrame>
  );
}

const JOURNALS_GEAR =
  'M12 15a3 3 0 1 0 0-6 3 3 0 0 0 0 6ZM19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-2.9 1.2V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-2.9-1.2l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1A1.7 1.7 0 0 0 3 15.1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.2-2.9l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1A1.7 1.7 0 0 0 9 4.6V4.5a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 2.9 1.2l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0 1.2 2.9h.1a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5.5Z';

function ThemeSwitch() {
  const { t } = useI18n();
  const [theme, setTheme] = useTheme();
  const [photos, setPhotos] = usePhotos();
  const choices: ThemeChoice[] = ['light', 'dark', 'system'];
  return (
    <>
      <div className="segmented" role="group" aria-label={t('theme.label')}>
        {choices.map((c) => (
          <button
            key={c}
            type="button"
            data-testid={`theme-${c}`}
            aria-pressed={theme === c}
            onClick={() => setTheme(c)}
          >
            {t(`theme.${c}`)}
          </button>
        ))}
      </div>
      <label className="row">
        <input
          type="checkbox"
          name="photos"
          checked={photos}
          onChange={(e) => setPhotos(e.target.checked)}
        />
        {t('theme.photos')}
      </label>
    </>
  );
}

function Sidebar({
  sections,
  state,
  open,
  onNavigate,
}: {
  sections: readonly Section[];
  state: SessionState;
  open: boolean;
  onNavigate: () => void;
}) {
  const { t, builtinName } = useI18n();
  const journals = useQuery({
    queryKey: journalsKeys.key('sidebar'),
    queryFn: () => shellRepository.visibleJournals(),
  });
  const go = useGuardedNavigate();
  const who = state.session?.email || state.session?.name || 'Telegram';
  // A link click while a form holds unsaved input goes through the question first.
  const guard = (path: string) => (e: React.MouseEvent) => {
    onNavigate();
    if (!hasUnsavedChanges()) return;
    e.preventDefault();
    go(path);
  };
  return (
    <aside className={open ? 'sidebar open' : 'sidebar'} data-testid="sidebar">
      <div className="brand">{t('app.name')}</div>
      <nav aria-label={t('nav.menu')}>
        {sections.map((s, i) => (
          <NavLink
            key={s.id}
            to={s.path}
            end={s.path === '/'}
            data-testid={`nav-${s.id}`}
            onClick={guard(s.path)}
          >
            <SectionIcon path={s.icon} />
            {t(s.label)}
            {i < 9 && <span className="hint">Ctrl+{i + 1}</span>}
          </NavLink>
        ))}
      </nav>
      <h4>
        {t('journals.title')}
        <NavLink
          to="/journals"
          className="link"
          data-testid="journals-manage"
          aria-label={t('journals.manage')}
          title={t('journals.manage')}
          onClick={onNavigate}
        >
          <SectionIcon path={JOURNALS_GEAR} />
        </NavLink>
      </h4>
      <nav aria-label={t('journals.title')}>
        {(journals.data ?? []).map((j) => (
          <NavLink
            key={j.id}
            to={`/journal/${j.id}`}
            data-testid={`nav-journal-${j.id}`}
            onClick={guard(`/journal/${j.id}`)}
          >
            <SectionIcon path={journalIconPath(j.icon)} />
            {builtinName(j.title)}
          </NavLink>
        ))}
      </nav>
      <div className="bottom">
        <ThemeSwitch />
        <div className="account-footer" data-testid="account-footer">
          <div>{who}</div>
          {state.offline && (
            <div className="muted" data-testid="offline-note">
              {t('auth.offline')}
            </div>
          )}
          <button type="button" className="link" onClick={() => void sessionStore.signOut()}>
            {t('auth.signOut')}
          </button>
        </div>
      </div>
    </aside>
  );
}

function Shortcuts({
  sections,
  onPalette,
}: {
  sections: readonly Section[];
  onPalette: () => void;
}) {
  const go = useGuardedNavigate();
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey || e.shiftKey) return;
      // The palette and "new" act on the page, never behind an open dialog.
      const inDialog = dialogOpen();
      const digit = /^Digit([1-9])$/.exec(e.code)?.[1] ?? (/^[1-9]$/.test(e.key) ? e.key : null);
      if (digit) {
        e.preventDefault();
        const target = sectionForDigit(sections, Number(digit));
        if (target) go(target.path);
      } else if (e.code === 'KeyK' || e.key.toLowerCase() === 'k') {
        e.preventDefault();
        if (!inDialog) onPalette();
      } else if (e.code === 'KeyN' || e.key.toLowerCase() === 'n') {
        e.preventDefault();
        if (!inDialog) window.dispatchEvent(new Event('ombrel:create'));
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [sections, go, onPalette]);
  return null;
}

function Layout({ state }: { state: SessionState }) {
  const { t } = useI18n();
  const hidden = useSetting('ui.hidden_sections');
  const sections = visibleSections(hidden.data);
  const [palette, setPalette] = useState(false);
  const [drawer, setDrawer] = useState(false);
  const menuButton = useRef<HTMLButtonElement>(null);

  // The narrow window's drawer closes with Escape and gives the focus back to its button.
  useEffect(() => {
    if (!drawer) return;
    document.querySelector<HTMLElement>('.sidebar nav a')?.focus();
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || dialogOpen()) return;
      setDrawer(false);
      menuButton.current?.focus();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [drawer]);

  return (
    <div className="app">
      <a
        className="skip-link"
        href="#content"
        onClick={(e) => {
          // The hash belongs to the router, so the link moves the focus itself.
          e.preventDefault();
          document.getElementById('content')?.focus();
        }}
      >
        {t('nav.skipToContent')}
      </a>
      <button
        ref={menuButton}
        type="button"
        className="menu-button"
        aria-expanded={drawer}
        data-testid="menu-button"
        onClick={() => setDrawer(true)}
      >
        {t('nav.menu')}
      </button>
      <div
        className={drawer ? 'drawer-backdrop open' : 'drawer-backdrop'}
        onClick={() => setDrawer(false)}
      />
      <Sidebar
        sections={sections}
        state={state}
        open={drawer}
        onNavigate={() => setDrawer(false)}
      />
      <main className="main" id="content" tabIndex={-1} data-testid="app">
        <UpdateNotice />
        <Routes>
          {SECTIONS.map((s) => (
            <Route
              key={s.id}
              path={s.path}
              element={
                s.page ? (
                  <Suspense fallback={<p className="muted">{t('common.loading')}</p>}>
                    <s.page state={state} />
                  </Suspense>
                ) : (
                  <SectionPlaceholder section={s} />
                )
              }
            />
          ))}
          {SECTIONS.flatMap((s) =>
            (s.routes ?? []).map((r) => (
              <Route
                key={r.path}
                path={r.path}
                element={
                  <Suspense fallback={<p className="muted">{t('common.loading')}</p>}>
                    <r.page state={state} />
                  </Suspense>
                }
              />
            )),
          )}
          <Route path="*" element={<SectionPlaceholder section={SECTIONS[0] as Section} />} />
        </Routes>
      </main>
      <Shortcuts sections={sections} onPalette={() => setPalette(true)} />
      {palette && <CommandPalette sections={sections} onClose={() => setPalette(false)} />}
      {/* One modal at a time: the first-run questions wait for the bot welcome to close. */}
      {!state.botWelcome && <Onboarding />}
      {SECTIONS.map((s) => (
        <Fragment key={s.id}>
          {s.globals?.map((Part, i) => (
            <Suspense key={i} fallback={null}>
              <Part />
            </Suspense>
          ))}
        </Fragment>
      ))}
      {state.botWelcome && <BotWelcome onClose={() => sessionStore.dismissBotWelcome()} />}
      <UnsavedChangesDialog />
    </div>
  );
}

export function AppLayout({ state }: { state: SessionState }) {
  return (
    <HashRouter>
      <Layout state={state} />
    </HashRouter>
  );
}
