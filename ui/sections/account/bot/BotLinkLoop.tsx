// Runs the bot link beside every page while the account has the bot linked: the push rounds and
// inbox drains on their schedule, and a round after writes. Sign-out unmounts it and forgets the
// previous account's link state.

import { useEffect, useSyncExternalStore } from 'react';
import { WRITE_JOB_DELAYS, writeTriggers } from '../../../data/write-triggers';
import { botLink, telegramLink } from '../../../instances';

/** How often the link status is asked again: often while the service is out of reach. */
const RECHECK_MS = 15 * 60_000;
const RECHECK_OFFLINE_MS = 60_000;

export function BotLinkLoop() {
  const link = useSyncExternalStore(telegramLink.subscribe, telegramLink.getState);
  const linked = link.status === 'linked';
  const offline = link.status === 'offline' || link.status === 'unknown';

  useEffect(() => {
    void telegramLink.check();
    const timer = setInterval(
      () => void telegramLink.check(),
      offline ? RECHECK_OFFLINE_MS : RECHECK_MS,
    );
    return () => clearInterval(timer);
  }, [offline]);

  useEffect(() => {
    if (!linked) return undefined;
    return botLink.start({
      onWrite: (run) => writeTriggers.register('botPush', WRITE_JOB_DELAYS.botPush, run),
    });
  }, [linked]);

  useEffect(
    () => () => {
      botLink.reset();
      telegramLink.reset();
    },
    [],
  );

  return null;
}
