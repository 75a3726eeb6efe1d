// What a section hands the shell: its place in the menu, its route, its page and the parts it
// mounts once for the whole application. The shell reads only this, never a section's files.

import type { ComponentType } from 'react';
import type { TranslationKey } from '../i18n';
import type { SessionState } from '../shell/session-store';

/** What every section page receives from the shell. */
export interface SectionPageProps {
  state: SessionState;
}

/** A page of a section beyond its main one (a journal's page), on a route of its own. */
export interface SectionRoute {
  path: string;
  page: ComponentType<SectionPageProps>;
}

export interface SectionEntry {
  /** Stable id: stored in `ui.hidden_sections`, used in test ids (`nav-<id>`). */
  id: string;
  /** Route in the hash router; Today is "/". */
  path: string;
  /** Menu and page title. */
  label: TranslationKey;
  /** Key of the section picture (`shell/pictures.ts`). */
  picture: string;
  /** The menu icon: one SVG path on a 24-unit grid, drawn with the text colour. */
  icon: string;
  /** Today and Account can never be hidden. */
  alwaysVisible?: boolean;
  /** The page; may be a `React.lazy` component. Without one the shell shows "soon". */
  page?: ComponentType<SectionPageProps>;
  /** Further pages on routes of their own; not in the menu. */
  routes?: readonly SectionRoute[];
  /** Mounted once beside every page (a dialog such as the monthly review); may be lazy. */
  globals?: readonly ComponentType[];
  /** Cards the section offers to Today; read by Today's page once it exists. */
  todayCards?: readonly ComponentType[];
  /** Lines Today shows above its cards (the day's overload); hidden with the section. */
  todayBanners?: readonly ComponentType[];
}

/** The entries in menu order; a repeated id or path is a programming error and throws. */
export function createSectionRegistry(entries: readonly SectionEntry[]): readonly SectionEntry[] {
  const ids = new Set<string>();
  const paths = new Set<string>();
  for (const entry of entries) {
    if (ids.has(entry.id)) throw new Error(`section id "${entry.id}" is registered twice`);
    if (paths.has(entry.path)) throw new Error(`section path "${entry.path}" is registered twice`);
    ids.add(entry.id);
    paths.add(entry.path);
    for (const route of entry.routes ?? []) {
      if (paths.has(route.path))
        throw new Error(`section path "${route.path}" is registered twice`);
      paths.add(route.path);
    }
  }
  return Object.freeze([...entries]);
}
