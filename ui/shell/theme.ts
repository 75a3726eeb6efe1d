// Colour theme and background photos: device preferences in local storage, applied before the
// first paint so the page never flashes in the wrong palette.

import { useEffect, useState } from 'react';
import { browserStorage, type DeviceStorage } from '../i18n';

export type ThemeChoice = 'light' | 'dark' | 'system';

export const THEME_KEY = 'ombrel.theme';
export const PHOTOS_KEY = 'ombrel.photos';

export function readTheme(storage: DeviceStorage = browserStorage): ThemeChoice {
  const value = storage.get(THEME_KEY);
  return value === 'light' || value === 'dark' || value === 'system' ? value : 'system';
}

export function readPhotos(storage: DeviceStorage = browserStorage): boolean {
  return storage.get(PHOTOS_KEY) !== 'off';
}

function systemDark(): MediaQueryList | null {
  return typeof window.matchMedia === 'function'
    ? window.matchMedia('(prefers-color-scheme: dark)')
    : null;
}

let stopFollowing: (() => void) | null = null;

/** Sets the palette on <html>; with "system" it keeps following the system's preference. */
export function applyTheme(choice: ThemeChoice): void {
  stopFollowing?.();
  stopFollowing = null;
  const root = document.documentElement;
  const set = (dark: boolean) => {
    root.dataset.theme = dark ? 'dark' : 'light';
    root.style.colorScheme = dark ? 'dark' : 'light';
  };
  if (choice !== 'system') {
    set(choice === 'dark');
    return;
  }
  const query = systemDark();
  set(query?.matches ?? false);
  if (query) {
    const follow = (e: MediaQueryListEvent) => set(e.matches);
    query.addEventListener('change', follow);
    stopFollowing = () => query.removeEventListener('change', follow);
  }
}

export function useTheme(): [ThemeChoice, (choice: ThemeChoice) => void] {
  const [choice, setChoice] = useState(readTheme);
  useEffect(() => applyTheme(choice), [choice]);
  return [
    choice,
    (next) => {
      browserStorage.set(THEME_KEY, next);
      setChoice(next);
    },
  ];
}

const photoListeners = new Set<(on: boolean) => void>();

export function usePhotos(): [boolean, (on: boolean) => void] {
  const [on, setOn] = useState(readPhotos);
  useEffect(() => {
    photoListeners.add(setOn);
    return () => void photoListeners.delete(setOn);
  }, []);
  return [
    on,
    (next) => {
      browserStorage.set(PHOTOS_KEY, next ? 'on' : 'off');
      for (const listener of photoListeners) listener(next);
    },
  ];
}
