-- Calendars, events with repeat rules and reminders, and done marks of single occurrences.
-- The default calendar is created by the interface.
CREATE TABLE calendars (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  color TEXT,
  source TEXT NOT NULL DEFAULT 'local',
  google_id TEXT,
  visible INTEGER NOT NULL DEFAULT 1,
  sync_enabled INTEGER NOT NULL DEFAULT 0,
  sync_token TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);

CREATE TABLE calendar_events (
  id TEXT PRIMARY KEY,
  calendar_id TEXT NOT NULL REFERENCES calendars(id),
  title TEXT NOT NULL,
  note TEXT,
  location TEXT,
  start_utc TEXT,
  end_utc TEXT,
  tz TEXT,
  start_date TEXT,
  end_date TEXT,
  rrule TEXT,
  exdates TEXT NOT NULL DEFAULT '[]',
  recurring_parent_id TEXT REFERENCES calendar_events(id),
  original_start TEXT,
  reminders TEXT NOT NULL DEFAULT '[]',
  goal_id TEXT REFERENCES goals(id),
  goal_weight INTEGER NOT NULL DEFAULT 0 CHECK (goal_weight IN (0, 1, 2)),
  google_id TEXT,
  etag TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT,
  CHECK (start_utc IS NOT NULL OR start_date IS NOT NULL)
);

CREATE INDEX calendar_events_start_idx ON calendar_events(start_utc);
CREATE INDEX calendar_events_date_idx ON calendar_events(start_date);
CREATE INDEX calendar_events_goal_idx ON calendar_events(goal_id);
CREATE INDEX calendar_events_google_idx ON calendar_events(google_id);

-- Done marks of occurrences, keyed by the occurrence key; unticking deletes the row.
CREATE TABLE event_done (
  event_id TEXT NOT NULL,
  occurrence_start TEXT NOT NULL,
  done_at TEXT NOT NULL,
  PRIMARY KEY (event_id, occurrence_start)
);
