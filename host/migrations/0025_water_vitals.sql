-- Water portions and blood pressure and pulse records.
CREATE TABLE health_water (
  id TEXT PRIMARY KEY,
  date TEXT NOT NULL,
  ml INTEGER NOT NULL CHECK (ml > 0 AND ml <= 5000),
  origin_ref TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  deleted_at TEXT
);

CREATE INDEX health_water_date ON health_water(date);
CREATE UNIQUE INDEX health_water_origin_ref_uq ON health_water(origin_ref)
  WHERE origin_ref IS NOT NULL;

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

CREATE INDEX health_vitals_date ON health_vitals(date);
CREATE UNIQUE INDEX health_vitals_origin_ref_uq ON health_vitals(origin_ref)
  WHERE origin_ref IS NOT NULL;
