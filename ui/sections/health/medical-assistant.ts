// What the medical tabs ask of the outside: the assistant's reading of a document and answers
// to health questions, and saving a document the user downloads. One object, so screen tests
// can stand in for the service and the desktop program.

import { decodeBase64, readHealthAnswer, type HealthAnswer } from '@core/health/medical';
import { assistantAvailable } from '../../components/AssistantDialog';
import type { ReadDocument } from '../../data/health-files-repository';
import type { MedicalRepository } from '../../data/health-medical-repository';
import { hostServices } from '../../data/host-services';
import { assistantClient } from '../../instances';
import { BadReplyError } from '../../service/assistant-client';

export const medicalAssistant = {
  /** The assistant and the host's files exist only inside the desktop program. */
  available(): boolean {
    return assistantAvailable();
  },

  readDocument: ((fields) => assistantClient.askAssistant('health_doc', fields)) as ReadDocument,

  async ask(
    medical: MedicalRepository,
    question: string,
    withContext: boolean,
    today: string,
  ): Promise<HealthAnswer> {
    const fields = await medical.questionFields(question, withContext, today);
    const answer = readHealthAnswer(await assistantClient.askAssistant('health_qa', fields));
    if (!answer) throw new BadReplyError();
    return answer;
  },

  /**
   * Saves the content under its stored name: through the host's save dialog in the desktop
   * program, else as a browser download. False when the user cancelled the dialog.
   */
  async saveDocument(file: { name: string; mime: string; data: string }): Promise<boolean> {
    if (this.available()) {
      const dot = file.name.lastIndexOf('.');
      const ext = dot > 0 ? file.name.slice(dot + 1) : '';
      const path = await hostServices.dialogSave({
        defaultName: file.name,
        filters: ext ? [{ name: file.name, extensions: [ext] }] : [],
      });
      if (!path) return false;
      await hostServices.fileSave(path, file.data);
      return true;
    }
    const bytes = decodeBase64(file.data);
    const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: file.mime }));
    const link = document.createElement('a');
    link.href = url;
    link.download = file.name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 0);
    return true;
  },
};
