-- Photos and PDFs of lab reports and doctors' letters. The content (data) stays on this device.
CREATE TABLE health_files (
  id TEXT PRIMARY KEY,
  owner TEXT NOT NULL CHECK (owner IN ('lab', 'visit')),
  owner_id TEXT,
  date TEXT NOT NULL,
  name TEXT NOT NULL,
  mime TEXT NOT NULL,
  size INTEGER NOT NULL,
  data TEXT,
  ai TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);

CREATE INDEX health_files_owner_idx ON health_files(owner, owner_id);
