// What a push round's registration step has to send, from the memo of the last successful one.

export interface RegistrationMemo {
  deviceId: string;
  tz: string;
  mainCurrency: string;
}

/**
 * `none` while device, zone and currency are unchanged; `key` (public key, then preferences) for
 * another device id (always on the first round of a run); `prefs` when only the zone or the
 * currency moved.
 */
export function registrationStep(
  memo: RegistrationMemo | null,
  current: RegistrationMemo,
): 'none' | 'key' | 'prefs' {
  if (!memo || memo.deviceId !== current.deviceId) return 'key';
  if (memo.tz !== current.tz || memo.mainCurrency !== current.mainCurrency) return 'prefs';
  return 'none';
}
