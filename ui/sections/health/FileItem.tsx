// One stored file: name, date, size, download and reading while its content is on this device,
// delete; the reading in progress, its failure, or the reading itself.

import { formatDueDate } from '@core/format/date';
import type { HealthFile } from '../../data/health-files-repository';
import { useI18n } from '../../i18n';
import { FileReadingView } from './FileReadingView';
import { fileSizeText } from './medical-labels';

export function FileItem({
  file,
  canRead,
  reading,
  error,
  applying,
  onRead,
  onApply,
  onDownload,
  onDelete,
}: {
  file: HealthFile;
  canRead: boolean;
  reading: boolean;
  error: string | null;
  applying: boolean;
  onRead: () => void;
  onApply: () => void;
  onDownload: () => void;
  onDelete: () => void;
}) {
  const { t, language } = useI18n();
  return (
    <li className="med-file" data-testid="med-file">
      <div className="med-file-head">
        <span className="med-file-name">{file.name}</span>
        <span className="health-muted">
          {formatDueDate(file.date, language)} · {fileSizeText(t, file.size)}
        </span>
        <span className="health-spacer" />
        {file.has_data ? (
          <>
            <button type="button" className="link" onClick={onDownload}>
              {t('health.files.download')}
            </button>
            {canRead ? (
              <button type="button" className="link" disabled={reading} onClick={onRead}>
                {file.reading ? t('health.files.reanalyze') : t('health.files.analyze')}
              </button>
            ) : null}
          </>
        ) : null}
        <button
          type="button"
          className="icon"
          aria-label={`${t('common.delete')}: ${file.name}`}
          title={t('common.delete')}
          onClick={onDelete}
        >
          ×
        </button>
      </div>
      {file.has_data ? null : <p className="health-muted">{t('health.files.otherDevice')}</p>}
      {reading ? (
        <p className="health-muted" role="status">
          {t('health.files.reading')}
        </p>
      ) : null}
      {error ? (
        <p className="error-text" role="alert">
          {error}
        </p>
      ) : null}
      {file.reading ? (
        <FileReadingView
          owner={file.owner}
          reading={file.reading}
          applying={applying}
          onApply={onApply}
        />
      ) : null}
    </li>
  );
}
