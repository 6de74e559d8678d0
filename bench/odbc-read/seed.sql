-- SPDX-License-Identifier: GPL-3.0-or-later
-- One table of the size the benchmark reads: 1,000,000 rows of five usual columns.
CREATE TABLE t (
  id integer,
  name varchar(40),
  amount numeric(12, 2),
  created timestamp,
  ratio double precision
);
INSERT INTO t
SELECT i, 'customer ' || i || ' 客户', (i % 100000) / 7.0, timestamp '2020-01-01' + i * interval '17 seconds', i / 3.0
FROM generate_series(1, 1000000) i;
-- Frozen and analysed now, so neither autovacuum nor the first reads write to the table while
-- the benchmark runs.
VACUUM (FREEZE, ANALYZE) t;
