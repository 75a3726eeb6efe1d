-- Diary entries with a mood and emotions; origin_ref guards against a second bot import.
CREATE TABLE diary_entries (
  id TEXT PRIMARY KEY,
  date TEXT NOT NULL,
  text TEXT,
  mood INTEGER CHECK (mood BETWEEN 1 AND 5),
  emotions TEXT NOT NULL DEFAULT '[]',
  origin TEXT NOT NULL DEFAULT 'manual' CHECK (origin IN ('manual', 'bot')),
  origin_ref TEXT UNIQUE,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);

CREATE INDEX diary_entries_date_idx ON diary_entries(date);
