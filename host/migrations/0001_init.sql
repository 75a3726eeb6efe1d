-- User preferences: one JSON value per key; a missing row means the interface default.
CREATE TABLE settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
) STRICT;
