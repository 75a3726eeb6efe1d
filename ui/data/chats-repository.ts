// Companion conversations kept in the vault: the service stores nothing, so the history sent
// with each message comes from here. Conversations are removed with hard deletes.

import { chatTitle, renamedChatTitle, type ChatMessage, type ChatRole } from '@core/assistant';
import { nowIso } from '@core/time';
import type { DatabaseClient } from './database-client';
import { newId as defaultNewId, systemClock } from './runtime';
import { fromSqlBool, type SqlRow } from './sql';
import type { TableRepositoryDeps } from './table-repository';

export interface SupportChat {
  id: string;
  title: string;
  journal_id: string | null;
  created_at: string;
  updated_at: string;
  /** Count of messages. */
  messages: number;
}

export interface SupportMessage extends ChatMessage {
  id: string;
  chat_id: string;
  crisis: boolean;
  created_at: string;
}

/** A user message and its answer, stored together. */
export interface ChatExchange {
  user: string;
  reply: string;
  crisis: boolean;
}

export class SupportChatRepository {
  private readonly clock;
  private readonly makeId;

  constructor(
    private readonly db: DatabaseClient,
    deps: TableRepositoryDeps = {},
  ) {
    this.clock = deps.clock ?? systemClock;
    this.makeId = deps.newId ?? defaultNewId;
  }

  private now(): string {
    return nowIso(this.clock.now());
  }

  /** The scope's conversations (companion: no journal), newest activity first. */
  async listChats(journalId: string | null = null): Promise<SupportChat[]> {
    const rows = await this.db.query<SqlRow>(
      'SELECT c.id, c.title, c.journal_id, c.created_at, c.updated_at, ' +
        '(SELECT COUNT(*) FROM support_messages m WHERE m.chat_id = c.id) AS messages ' +
        'FROM support_chats c WHERE c.deleted_at IS NULL AND c.journal_id IS ? ' +
        'ORDER BY c.updated_at DESC, c.id DESC',
      [journalId],
    );
    return rows as unknown as SupportChat[];
  }

  /** A new conversation titled after the first text; returns its id. */
  async createChat(firstText: string, journalId: string | null = null): Promise<string> {
    const id = this.makeId();
    const now = this.now();
    await this.db.execute(
      'INSERT INTO support_chats (id, title, journal_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?)',
      [id, chatTitle(firstText), journalId, now, now],
    );
    return id;
  }

  /** Messages oldest first; ties keep insertion order through the time-ordered id. */
  async messages(chatId: string): Promise<SupportMessage[]> {
    const rows = await this.db.query<SqlRow>(
      'SELECT * FROM support_messages WHERE chat_id = ? ORDER BY created_at, id',
      [chatId],
    );
    return rows.map((r) => ({
      ...(r as unknown as SupportMessage),
      crisis: fromSqlBool(r.crisis),
    }));
  }

  private messageWrites(chatId: string, role: ChatRole, text: string, crisis: boolean) {
    const now = this.now();
    return [
      {
        sql: 'INSERT INTO support_messages (id, chat_id, role, text, crisis, created_at) VALUES (?, ?, ?, ?, ?, ?)',
        params: [this.makeId(), chatId, role, text, crisis ? 1 : 0, now],
      },
      {
        sql: 'UPDATE support_chats SET updated_at = ? WHERE id = ?',
        params: [now, chatId],
      },
    ];
  }

  /** One message; the conversation's `updated_at` moves with it. */
  async addMessage(chatId: string, role: ChatRole, text: string, crisis = false): Promise<void> {
    await this.db.batch(this.messageWrites(chatId, role, text, crisis));
  }

  /**
   * The user's message and the answer in one batch (the user's message is never stored alone);
   * a new conversation titled after the user's text when `chatId` is null. Returns the chat id.
   */
  async storeExchange(
    chatId: string | null,
    exchange: ChatExchange,
    journalId: string | null = null,
  ): Promise<string> {
    const writes = [];
    let id = chatId;
    if (id === null) {
      id = this.makeId();
      const now = this.now();
      writes.push({
        sql: 'INSERT INTO support_chats (id, title, journal_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?)',
        params: [id, chatTitle(exchange.user), journalId, now, now],
      });
    }
    writes.push(...this.messageWrites(id, 'user', exchange.user, false));
    writes.push(...this.messageWrites(id, 'model', exchange.reply, exchange.crisis));
    await this.db.batch(writes);
    return id;
  }

  async rename(chatId: string, title: string): Promise<void> {
    await this.db.execute('UPDATE support_chats SET title = ?, updated_at = ? WHERE id = ?', [
      renamedChatTitle(title),
      this.now(),
      chatId,
    ]);
  }

  /** Deletes the messages, then the conversation (hard deletes, one batch). */
  async remove(chatId: string): Promise<void> {
    await this.db.batch([
      { sql: 'DELETE FROM support_messages WHERE chat_id = ?', params: [chatId] },
      { sql: 'DELETE FROM support_chats WHERE id = ?', params: [chatId] },
    ]);
  }
}
