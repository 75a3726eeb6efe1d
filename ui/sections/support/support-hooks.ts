// The companion page's reads and writes: diary entries, the chart and both lists of mood links,
// the conversations and the crisis list. Every write names what it refreshes.

import { useMutation, useQuery } from '@tanstack/react-query';
import { moodChartRange, type DiaryForm } from '@core/diary';
import { CalendarRepository } from '../../data/calendar-repository';
import { diaryKeys, supportKeys } from '../../data/query';
import { FinanceRepository } from '../../data/finance-repository';
import { HabitRepository } from '../../data/habits-repository';
import { HealthRepository } from '../../data/health-repository';
import { vaultDayTagSources, vaultMoodLinks } from '../../data/vault-mood-links';
import {
  crisisClient,
  db,
  diaryRepository,
  settingsRepository,
  supportChatRepository,
} from '../../instances';

export function useDiaryEntries() {
  return useQuery({ queryKey: diaryKeys.key('latest'), queryFn: () => diaryRepository.latest() });
}

export function useMoodSeries(today: string, span: number) {
  const range = moodChartRange(today, span);
  return useQuery({
    queryKey: diaryKeys.key('series', range.from, range.to),
    queryFn: () => diaryRepository.moodSeries(range.from, range.to),
  });
}

export function useMoodLinks(today: string) {
  return useQuery({
    queryKey: diaryKeys.key('links', today),
    queryFn: () => diaryRepository.moodLinks(today),
  });
}

const habits = new HabitRepository(db);
const vaultSources = vaultDayTagSources({
  db,
  habits,
  health: new HealthRepository(db),
  calendar: new CalendarRepository(db),
  finance: new FinanceRepository(db),
  mainCurrency: async () => String(await settingsRepository.get('finance.main_currency')),
});

/** The second list: the diary's moods against day tags from the other sections. */
export function useVaultMoodLinks(today: string, zone: string) {
  return useQuery({
    // Other sections' writes change it too; it is cheap enough to read on every visit.
    queryKey: diaryKeys.key('vault-links', today, zone),
    queryFn: async () => ({
      links: await vaultMoodLinks(diaryRepository, vaultSources, today, zone),
      habits: new Map((await habits.list(true)).map((h) => [h.id, h.title] as const)),
    }),
    staleTime: 0,
  });
}

export function useSaveDiaryEntry() {
  return useMutation({
    mutationFn: ({ form, today }: { form: DiaryForm; today: string }) =>
      diaryRepository.save(form, today),
    meta: { invalidates: 'diary' },
  });
}

export function useDeleteDiaryEntry() {
  return useMutation({
    mutationFn: (id: string) => diaryRepository.softDelete(id),
    meta: { invalidates: 'diary' },
  });
}

export function useChats(journalId: string | null) {
  return useQuery({
    queryKey: supportKeys.key('chats', journalId),
    queryFn: () => supportChatRepository.listChats(journalId),
  });
}

export function useChatMessages(chatId: string | null) {
  return useQuery({
    queryKey: supportKeys.key('messages', chatId),
    queryFn: () => (chatId ? supportChatRepository.messages(chatId) : Promise.resolve([])),
  });
}

export function useRenameChat() {
  return useMutation({
    mutationFn: ({ id, title }: { id: string; title: string }) =>
      supportChatRepository.rename(id, title),
    meta: { invalidates: 'support' },
  });
}

export function useRemoveChat() {
  return useMutation({
    mutationFn: (id: string) => supportChatRepository.remove(id),
    meta: { invalidates: 'support' },
  });
}

export function useCrisisContacts() {
  return useQuery({
    queryKey: supportKeys.key('crisis'),
    queryFn: () => crisisClient.load(),
    staleTime: 0,
    retry: false,
  });
}
