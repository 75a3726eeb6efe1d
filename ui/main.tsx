import manrope from '@fontsource-variable/manrope?inline';
import playfair from '@fontsource-variable/playfair-display?inline';
import styles from './shell/styles.css?inline';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { startInterfaceLanguage } from './shell/i18n';
import { Root } from './shell/Root';
import { applyTheme, readTheme } from './shell/theme';

// The web view does not apply a linked stylesheet from the app:// scheme, so the styles go in
// as one inline <style> (the policy allows inline styles).
const style = document.createElement('style');
style.textContent = [manrope, playfair, styles].join('\n');
document.head.append(style);

// Theme first, so nothing is ever drawn in the wrong palette; then the language; then the root.
applyTheme(readTheme());

const { reloading } = await startInterfaceLanguage();
const root = document.getElementById('root');
if (root && !reloading) {
  createRoot(root).render(
    <StrictMode>
      <Root />
    </StrictMode>,
  );
}
