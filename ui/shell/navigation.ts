// Moving between pages from the menu, the shortcuts and the palette: unsaved input is asked
// about first, and the command shortcuts stay out of an open dialog's way.

import { useCallback } from 'react';
import { useLocation, useNavigate } from 'react-router';
import { discardThen } from '../components/unsaved';

/** Navigates to `path` once any unsaved form has been kept or discarded by the person. */
export function useGuardedNavigate(): (path: string) => void {
  const navigate = useNavigate();
  const { pathname } = useLocation();
  return useCallback(
    (path: string) => {
      if (path === pathname) return;
      discardThen(() => void navigate(path));
    },
    [navigate, pathname],
  );
}

/** A modal dialog is open: page-wide shortcuts must not act behind it. */
export function dialogOpen(): boolean {
  return document.querySelector('[role="dialog"], [role="alertdialog"]') !== null;
}
