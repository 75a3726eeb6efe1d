// Chooses the screen from the start-up state; the language picker stays on every screen.

import { QueryClientProvider } from '@tanstack/react-query';
import { useEffect, useSyncExternalStore } from 'react';
import { AppLayout } from './AppLayout';
import { DatabaseScreen, LoadingScreen, SignInScreen } from './GateScreens';
import { LanguagePicker } from './LanguagePicker';
import { Toaster } from '../components/toasts';
import { startDeviceSync, queryClient, sessionStore } from '../instances';

let started = false;

export function Root() {
  const state = useSyncExternalStore(sessionStore.subscribe, sessionStore.getState);
  useEffect(() => {
    // Once per interface, also under StrictMode's double effects.
    if (started) return;
    started = true;
    void sessionStore.init();
  }, []);
  // Device sync runs while the vault is open and stops at sign-out.
  const ready = state.status === 'ready';
  useEffect(() => (ready ? startDeviceSync() : undefined), [ready]);

  let screen;
  switch (state.status) {
    case 'loading':
      screen = <LoadingScreen />;
      break;
    case 'signed_out':
    case 'signing_in':
    case 'tg_waiting':
      screen = <SignInScreen state={state} />;
      break;
    case 'db_key_missing':
    case 'db_error':
      screen = <DatabaseScreen state={state} />;
      break;
    case 'ready':
      screen = <AppLayout state={state} />;
      break;
  }
  return (
    <QueryClientProvider client={queryClient}>
      {screen}
      <LanguagePicker />
      <Toaster />
    </QueryClientProvider>
  );
}
