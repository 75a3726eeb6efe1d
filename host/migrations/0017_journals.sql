-- Themed journals with the three standard ones, their notes, and the journal of a companion
-- conversation.
CREATE TABLE journals (
  id TEXT PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('relationships', 'friends', 'travel', 'custom')),
  title TEXT NOT NULL,
  icon TEXT,
  hidden INTEGER NOT NULL DEFAULT 0,
  sort INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);

-- Fixed ids so that device sync does not duplicate them.
INSERT INTO journals (id, kind, title, icon, hidden, sort, created_at, updated_at) VALUES
  ('def-journal-relationships', 'relationships', 'Отношения', 'heart', 0, 1,
   '2026-11-28T00:00:00Z', '2026-11-28T00:00:00Z'),
  ('def-journal-friends', 'friends', 'Друзья', 'users', 0, 2,
   '2026-11-28T00:00:00Z', '2026-11-28T00:00:00Z'),
  ('def-journal-travel', 'travel', 'Путешествия', 'plane', 0, 3,
   '2026-11-28T00:00:00Z', '2026-11-28T00:00:00Z');

CREATE TABLE journal_notes (
  id TEXT PRIMARY KEY,
  journal_id TEXT NOT NULL REFERENCES journals(id),
  date TEXT NOT NULL,
  title TEXT,
  text TEXT NOT NULL DEFAULT '',
  mood INTEGER CHECK (mood BETWEEN 1 AND 5),
  about TEXT,
  tags TEXT NOT NULL DEFAULT '[]',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);

CREATE INDEX journal_notes_journal_idx ON journal_notes(journal_id, date);

-- NULL: a companion conversation; otherwise the journal whose page holds it.
ALTER TABLE support_chats ADD COLUMN journal_id TEXT;
