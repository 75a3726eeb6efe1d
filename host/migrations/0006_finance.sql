-- Money: categories, the account, transactions in minor units, monthly budgets and the cache of
-- exchange rates. Default categories and the default account are created by the interface.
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

CREATE INDEX idx_tx_date ON fin_transactions(date);
CREATE INDEX idx_tx_category ON fin_transactions(category_id);

-- Replaced or deleted outright, hence no timestamps.
CREATE TABLE fin_budgets (
  category_id TEXT NOT NULL REFERENCES fin_categories(id),
  month TEXT NOT NULL,
  amount_minor INTEGER NOT NULL CHECK (amount_minor > 0),
  currency TEXT NOT NULL,
  PRIMARY KEY (category_id, month)
);

-- Rates are kept as text so that no precision is lost; each device fetches its own.
CREATE TABLE fx_rates (
  date TEXT NOT NULL,
  base TEXT NOT NULL,
  quote TEXT NOT NULL,
  rate TEXT NOT NULL,
  PRIMARY KEY (date, base, quote)
);
