-- Habits with their schedules, and one tick (or untick) per habit and day.
CREATE TABLE habits (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  min_version TEXT,
  schedule_type TEXT NOT NULL DEFAULT 'daily'
    CHECK (schedule_type IN ('daily', 'weekdays', 'times_per_week')),
  schedule_json TEXT,
  goal_id TEXT REFERENCES goals(id),
  remind_at TEXT,
  streaks_enabled INTEGER NOT NULL DEFAULT 1,
  archived INTEGER NOT NULL DEFAULT 0,
  sort INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);

CREATE TABLE habit_checks (
  habit_id TEXT NOT NULL REFERENCES habits(id),
  date TEXT NOT NULL,
  done INTEGER NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (habit_id, date)
);
