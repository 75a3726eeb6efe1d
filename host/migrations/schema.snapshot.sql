CREATE INDEX business_records_idx ON business_records(business_id, month);
CREATE INDEX calendar_events_date_idx ON calendar_events(start_date);
CREATE INDEX calendar_events_dirty_idx ON calendar_events(gsync_dirty) WHERE gsync_dirty = 1;
CREATE INDEX calendar_events_goal_idx ON calendar_events(goal_id);
CREATE INDEX calendar_events_google_idx ON calendar_events(google_id);
CREATE INDEX calendar_events_start_idx ON calendar_events(start_utc);
CREATE INDEX diary_entries_date_idx ON diary_entries(date);
CREATE UNIQUE INDEX fin_tx_origin_ref_uq ON fin_transactions(origin_ref)
  WHERE origin_ref IS NOT NULL;
CREATE INDEX goal_milestones_goal_idx ON goal_milestones(goal_id);
CREATE INDEX goal_values_goal_idx ON goal_values(goal_id, date);
CREATE INDEX goals_level_status_idx ON goals(level, status);
CREATE INDEX goals_parent_idx ON goals(parent_id);
CREATE INDEX health_activity_date_idx ON health_activity(date);
CREATE UNIQUE INDEX health_activity_origin_ref_uq ON health_activity(origin_ref)
  WHERE origin_ref IS NOT NULL;
CREATE INDEX health_dish_items_dish_idx ON health_dish_items(dish_id);
CREATE INDEX health_files_owner_idx ON health_files(owner, owner_id);
CREATE INDEX health_food_date_idx ON health_food(date);
CREATE UNIQUE INDEX health_food_origin_ref_uq ON health_food(origin_ref)
  WHERE origin_ref IS NOT NULL;
CREATE INDEX health_labs_date_idx ON health_labs(date);
CREATE INDEX health_products_search_idx ON health_products(name_search);
CREATE INDEX health_visits_date_idx ON health_visits(date);
CREATE INDEX health_vitals_date ON health_vitals(date);
CREATE UNIQUE INDEX health_vitals_origin_ref_uq ON health_vitals(origin_ref)
  WHERE origin_ref IS NOT NULL;
CREATE INDEX health_water_date ON health_water(date);
CREATE UNIQUE INDEX health_water_origin_ref_uq ON health_water(origin_ref)
  WHERE origin_ref IS NOT NULL;
CREATE INDEX idx_tx_category ON fin_transactions(category_id);
CREATE INDEX idx_tx_date ON fin_transactions(date);
CREATE INDEX journal_entries_owner_idx ON journal_entries(owner_type, owner_id, date);
CREATE INDEX journal_notes_journal_idx ON journal_notes(journal_id, date);
CREATE INDEX support_messages_chat_idx ON support_messages(chat_id, created_at);
CREATE INDEX sync_rows_dirty_idx ON sync_rows(dirty) WHERE dirty = 1;
CREATE INDEX tasks_area_idx ON tasks(area);
CREATE INDEX tasks_due_idx ON tasks(status, due_date);
CREATE UNIQUE INDEX tasks_origin_ref_uq ON tasks(origin_ref) WHERE origin_ref IS NOT NULL;
CREATE INDEX weekly_reviews_week_idx ON weekly_reviews(week_start);
CREATE TABLE business_cost_categories (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id),
  name TEXT NOT NULL,
  archived INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE business_experiments (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id),
  hypothesis TEXT NOT NULL,
  experiment TEXT,
  metric TEXT,
  deadline TEXT,
  result TEXT,
  decision TEXT CHECK (decision IN ('continue', 'pivot', 'close')),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE business_records (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id),
  month TEXT NOT NULL CHECK (month GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]'),
  kind TEXT NOT NULL CHECK (kind IN ('revenue', 'cost')),
  amount_minor INTEGER NOT NULL CHECK (amount_minor > 0),
  category_id TEXT REFERENCES business_cost_categories(id),
  comment TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE businesses (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  currency TEXT NOT NULL,
  from_startup_id TEXT,
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'closed')),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
, kill_criteria TEXT, kill_date TEXT);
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
  deleted_at TEXT, gsync_dirty INTEGER NOT NULL DEFAULT 0, gsync_error TEXT,
  CHECK (start_utc IS NOT NULL OR start_date IS NOT NULL)
);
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
, google_primary INTEGER NOT NULL DEFAULT 0, synced_at TEXT);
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
, tags TEXT NOT NULL DEFAULT '[]');
CREATE TABLE event_done (
  event_id TEXT NOT NULL,
  occurrence_start TEXT NOT NULL,
  done_at TEXT NOT NULL,
  PRIMARY KEY (event_id, occurrence_start)
);
CREATE TABLE fin_accounts (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  currency TEXT NOT NULL,
  archived INTEGER NOT NULL DEFAULT 0,
  sort INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE fin_budgets (
  category_id TEXT NOT NULL REFERENCES fin_categories(id),
  month TEXT NOT NULL,
  amount_minor INTEGER NOT NULL CHECK (amount_minor > 0),
  currency TEXT NOT NULL,
  PRIMARY KEY (category_id, month)
);
CREATE TABLE fin_categories (
  id TEXT PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('income', 'expense')),
  parent_id TEXT REFERENCES fin_categories(id),
  name TEXT NOT NULL,
  icon TEXT,
  color TEXT,
  sort INTEGER NOT NULL DEFAULT 0,
  archived INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE fin_recurring (
  id TEXT PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('expense', 'income')),
  title TEXT NOT NULL,
  amount_minor INTEGER NOT NULL CHECK (amount_minor > 0),
  currency TEXT NOT NULL,
  category_id TEXT NOT NULL REFERENCES fin_categories(id),
  account_id TEXT,
  period TEXT NOT NULL DEFAULT 'monthly' CHECK (period IN ('weekly', 'monthly', 'yearly')),
  anchor_date TEXT NOT NULL,
  next_date TEXT NOT NULL,
  remind_days INTEGER DEFAULT 1,
  active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE fin_rules (
  id TEXT PRIMARY KEY,
  pattern TEXT NOT NULL,
  category_id TEXT NOT NULL REFERENCES fin_categories(id),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE fin_transactions (
  id TEXT PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('income', 'expense')),
  amount_minor INTEGER NOT NULL CHECK (amount_minor > 0),
  currency TEXT NOT NULL,
  date TEXT NOT NULL,
  category_id TEXT NOT NULL REFERENCES fin_categories(id),
  account_id TEXT REFERENCES fin_accounts(id),
  source TEXT,
  comment TEXT,
  origin TEXT NOT NULL DEFAULT 'manual' CHECK (origin IN ('manual', 'bot', 'startup')),
  origin_ref TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE fx_rates (
  date TEXT NOT NULL,
  base TEXT NOT NULL,
  quote TEXT NOT NULL,
  rate TEXT NOT NULL,
  PRIMARY KEY (date, base, quote)
);
CREATE TABLE goal_milestones (
  id TEXT PRIMARY KEY,
  goal_id TEXT NOT NULL REFERENCES goals(id),
  title TEXT NOT NULL,
  done INTEGER NOT NULL DEFAULT 0,
  sort INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE goal_progress_log (
  goal_id TEXT NOT NULL REFERENCES goals(id),
  date TEXT NOT NULL,
  progress REAL NOT NULL,
  PRIMARY KEY (goal_id, date)
);
CREATE TABLE goal_values (
  id TEXT PRIMARY KEY,
  goal_id TEXT NOT NULL REFERENCES goals(id),
  date TEXT NOT NULL,
  value REAL NOT NULL,
  note TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE goals (
  id TEXT PRIMARY KEY,
  parent_id TEXT REFERENCES goals(id),
  level TEXT NOT NULL CHECK (level IN ('decade', 'year', 'quarter', 'month')),
  title TEXT NOT NULL,
  description TEXT,
  area TEXT NOT NULL
    CHECK (area IN ('health', 'finance', 'career', 'startup', 'business', 'relations', 'personal')),
  metric_unit TEXT,
  start_value REAL,
  target_value REAL,
  current_value REAL,
  due_date TEXT,
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'done', 'paused', 'dropped')),
  status_reason TEXT,
  progress_mode TEXT NOT NULL DEFAULT 'auto' CHECK (progress_mode IN ('auto', 'manual', 'linked')),
  progress_manual REAL CHECK (progress_manual IS NULL OR progress_manual BETWEEN 0 AND 100),
  linked_metric TEXT,
  achievable_confirmed INTEGER NOT NULL DEFAULT 0,
  sort INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
, goal_type TEXT NOT NULL DEFAULT 'classic'
  CHECK (goal_type IN ('classic', 'target', 'average', 'milestones', 'habit', 'boolean')));
CREATE TABLE habit_checks (
  habit_id TEXT NOT NULL REFERENCES habits(id),
  date TEXT NOT NULL,
  done INTEGER NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (habit_id, date)
);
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
CREATE TABLE "health_activity" (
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
CREATE TABLE health_dish_items (
  dish_id TEXT NOT NULL REFERENCES health_dishes(id) ON DELETE CASCADE,
  product_id TEXT NOT NULL REFERENCES health_products(id),
  grams REAL NOT NULL
);
CREATE TABLE health_dishes (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  name_search TEXT NOT NULL,
  total_g REAL,
  uses INTEGER NOT NULL DEFAULT 0,
  archived INTEGER NOT NULL DEFAULT 0,
  created_at TEXT,
  updated_at TEXT
);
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
CREATE TABLE health_food (
  id TEXT PRIMARY KEY,
  date TEXT NOT NULL,
  meal TEXT CHECK (meal IN ('breakfast', 'lunch', 'dinner', 'snack')),
  product_id TEXT REFERENCES health_products(id),
  dish_id TEXT,
  title TEXT NOT NULL,
  grams REAL,
  kcal INTEGER NOT NULL,
  protein REAL,
  fat REAL,
  carbs REAL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
, origin_ref TEXT);
CREATE TABLE health_labs (
  id TEXT PRIMARY KEY,
  date TEXT NOT NULL,
  panel TEXT NOT NULL,
  indicator TEXT NOT NULL,
  value TEXT NOT NULL,
  unit TEXT,
  ref_low REAL,
  ref_high REAL,
  lab TEXT,
  note TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE health_med_log (
  med_id TEXT NOT NULL REFERENCES health_meds(id),
  date TEXT NOT NULL,
  time TEXT NOT NULL,
  taken_at TEXT NOT NULL,
  PRIMARY KEY (med_id, date, time)
);
CREATE TABLE health_meds (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  dose TEXT,
  times TEXT NOT NULL DEFAULT '[]',
  every_days INTEGER NOT NULL DEFAULT 1 CHECK (every_days BETWEEN 1 AND 90),
  start_date TEXT NOT NULL,
  end_date TEXT,
  with_food TEXT,
  note TEXT,
  remind INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE health_products (
  id TEXT PRIMARY KEY,
  source TEXT NOT NULL CHECK (source IN ('builtin', 'user')),
  name TEXT NOT NULL,
  name_search TEXT NOT NULL,
  kcal_100 REAL NOT NULL,
  protein_100 REAL,
  fat_100 REAL,
  carbs_100 REAL,
  portion_g REAL,
  portion_name TEXT,
  source_ref TEXT,
  uses INTEGER NOT NULL DEFAULT 0,
  archived INTEGER NOT NULL DEFAULT 0,
  created_at TEXT,
  updated_at TEXT
, fdc_id INTEGER, approx INTEGER NOT NULL DEFAULT 0);
CREATE TABLE health_profile (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  sex TEXT CHECK (sex IN ('m', 'f')),
  birth_year INTEGER,
  height_cm REAL,
  activity_factor REAL DEFAULT 1.2,
  kcal_target INTEGER
);
CREATE TABLE health_visits (
  id TEXT PRIMARY KEY,
  date TEXT NOT NULL,
  doctor TEXT NOT NULL,
  clinic TEXT,
  reason TEXT,
  conclusion TEXT,
  recommendations TEXT,
  next_date TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE health_vitals (
  id TEXT PRIMARY KEY,
  date TEXT NOT NULL,
  time TEXT,
  systolic INTEGER CHECK (systolic BETWEEN 50 AND 300),
  diastolic INTEGER CHECK (diastolic BETWEEN 30 AND 200),
  pulse INTEGER CHECK (pulse BETWEEN 20 AND 250),
  note TEXT,
  origin_ref TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT,
  CHECK (systolic IS NOT NULL OR pulse IS NOT NULL),
  CHECK ((systolic IS NULL) = (diastolic IS NULL))
);
CREATE TABLE health_water (
  id TEXT PRIMARY KEY,
  date TEXT NOT NULL,
  ml INTEGER NOT NULL CHECK (ml > 0 AND ml <= 5000),
  origin_ref TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE health_weight (
  id TEXT PRIMARY KEY,
  date TEXT NOT NULL UNIQUE,
  kg REAL NOT NULL CHECK (kg > 0),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE journal_entries (
  id TEXT PRIMARY KEY,
  owner_type TEXT NOT NULL CHECK (owner_type IN ('startup', 'business')),
  owner_id TEXT NOT NULL,
  date TEXT NOT NULL,
  text TEXT NOT NULL,
  tags TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE journal_notes (
  id TEXT PRIMARY KEY,
  journal_id TEXT NOT NULL REFERENCES journals(id),
  date TEXT NOT NULL,
  title TEXT,
  text TEXT NOT NULL DEFAULT '',
  mood INTEGER CHECK (mood BETWEEN 1 AND 5),
  about TEXT,
  tags TEXT NOT NULL DEFAULT '[]',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE journals (
  id TEXT PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('relationships', 'friends', 'travel', 'custom')),
  title TEXT NOT NULL,
  icon TEXT,
  hidden INTEGER NOT NULL DEFAULT 0,
  sort INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
) STRICT;
CREATE TABLE support_chats (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
, journal_id TEXT);
CREATE TABLE support_messages (
  id TEXT PRIMARY KEY,
  chat_id TEXT NOT NULL REFERENCES support_chats(id) ON DELETE CASCADE,
  role TEXT NOT NULL CHECK (role IN ('user', 'model')),
  text TEXT NOT NULL,
  crisis INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE sync_rows (
  tbl TEXT NOT NULL,
  pk TEXT NOT NULL,
  ts TEXT NOT NULL,
  dirty INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (tbl, pk)
);
CREATE TABLE sync_state (
  k TEXT PRIMARY KEY,
  v TEXT
);
CREATE TABLE tasks (
  id TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  note TEXT,
  due_date TEXT,
  due_time TEXT,
  priority INTEGER NOT NULL DEFAULT 0 CHECK (priority BETWEEN 0 AND 3),
  status TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'done')),
  done_at TEXT,
  goal_id TEXT REFERENCES goals(id),
  sort INTEGER NOT NULL DEFAULT 0,
  origin_ref TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT, area TEXT CHECK (
  area IS NULL
  OR area IN ('health', 'finance', 'career', 'startup', 'business', 'relations', 'personal')
),
  CHECK (due_time IS NULL OR due_date IS NOT NULL)
);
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
