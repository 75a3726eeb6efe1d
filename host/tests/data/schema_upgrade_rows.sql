-- Representative rows for the step-wise upgrade tests of the schema (vitest and GoogleTest).
-- "-- @after N" starts the rows written right after migration N, using only the columns that
-- exist at version N; "-- @expect <table>: <condition>" names one row that must match exactly
-- once after the upgrade to the latest version.

-- @after 1
INSERT INTO settings VALUES ('ui.hidden_sections', '["business"]');
-- @expect settings: key = 'ui.hidden_sections' AND value = '["business"]'

-- @after 2
INSERT INTO goals (id, level, title, area, created_at, updated_at)
  VALUES ('g1', 'year', 'Пробежать марафон', 'health', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO goals (id, parent_id, level, title, area, created_at, updated_at)
  VALUES ('g2', 'g1', 'month', 'Бегать 3 раза в неделю', 'health', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO goal_progress_log VALUES ('g1', '2026-01-05', 12.5);
-- @expect goals: id = 'g2' AND parent_id = 'g1'
-- @expect goal_progress_log: goal_id = 'g1' AND progress = 12.5

-- @after 3
INSERT INTO health_profile (id, sex, birth_year, height_cm) VALUES (1, 'f', 1990, 165);
INSERT INTO health_products (id, source, name, name_search, kcal_100, created_at, updated_at)
  VALUES ('p1', 'user', 'Мой батончик', 'мой батончик', 410, '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO health_dishes (id, name, name_search) VALUES ('d1', 'Салат', 'салат');
INSERT INTO health_dish_items VALUES ('d1', 'p1', 120);
INSERT INTO health_food (id, date, meal, product_id, title, grams, kcal, created_at, updated_at)
  VALUES ('f1', '2026-01-05', 'lunch', 'p1', 'Мой батончик', 50, 205, '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO health_activity (id, date, type, distance_m, duration_sec, kcal, created_at, updated_at)
  VALUES ('a1', '2026-01-05', 'run', 5000, 1800, 351, '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO health_weight VALUES ('w1', '2026-01-05', 70.5, '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
-- @expect health_profile: id = 1 AND height_cm = 165
-- @expect health_products: id = 'p1' AND source = 'user' AND approx = 0 AND fdc_id IS NULL
-- @expect health_dish_items: dish_id = 'd1' AND product_id = 'p1'
-- @expect health_food: id = 'f1' AND kcal = 205 AND origin_ref IS NULL
-- @expect health_activity: id = 'a1' AND type = 'run' AND kcal = 351 AND custom_type_id IS NULL
-- @expect health_weight: id = 'w1' AND kg = 70.5

-- @after 4
UPDATE health_products SET uses = 3 WHERE id = 'b0002';
-- @expect health_products: id = 'b0002' AND uses = 3 AND fdc_id IS NOT NULL

-- @after 5
UPDATE health_products SET archived = 1 WHERE id = 'b0003';
-- @expect health_products: id = 'b0003' AND archived = 1

-- @after 6
INSERT INTO fin_categories (id, kind, name, created_at, updated_at)
  VALUES ('c1', 'expense', 'Продукты', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO fin_accounts (id, name, currency, created_at, updated_at)
  VALUES ('def-acc-main', 'Основной', 'RUB', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO fin_transactions (id, kind, amount_minor, currency, date, category_id, account_id, origin, origin_ref, created_at, updated_at)
  VALUES ('t1', 'expense', 123456, 'RUB', '2026-01-05', 'c1', 'def-acc-main', 'bot', 'inbox-1', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO fin_budgets VALUES ('c1', '2026-01', 5000000, 'RUB');
INSERT INTO fx_rates VALUES ('2026-01-05', 'USD', 'RUB', '78.1234');
-- @expect fin_transactions: id = 't1' AND amount_minor = 123456 AND origin_ref = 'inbox-1'
-- @expect fin_budgets: category_id = 'c1' AND month = '2026-01'
-- @expect fx_rates: rate = '78.1234'

-- @after 7
INSERT INTO calendars (id, name, color, created_at, updated_at)
  VALUES ('def-cal-personal', 'Личный', '#4338ca', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO calendar_events (id, calendar_id, title, start_utc, rrule, goal_id, goal_weight, created_at, updated_at)
  VALUES ('e1', 'def-cal-personal', 'Тренировка', '2026-01-05T09:30:12.345Z', 'FREQ=WEEKLY', 'g1', 2, '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO event_done VALUES ('e1', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
-- @expect calendar_events: id = 'e1' AND goal_weight = 2
-- @expect event_done: event_id = 'e1'

-- @after 8
INSERT INTO diary_entries (id, date, text, mood, origin, origin_ref, created_at, updated_at)
  VALUES ('de1', '2026-01-05', 'Хороший день', 4, 'bot', 'inbox-2', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
-- @expect diary_entries: id = 'de1' AND mood = 4 AND origin_ref = 'inbox-2'

-- @after 9
INSERT INTO health_activity (id, date, type, custom_type_id, duration_sec, origin_ref, created_at, updated_at)
  VALUES ('a2', '2026-01-05', 'custom', 'at-yoga', 3600, 'inbox-3', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
-- @expect health_activity: id = 'a2' AND custom_type_id = 'at-yoga'

-- @after 10
INSERT INTO tasks (id, title, due_date, due_time, priority, goal_id, origin_ref, created_at, updated_at)
  VALUES ('task1', 'Позвонить маме', '2026-01-06', '15:00', 2, 'g2', 'inbox-4', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
-- @expect tasks: id = 'task1' AND due_time = '15:00'

-- @after 11
UPDATE calendar_events SET gsync_dirty = 1, gsync_error = 'HTTP 500' WHERE id = 'e1';
-- @expect calendar_events: id = 'e1' AND gsync_dirty = 1

-- @after 12
INSERT INTO support_chats (id, title, created_at, updated_at) VALUES ('ch1', 'Разговор', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO support_messages (id, chat_id, role, text, created_at) VALUES ('m1', 'ch1', 'user', 'Привет', '2026-01-05T09:30:12.345Z');
INSERT INTO businesses (id, title, currency, created_at, updated_at) VALUES ('b1', 'Кофейня', 'BYN', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO business_cost_categories (id, business_id, name, created_at, updated_at)
  VALUES ('bc1', 'b1', 'Аренда', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO business_records (id, business_id, month, kind, amount_minor, category_id, created_at, updated_at)
  VALUES ('br1', 'b1', '2026-01', 'cost', 150000, 'bc1', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO journal_entries (id, owner_type, owner_id, date, text, created_at, updated_at)
  VALUES ('je1', 'business', 'b1', '2026-01-05', 'Открылись', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
-- @expect support_messages: id = 'm1' AND chat_id = 'ch1'
-- @expect business_records: id = 'br1' AND amount_minor = 150000
-- @expect journal_entries: id = 'je1'

-- @after 13
UPDATE tasks SET area = 'relations' WHERE id = 'task1';
-- @expect tasks: id = 'task1' AND area = 'relations'

-- @after 14
INSERT INTO sync_state VALUES ('device_id', '0b5f6f9e-1c0f-4b1a-9f25-3d1b1d2c7a10');
INSERT INTO sync_rows (tbl, pk, ts) VALUES ('goals', '["g1"]', '2026-01-05T09:30:12.345Z');
-- @expect sync_rows: tbl = 'goals' AND dirty = 1
-- @expect sync_state: k = 'device_id'

-- @after 15
INSERT INTO health_labs (id, date, panel, indicator, value, unit, ref_low, ref_high, created_at, updated_at)
  VALUES ('l1', '2026-01-05', 'Общий анализ крови', 'Гемоглобин', '135', 'г/л', 120, 160, '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO health_visits (id, date, doctor, created_at, updated_at) VALUES ('v1', '2026-01-05', 'Терапевт', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO health_meds (id, name, times, start_date, created_at, updated_at)
  VALUES ('med1', 'Витамин D', '["09:00"]', '2026-01-01', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO health_med_log VALUES ('med1', '2026-01-05', '09:00', '2026-01-05T09:30:12.345Z');
-- @expect health_med_log: med_id = 'med1'
-- @expect health_labs: id = 'l1' AND ref_high = 160
-- @expect health_visits: id = 'v1'

-- @after 16
INSERT INTO health_files (id, owner, date, name, mime, size, data, created_at, updated_at)
  VALUES ('hf1', 'lab', '2026-01-05', 'анализ.pdf', 'application/pdf', 4, 'JVBERg==', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
-- @expect health_files: id = 'hf1' AND data = 'JVBERg=='

-- @after 17
INSERT INTO journals (id, kind, title, created_at, updated_at) VALUES ('j1', 'custom', 'Идеи', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO journal_notes (id, journal_id, date, text, created_at, updated_at)
  VALUES ('jn1', 'def-journal-travel', '2026-01-05', 'Рим', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
UPDATE support_chats SET journal_id = 'def-journal-travel' WHERE id = 'ch1';
-- @expect journal_notes: id = 'jn1'
-- @expect journals: id = 'j1' AND kind = 'custom'
-- @expect support_chats: id = 'ch1' AND journal_id = 'def-journal-travel'

-- @after 18
INSERT INTO habits (id, title, schedule_type, schedule_json, goal_id, created_at, updated_at)
  VALUES ('h1', 'Зарядка', 'weekdays', '[1,3,5]', 'g1', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO habit_checks VALUES ('h1', '2026-01-05', 1, '2026-01-05T09:30:12.345Z');
-- @expect habit_checks: habit_id = 'h1' AND done = 1

-- @after 19
INSERT INTO weekly_reviews (id, week_start, wins, created_at, updated_at)
  VALUES ('wr1', '2026-01-05', 'Много бегал', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
-- @expect weekly_reviews: id = 'wr1'

-- @after 20
UPDATE goals SET goal_type = 'milestones' WHERE id = 'g1';
INSERT INTO goal_milestones (id, goal_id, title, created_at, updated_at) VALUES ('gm1', 'g1', '10 км', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO goal_values (id, goal_id, date, value, created_at, updated_at) VALUES ('gv1', 'g1', '2026-01-05', 5, '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
-- @expect goal_milestones: id = 'gm1'
-- @expect goal_values: id = 'gv1' AND value = 5

-- @after 21
INSERT INTO fin_recurring (id, kind, title, amount_minor, currency, category_id, anchor_date, next_date, created_at, updated_at)
  VALUES ('r1', 'expense', 'Аренда', 3000000, 'RUB', 'c1', '2026-01-10', '2026-02-10', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
INSERT INTO fin_rules (id, pattern, category_id, created_at, updated_at) VALUES ('rule1', 'ПЯТЕРОЧКА', 'c1', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
-- @expect fin_recurring: id = 'r1' AND period = 'monthly' AND remind_days = 1
-- @expect fin_rules: id = 'rule1'

-- @after 22
UPDATE diary_entries SET tags = '["спорт"]' WHERE id = 'de1';
-- @expect diary_entries: id = 'de1' AND tags = '["спорт"]'

-- @after 23
INSERT INTO business_experiments (id, business_id, hypothesis, created_at, updated_at)
  VALUES ('x1', 'b1', 'Завтраки поднимут выручку', '2026-01-05T09:30:12.345Z', '2026-01-05T09:30:12.345Z');
UPDATE businesses SET kill_criteria = 'выручка < 1000', kill_date = '2026-06-30' WHERE id = 'b1';
-- @expect business_experiments: id = 'x1'
-- @expect businesses: id = 'b1' AND kill_date = '2026-06-30'

-- @after 24
INSERT OR REPLACE INTO settings VALUES ('finance.main_currency', '"EUR"');
-- @expect settings: key = 'finance.main_currency' AND value = '"EUR"'
