// jsdom lacks CSS.escape, which React Aria calls when it looks for a CSP nonce.
if (typeof globalThis.CSS === 'undefined') {
  (globalThis as { CSS?: unknown }).CSS = {};
}
if (typeof CSS.escape !== 'function') {
  // Identifier escaping as CSSOM defines it, enough for attribute values in selectors.
  CSS.escape = (value: string) =>
    String(value).replace(
      /[\0-\x1f\x7f]|^-?\d|^-$|[^\w\u0080-\uffff-]/g,
      (ch, offset: number, whole: string) => {
        if (ch === '\0') return '\ufffd';
        const code = ch.charCodeAt(ch.length - 1);
        if (code < 0x20 || code === 0x7f || /\d/.test(ch)) {
          const prefix = ch.length > 1 ? ch.slice(0, -1) : '';
          if (prefix === '' && !(code < 0x20 || code === 0x7f) && offset !== 0) return ch;
          return `${prefix}\\${code.toString(16)} `;
        }
        if (whole === '-') return '\\-';
        return `\\${ch}`;
      },
    );
}
