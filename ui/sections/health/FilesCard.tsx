// "Файлы анализов" / "Выписки и заключения врачей": attach a photo or PDF (type and size are
// checked before the content is read), the stored files, and their readings by the assistant,
// which start at once on attach in the desktop program.

import { useRef, useState } from 'react';
import {
  checkHealthFile,
  HEALTH_FILE_HEAD_BYTES,
  HEALTH_FILE_MAX_BYTES,
  HEALTH_FILE_TYPES,
  typeByName,
  type HealthFileOwner,
} from '@core/health/medical';
import { showError, showToast } from '../../components/toasts';
import { errorText } from '../../data/errors';
import { MedicalError } from '../../data/health-medical-errors';
import { useT } from '../../i18n';
import { healthFilesRepository } from '../../instances';
import { assistantErrorText } from '../../service/assistant-client';
import { useHealthMutation } from './health-hooks';
import { FileItem } from './FileItem';
import { medicalAssistant } from './medical-assistant';
import { useHealthFiles } from './medical-hooks';
import { medicalMessage } from './medical-labels';

const ACCEPT = [...HEALTH_FILE_TYPES, '.jpg', '.jpeg', '.png', '.webp', '.pdf'].join(',');

function readBlob(blob: Blob, as: 'buffer'): Promise<ArrayBuffer>;
function readBlob(blob: Blob, as: 'dataUrl'): Promise<string>;
function readBlob(blob: Blob, as: 'buffer' | 'dataUrl'): Promise<ArrayBuffer | string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as ArrayBuffer | string);
    reader.onerror = () => reject(reader.error ?? new Error('read'));
    if (as === 'buffer') reader.readAsArrayBuffer(blob);
    else reader.readAsDataURL(blob);
  });
}

export function FilesCard({ owner, today }: { owner: HealthFileOwner; today: string }) {
  const t = useT();
  const files = useHealthFiles(owner);
  const input = useRef<HTMLInputElement>(null);
  const [attachError, setAttachError] = useState<string | null>(null);
  const [attaching, setAttaching] = useState(false);
  const [reading, setReading] = useState<ReadonlySet<string>>(new Set());
  const [errors, setErrors] = useState<Readonly<Record<string, string>>>({});
  const canRead = medicalAssistant.available();
  const add = useHealthMutation((v: { name: string; data: string; mime: string; size: number }) =>
    healthFilesRepository.addFile({ owner, owner_id: null, date: today, ...v }),
  );
  const read = useHealthMutation((id: string) =>
    healthFilesRepository.readFile(id, today, medicalAssistant.readDocument),
  );
  const apply = useHealthMutation((id: string) => healthFilesRepository.applyReading(id));
  const remove = useHealthMutation((id: string) => healthFilesRepository.deleteFile(id));
  const title = owner === 'lab' ? t('health.files.labTitle') : t('health.files.visitTitle');

  const setError = (id: string, text: string | null) =>
    setErrors((all) => {
      const next = { ...all };
      if (text === null) delete next[id];
      else next[id] = text;
      return next;
    });

  const startReading = (id: string) => {
    setReading((s) => new Set(s).add(id));
    setError(id, null);
    read.mutate(id, {
      onError: (error) =>
        setError(
          id,
          error instanceof MedicalError ? medicalMessage(t, error) : assistantErrorText(error),
        ),
      onSettled: () =>
        setReading((s) => {
          const next = new Set(s);
          next.delete(id);
          return next;
        }),
    });
  };

  const choose = async (picked: File | undefined) => {
    if (input.current) input.current.value = '';
    if (!picked) return;
    setAttachError(null);
    // Name and size first: a wrong file is refused before any of it is read.
    if (!typeByName(picked.name)) {
      setAttachError(t('health.files.badType'));
      return;
    }
    if (picked.size > HEALTH_FILE_MAX_BYTES) {
      setAttachError(medicalMessage(t, new MedicalError('fileSize')));
      return;
    }
    setAttaching(true);
    try {
      const head = new Uint8Array(
        await readBlob(picked.slice(0, HEALTH_FILE_HEAD_BYTES), 'buffer'),
      );
      const checked = checkHealthFile({ name: picked.name, size: picked.size, head });
      if (!checked.ok) {
        setAttachError(
          medicalMessage(t, new MedicalError(checked.refusal === 'type' ? 'fileType' : 'fileSize')),
        );
        return;
      }
      const url = await readBlob(picked, 'dataUrl');
      const data = url.slice(url.indexOf(',') + 1);
      const id = await add.mutateAsync({
        name: picked.name,
        data,
        mime: checked.mime,
        size: picked.size,
      });
      if (canRead) startReading(id);
    } catch (error) {
      setAttachError(medicalMessage(t, error));
    } finally {
      setAttaching(false);
    }
  };

  const download = async (id: string) => {
    try {
      const content = await healthFilesRepository.fileData(id);
      if (!content) throw new MedicalError('fileElsewhere');
      await medicalAssistant.saveDocument(content);
    } catch (error) {
      showError(medicalMessage(t, error));
    }
  };

  const list = files.data ?? [];
  const inputId = `med-file-input-${owner}`;
  return (
    <section
      className="health-card med-files"
      aria-labelledby={`med-files-title-${owner}`}
      data-testid={`med-files-${owner}`}
    >
      <header className="health-card-head">
        <h2 id={`med-files-title-${owner}`}>{title}</h2>
        <input
          ref={input}
          id={inputId}
          className="med-file-input"
          type="file"
          name={`med-file-${owner}`}
          accept={ACCEPT}
          disabled={attaching}
          onChange={(e) => void choose(e.target.files?.[0])}
        />
        <label htmlFor={inputId} className="med-file-button">
          {t('health.files.attach')}
        </label>
      </header>
      <p className="health-muted">
        {canRead ? t('health.files.privacy') : t('health.files.privacyLocal')}
      </p>
      {attachError ? (
        <p className="error-text" role="alert">
          {attachError}
        </p>
      ) : null}
      {files.isError ? (
        <p className="error-text" role="alert">
          {errorText(files.error)}
        </p>
      ) : null}
      {list.length > 0 ? (
        <ul className="med-file-list">
          {list.map((f) => (
            <FileItem
              key={f.id}
              file={f}
              canRead={canRead}
              reading={reading.has(f.id)}
              error={errors[f.id] ?? null}
              applying={apply.isPending}
              onRead={() => startReading(f.id)}
              onDownload={() => void download(f.id)}
              onApply={() =>
                apply.mutate(f.id, {
                  onSuccess: () => showToast(t('health.files.done')),
                  onError: (error) => setError(f.id, medicalMessage(t, error)),
                })
              }
              onDelete={() =>
                remove.mutate(f.id, {
                  onSuccess: () => showToast(t('health.deleted')),
                  onError: (error) => showError(errorText(error)),
                })
              }
            />
          ))}
        </ul>
      ) : null}
    </section>
  );
}
