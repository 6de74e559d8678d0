-- SPDX-License-Identifier: GPL-3.0-or-later
-- The MariaDB database the ODBC tests read: MySQL's own kinds (unsigned integers up to 2^64-1,
-- BIT, YEAR, ENUM, fractional DATETIME), names quoted with backticks, a view.
CREATE TABLE kinds (
  id INT PRIMARY KEY,
  flag BIT(1),
  tiny TINYINT UNSIGNED,
  small SMALLINT UNSIGNED,
  medium MEDIUMINT,
  whole INT UNSIGNED,
  big BIGINT UNSIGNED,
  exact DECIMAL(30, 9),
  single FLOAT,
  doubled DOUBLE,
  day DATE,
  clock TIME,
  stamp DATETIME(3),
  label VARCHAR(40),
  body TEXT,
  bytes VARBINARY(10),
  year_of YEAR,
  choice ENUM('a', 'b')
);
INSERT INTO kinds VALUES
  (1, b'1', 255, 65535, -8388608, 4294967295, 18446744073709551615, -12345678901234567890.123456789,
   1.5, 2.25, '2024-02-29', '13:45:07', '1999-12-31 23:59:58.125', '中文 <&"', REPEAT('长', 3000),
   X'00ff10', 2024, 'b'),
  (2, b'0', 0, 0, 0, 0, 9223372036854775807, 0, -0.5, -1e300, '1000-01-01', '00:00:00',
   '2038-01-19 03:14:07', '', '', X'', 1901, 'a'),
  (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
CREATE VIEW kinds_view AS SELECT id, label FROM kinds;
CREATE TABLE `odd ``name`` here` (v INT);
INSERT INTO `odd ``name`` here` VALUES (5);
CREATE TABLE `订单` (`编号` INT, `客户` VARCHAR(20));
INSERT INTO `订单` VALUES (1, '张三');
-- Every fixed-size kind over more rows than one fetched block, each row's values its own.
CREATE TABLE numbers (i INT, odd BIT(1), tiny TINYINT UNSIGNED, small SMALLINT, quarter FLOAT, half DOUBLE,
                      day DATE, stamp DATETIME);
INSERT INTO numbers
SELECT seq, seq % 2, seq % 200, CAST(seq AS SIGNED) - 700, seq / 4, seq / 2, '2000-01-01' + INTERVAL seq DAY,
       '2000-01-01' + INTERVAL seq MINUTE
FROM seq_1_to_1300;
