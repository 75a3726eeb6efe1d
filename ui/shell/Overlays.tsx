// Global dialogs of the application: command palette, onboarding, bot welcome, update notice.

import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useId, useRef, useState } from 'react';
import { errorText } from '../data/errors';
import { hostServices } from '../data/host-services';
import { todayIn } from '../data/runtime';
import { FormField } from '../components/FormField';
import { Modal } from '../components/Modal';
import { useI18n } from '../i18n';
import { LayoutPicker, type LayoutChoice } from './LayoutPicker';
import { useGuardedNavigate } from './navigation';
import {
  onboardingProblems,
  onboardingWrites,
  type OnboardingInput,
  type OnboardingNumberField,
} from './onboarding';
import { filterSections, normaliseHidden, type Section } from './sections';
import { databaseLifecycle, settingsRepository, shellRepository } from '../instances';

export function CommandPalette({
  sections,
  onClose,
}: {
  sections: readonly Section[];
  onClose: () => void;
}) {
  const { t } = useI18n();
  const go = useGuardedNavigate();
  const [query, setQuery] = useState('');
  const [selected, setSelected] = useState(0);
  const listId = useId();
  const found = filterSections(sections, query, (s) => t(s.label));
  const open = (s: Section | undefined) => {
    if (!s) return;
    onClose();
    go(s.path);
  };
  const active = found[selected] ? `${listId}-${found[selected].id}` : undefined;
  return (
    <Modal onClose={onClose} className="palette" testId="palette" label={t('search.placeholder')}>
      <input
        autoFocus
        role="combobox"
        aria-label={t('search.placeholder')}
        aria-autocomplete="list"
        aria-expanded={found.length > 0}
        aria-controls={found.length > 0 ? listId : undefined}
        aria-activedescendant={active}
        placeholder={t('search.placeholder')}
        value={query}
        onChange={(e) => {
          setQuery(e.target.value);
          setSelected(0);
        }}
        onKeyDown={(e) => {
          if (e.key === 'ArrowDown') {
            e.preventDefault();
            setSelected((i) => Math.min(i + 1, found.length - 1));
          } else if (e.key === 'ArrowUp') {
            e.preventDefault();
            setSelected((i) => Math.max(i - 1, 0));
          } else if (e.key === 'Enter') {
            e.preventDefault();
            open(found[selected]);
          }
        }}
      />
      {found.length === 0 ? (
        <p className="muted">{t('search.empty')}</p>
      ) : (
        <ul role="listbox" id={listId} aria-label={t('search.placeholder')}>
          {found.map((s, i) => (
            <li
              key={s.id}
              id={`${listId}-${s.id}`}
              role="option"
              aria-selected={i === selected}
              onMouseEnter={() => setSelected(i)}
              onClick={() => open(s)}
            >
              {t(s.label)}
            </li>
          ))}
        </ul>
      )}
    </Modal>
  );
}

/** First run: asks once, unless the vault shows the user has already started. */
export function Onboarding() {
  const { t } = useI18n();
  const queryClient = useQueryClient();
  const [open, setOpen] = useState(false);
  const [step, setStep] = useState<1 | 2>(1);
  const [input, setInput] = useState<OnboardingInput>({ sex: '', age: '', weight: '', height: '' });
  const [layout, setLayout] = useState<LayoutChoice>({ hiddenSections: [], hiddenModules: [] });
  const [problems, setProblems] = useState<Partial<Record<OnboardingNumberField, string>>>({});
  const [saveError, setSaveError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const checked = useRef(false);

  useEffect(() => {
    if (checked.current) return;
    checked.current = true;
    void (async () => {
      try {
        if (await settingsRepository.get('onboarding.done')) return;
        if ((await shellRepository.profileComplete()) || (await shellRepository.hasRecords())) {
          await settingsRepository.set('onboarding.done', true);
          return;
        }
        setOpen(true);
      } catch {
        // A vault that cannot answer now is asked again at the next start.
      }
    })();
  }, []);

  const done = async () => {
    setOpen(false);
    await settingsRepository.set('onboarding.done', true).catch(() => undefined);
  };

  const finish = async () => {
    setBusy(true);
    try {
      const writes = onboardingWrites(input, new Date().getFullYear());
      if (writes.profile) await shellRepository.saveProfile(writes.profile);
      if (writes.weightKg !== null) await shellRepository.logWeight(todayIn(), writes.weightKg);
      await settingsRepository.set('ui.hidden_sections', normaliseHidden(layout.hiddenSections));
      await settingsRepository.set('health.hidden_modules', layout.hiddenModules);
      await settingsRepository.set('onboarding.done', true);
      setOpen(false);
      await queryClient.invalidateQueries();
    } catch (e) {
      setSaveError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  if (!open) return null;
  const field = (name: OnboardingNumberField, label: string) => (
    <FormField label={label} error={problems[name]}>
      {(control) => (
        <input
          {...control}
          name={name}
          inputMode="decimal"
          value={input[name]}
          onChange={(e) => {
            const next = { ...input, [name]: e.target.value };
            setInput(next);
            // A fixed answer loses its message at once.
            if (problems[name] && !onboardingProblems(next)[name]) {
              setProblems((shown) => {
                const rest = { ...shown };
                delete rest[name];
                return rest;
              });
            }
          }}
        />
      )}
    </FormField>
  );
  return (
    <Modal
      title={t('onboarding.title')}
      onClose={busy ? undefined : () => void done()}
      testId="onboarding"
    >
      <p className="muted">{t('onboarding.step', { n: step })}</p>
      {step === 1 ? (
        <>
          <h3>{t('onboarding.aboutTitle')}</h3>
          <p className="muted">{t('onboarding.aboutText')}</p>
          <div className="row" role="radiogroup" aria-label={t('onboarding.sex')}>
            {t('onboarding.sex')}:
            {(['m', 'f'] as const).map((sex) => (
              <label key={sex} className="row">
                <input
                  type="radio"
                  name="sex"
                  checked={input.sex === sex}
                  onChange={() => setInput({ ...input, sex })}
                />
                {t(sex === 'm' ? 'onboarding.male' : 'onboarding.female')}
              </label>
            ))}
          </div>
          {field('age', t('onboarding.age'))}
          {field('weight', t('onboarding.weight'))}
          {field('height', t('onboarding.height'))}
          <p className="muted">{t('onboarding.heightHint')}</p>
        </>
      ) : (
        <>
          <h3>{t('onboarding.pickTitle')}</h3>
          <p className="muted">{t('onboarding.pickText')}</p>
          <LayoutPicker value={layout} onChange={setLayout} />
        </>
      )}
      {saveError ? (
        <p className="error-text" role="alert">
          {saveError}
        </p>
      ) : null}
      <div className="actions">
        <button type="button" disabled={busy} onClick={() => void done()}>
          {t('onboarding.skip')}
        </button>
        {step === 2 && (
          <button type="button" disabled={busy} onClick={() => setStep(1)}>
            {t('onboarding.back')}
          </button>
        )}
        {step === 1 ? (
          <button
            type="button"
            className="primary"
            data-testid="onboarding-next"
            onClick={() => {
              const found = onboardingProblems(input);
              setProblems(Object.fromEntries(Object.entries(found).map(([f, key]) => [f, t(key)])));
              const first = Object.keys(found)[0];
              if (first) document.querySelector<HTMLElement>(`input[name="${first}"]`)?.focus();
              else setStep(2);
            }}
          >
            {t('onboarding.next')}
          </button>
        ) : (
          <button
            type="button"
            className="primary"
            data-testid="onboarding-finish"
            disabled={busy}
            onClick={() => void finish()}
          >
            {t('onboarding.finish')}
          </button>
        )}
      </div>
    </Modal>
  );
}

export function BotWelcome({ onClose }: { onClose: () => void }) {
  const { t } = useI18n();
  return (
    <Modal title={t('auth.welcome.title')} onClose={onClose} testId="bot-welcome">
      <p>{t('auth.welcome.text')}</p>
      <ul>
        <li>{t('auth.welcome.reminders')}</li>
        <li>{t('auth.welcome.plan')}</li>
        <li>{t('auth.welcome.summary')}</li>
        <li>{t('auth.welcome.settings')}</li>
        <li>{t('auth.welcome.google')}</li>
      </ul>
      <div className="actions">
        <button type="button" className="primary" onClick={onClose}>
          {t('auth.welcome.ok')}
        </button>
      </div>
    </Modal>
  );
}

const UPDATE_CHECK_MS = 6 * 3600 * 1000;
const UPDATE_TIMEOUT_MS = 30_000;
// Survive remounts for the life of the interface.
let announced: string | null = null;
let postponed: string | null = null;

function withTimeout<T>(promise: Promise<T>, ms: number): Promise<T> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('timeout')), ms);
    promise.then(resolve, reject).finally(() => clearTimeout(timer));
  });
}

export function UpdateNotice() {
  const { t } = useI18n();
  const [version, setVersion] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    const check = async () => {
      try {
        const found = await withTimeout(hostServices.updaterCheck(), UPDATE_TIMEOUT_MS);
        if (!found?.version) return;
        if (found.version !== announced) {
          announced = found.version;
          postponed = null;
        }
        if (postponed !== found.version) setVersion(found.version);
      } catch {
        // Update checks are silent.
      }
    };
    void check();
    const timer = setInterval(() => void check(), UPDATE_CHECK_MS);
    return () => clearInterval(timer);
  }, []);

  if (!version) return null;
  const install = async () => {
    setBusy(true);
    setError(null);
    try {
      await databaseLifecycle.backup('pre-update').catch(() => undefined);
      await hostServices.updaterInstall();
      await hostServices.processRestart();
    } catch (e) {
      setError(errorText(e));
      setBusy(false);
    }
  };
  return (
    <div className="notice" role="status">
      <span>{busy ? t('update.installing') : t('update.available', { version })}</span>
      {error && <span className="error-text">{error}</span>}
      <button type="button" className="primary" disabled={busy} onClick={() => void install()}>
        {t('update.installRestart')}
      </button>
      <button
        type="button"
        disabled={busy}
        onClick={() => {
          postponed = version;
          setVersion(null);
        }}
      >
        {t('update.later')}
      </button>
    </div>
  );
}
