-- Device sync bookkeeping; neither table is itself synchronised. An entry of sync_rows outlives
-- its row and then carries the deletion. Push order relies on rowid, so both keep one.
CREATE TABLE sync_rows (
  tbl TEXT NOT NULL,
  pk TEXT NOT NULL,
  ts TEXT NOT NULL,
  dirty INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (tbl, pk)
);

CREATE INDEX sync_rows_dirty_idx ON sync_rows(dirty) WHERE dirty = 1;

CREATE TABLE sync_state (
  k TEXT PRIMARY KEY,
  v TEXT
);
