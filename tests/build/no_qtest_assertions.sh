#!/usr/bin/env bash
# Fails when a test uses QTest's assertion macros. They report only to a QTest run: under
# GoogleTest a failed one returns from the test body and the test passes. Window tests wait with
# test::EventuallyWithEvents inside ASSERT_TRUE/EXPECT_TRUE instead.
# Usage: no_qtest_assertions.sh TESTS_FOLDER
set -euo pipefail
pattern='\b(QTRY_[A-Z_]+|QVERIFY[A-Z_0-9]*|QCOMPARE[A-Z_]*|QFAIL|QSKIP)[[:space:]]*\('
if grep -rnE "$pattern" --include='*.cpp' --include='*.h' "$1"; then
  echo "QTest assertion macros above never fail a GoogleTest case; use EXPECT_/ASSERT_." >&2
  exit 1
fi
