-- The user's own kinds of workout, health_activity rebuilt to reference them, and the
-- idempotence keys of bot entries in the food log and in transactions.
CREATE TABLE health_activity_types (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  met REAL NOT NULL CHECK (met > 0 AND met <= 20),
  archived INTEGER NOT NULL DEFAULT 0,
  uses INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);

-- Fixed ids so that every device holds the same starting types.
INSERT INTO health_activity_types (id, name, met, created_at, updated_at) VALUES
  ('at-gym', 'Тренировка в зале', 5.0, '2026-11-22T00:00:00Z', '2026-11-22T00:00:00Z'),
  ('at-home', 'Тренировка дома', 5.0, '2026-11-22T00:00:00Z', '2026-11-22T00:00:00Z'),
  ('at-bike', 'Велосипед', 7.5, '2026-11-22T00:00:00Z', '2026-11-22T00:00:00Z'),
  ('at-yoga', 'Йога', 2.5, '2026-11-22T00:00:00Z', '2026-11-22T00:00:00Z');

-- SQLite cannot change a CHECK in place: create, copy, drop, rename.
CREATE TABLE health_activity_new (
  id TEXT PRIMARY KEY,
  date TEXT NOT NULL,
  type TEXT NOT NULL CHECK (type IN ('run', 'walk', 'swim', 'custom')),
  custom_type_id TEXT REFERENCES health_activity_types(id),
  distance_m INTEGER,
  duration_sec INTEGER,
  steps INTEGER,
  swim_style TEXT,
  intensity TEXT,
  kcal INTEGER,
  kcal_manual INTEGER NOT NULL DEFAULT 0,
  note TEXT,
  origin_ref TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT,
  CHECK ((type = 'custom') = (custom_type_id IS NOT NULL))
);

INSERT INTO health_activity_new (
  id, date, type, distance_m, duration_sec, steps, swim_style, intensity, kcal, kcal_manual, note,
  created_at, updated_at, deleted_at
)
SELECT
  id, date, type, distance_m, duration_sec, steps, swim_style, intensity, kcal, kcal_manual, note,
  created_at, updated_at, deleted_at
FROM health_activity;

DROP TABLE health_activity;
ALTER TABLE health_activity_new RENAME TO health_activity;

CREATE INDEX health_activity_date_idx ON health_activity(date);
CREATE UNIQUE INDEX health_activity_origin_ref_uq ON health_activity(origin_ref)
  WHERE origin_ref IS NOT NULL;

ALTER TABLE health_food ADD COLUMN origin_ref TEXT;
CREATE UNIQUE INDEX health_food_origin_ref_uq ON health_food(origin_ref)
  WHERE origin_ref IS NOT NULL;

-- origin_ref of transactions had no unique index before; keep every row but let only the oldest
-- of any duplicates keep its key, so that the index can be built.
UPDATE fin_transactions SET origin_ref = NULL
WHERE origin_ref IS NOT NULL
  AND rowid NOT IN (
    SELECT MIN(rowid) FROM fin_transactions WHERE origin_ref IS NOT NULL GROUP BY origin_ref
  );
CREATE UNIQUE INDEX fin_tx_origin_ref_uq ON fin_transactions(origin_ref)
  WHERE origin_ref IS NOT NULL;
