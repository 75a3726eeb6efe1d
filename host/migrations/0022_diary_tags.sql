-- Activity tags of a diary entry ("what filled the day").
ALTER TABLE diary_entries ADD COLUMN tags TEXT NOT NULL DEFAULT '[]';
