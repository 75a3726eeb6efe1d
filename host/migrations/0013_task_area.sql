-- Sphere of life of a task: one of the goal areas, or none.
ALTER TABLE tasks ADD COLUMN area TEXT CHECK (
  area IS NULL
  OR area IN ('health', 'finance', 'career', 'startup', 'business', 'relations', 'personal')
);

CREATE INDEX tasks_area_idx ON tasks(area);
