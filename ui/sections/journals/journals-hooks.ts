// Journals' reads and writes; every journal write refreshes all journal data (the side menu's
// list included, which lives under the same domain).

import { useMutation, useQuery } from '@tanstack/react-query';
import type { JournalIcon, JournalNoteFields } from '@core/journals';
import { journalsKeys } from '../../data/query';
import type { JournalPatch } from '../../data/journals-repository';
import { journalRepository } from '../../instances';

export function useJournals() {
  return useQuery({ queryKey: journalsKeys.key('all'), queryFn: () => journalRepository.list() });
}

/** All the journal's notes (the figures) or those matching `search` (the list). */
export function useNotes(journalId: string, search = '') {
  return useQuery({
    queryKey: journalsKeys.key('notes', journalId, search.trim()),
    queryFn: () => journalRepository.listEntries(journalId, search),
  });
}

function useJournalMutation<V, R>(mutationFn: (v: V) => Promise<R>) {
  return useMutation<R, Error, V>({ mutationFn, meta: { invalidates: 'journals' } });
}

export const useAddNote = () =>
  useJournalMutation((fields: JournalNoteFields) => journalRepository.addEntry(fields));
export const useUpdateNote = () =>
  useJournalMutation(({ id, patch }: { id: string; patch: JournalPatch }) =>
    journalRepository.updateEntry(id, patch),
  );
export const useRemoveNote = () =>
  useJournalMutation((id: string) => journalRepository.removeEntry(id));
export const useCreateJournal = () =>
  useJournalMutation(({ title, icon }: { title: string; icon: JournalIcon }) =>
    journalRepository.createCustom(title, icon),
  );
export const useSetJournalHidden = () =>
  useJournalMutation(({ id, hidden }: { id: string; hidden: boolean }) =>
    journalRepository.setHidden(id, hidden),
  );
export const useRemoveJournal = () =>
  useJournalMutation((id: string) => journalRepository.removeCustom(id));
