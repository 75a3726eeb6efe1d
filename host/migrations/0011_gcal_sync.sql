-- Google Calendar link state. The dirty mark and error of events and the sync time of calendars
-- stay on the device.
ALTER TABLE calendar_events ADD COLUMN gsync_dirty INTEGER NOT NULL DEFAULT 0;
ALTER TABLE calendar_events ADD COLUMN gsync_error TEXT;
ALTER TABLE calendars ADD COLUMN google_primary INTEGER NOT NULL DEFAULT 0;
ALTER TABLE calendars ADD COLUMN synced_at TEXT;

CREATE INDEX calendar_events_dirty_idx ON calendar_events(gsync_dirty) WHERE gsync_dirty = 1;
