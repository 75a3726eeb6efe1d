import '@fontsource-variable/manrope';
import '@fontsource-variable/playfair-display';
import './shell/styles.css';
import './components/components.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { startInterfaceLanguage } from './i18n';
import { Root } from './shell/Root';
import { applyTheme, readTheme } from './shell/theme';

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
