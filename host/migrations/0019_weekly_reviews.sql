-- Answers of the weekly review. One row per week is kept by the interface, not by the index.
CREATE TABLE weekly_reviews (
  id TEXT PRIMARY KEY,
  week_start TEXT NOT NULL,
  wins TEXT,
  lessons TEXT,
  focus TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);

CREATE INDEX weekly_reviews_week_idx ON weekly_reviews(week_start);
