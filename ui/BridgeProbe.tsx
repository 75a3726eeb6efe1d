import { useEffect, useState, type FormEvent } from 'react';
import { invoke } from './data/bridge';

// A small page that proves the host bridge: it shows the version and runs any command.
export function BridgeProbe() {
  const [version, setVersion] = useState<string>('…');
  const [command, setCommand] = useState('db_query');
  const [args, setArgs] = useState('{"sql": "select 1", "params": []}');
  const [result, setResult] = useState<{ ok: boolean; text: string } | null>(null);

  useEffect(() => {
    invoke<string>('app_version').then(setVersion, (e: Error) => setVersion(e.message));
  }, []);

  async function run(event: FormEvent) {
    event.preventDefault();
    let parsed: Record<string, unknown>;
    try {
      parsed = JSON.parse(args || '{}') as Record<string, unknown>;
    } catch {
      setResult({ ok: false, text: 'Аргументы должны быть объектом JSON' });
      return;
    }
    try {
      const reply = await invoke(command, parsed);
      setResult({ ok: true, text: JSON.stringify(reply, null, 2) });
    } catch (e) {
      setResult({ ok: false, text: e instanceof Error ? e.message : String(e) });
    }
  }

  return (
    <main style={{ fontFamily: 'sans-serif', margin: '2rem', maxWidth: 720 }}>
      <h1>Ombrelune</h1>
      <p>
        Версия: <span data-testid="version">{version}</span>
      </p>
      <form onSubmit={run} style={{ display: 'grid', gap: '0.5rem' }}>
        <label>
          Команда{' '}
          <input
            data-testid="command"
            value={command}
            onChange={(e) => setCommand(e.target.value)}
          />
        </label>
        <label>
          Аргументы
          <textarea
            data-testid="args"
            rows={4}
            style={{ width: '100%' }}
            value={args}
            onChange={(e) => setArgs(e.target.value)}
          />
        </label>
        <button type="submit" data-testid="run">
          Выполнить
        </button>
      </form>
      {result && (
        <pre data-testid={result.ok ? 'reply' : 'rejection'} role={result.ok ? 'status' : 'alert'}>
          {result.text}
        </pre>
      )}
    </main>
  );
}
