// jsdom lacks CSS.escape, which React Aria calls when it looks for a CSP nonce.
if (typeof globalThis.CSS === 'undefined') {
  (globalThis as { CSS?: unknown }).CSS = {};
}
if (typeof CSS.escape !== 'function') {
  // Identifier escaping as CSSOM defines it.
  CSS.escape = (value: string) => {
    const text = String(value);
    let out = '';
    for (let i = 0; i < text.length; i += 1) {
      const code = text.charCodeAt(i);
      const ch = text.charAt(i);
      const digit = code >= 0x30 && code <= 0x39;
      if (code === 0) out += '\ufffd';
      else if (
        code < 0x20 ||
        code === 0x7f ||
        (i === 0 && digit) ||
        (i === 1 && digit && text.charCodeAt(0) === 0x2d)
      )
        out += `\\${code.toString(16)} `;
      else if (i === 0 && text.length === 1 && code === 0x2d) out += '\\-';
      else if (code >= 0x80 || ch === '-' || ch === '_' || /[0-9A-Za-z]/.test(ch)) out += ch;
      else out += `\\${ch}`;
    }
    return out;
  };
}
