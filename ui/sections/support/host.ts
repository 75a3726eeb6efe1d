// Buttons that need the desktop program (phone calls, assistant requests) are shown only when
// the interface runs inside its host.

export function inDesktopHost(): boolean {
  return typeof window !== 'undefined' && !!window.webkit?.messageHandlers?.bridge;
}
