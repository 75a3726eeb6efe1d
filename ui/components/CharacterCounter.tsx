// "183/200" under a text field once the text comes near its limit, so a long title is shortened
// while typing rather than refused on save.

/** Shown from this share of the limit on. */
const SHOW_FROM = 0.8;

export function CharacterCounter({ length, max }: { length: number; max: number }) {
  if (length < max * SHOW_FROM) return null;
  return (
    <p
      className={length > max ? 'char-counter over' : 'char-counter'}
      aria-live="polite"
      data-testid="char-counter"
    >
      {length}/{max}
    </p>
  );
}
