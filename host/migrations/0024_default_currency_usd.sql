-- New databases show totals in USD by default; databases that already hold money keep RUB,
-- the main currency before this version. A value the user chose is never replaced.
INSERT OR IGNORE INTO settings (key, value)
SELECT 'finance.main_currency', '"RUB"'
WHERE EXISTS (SELECT 1 FROM fin_transactions)
   OR EXISTS (SELECT 1 FROM fin_budgets)
   OR EXISTS (SELECT 1 FROM businesses);
