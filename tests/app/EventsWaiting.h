// Waits that keep the window's events flowing while a condition is polled.
//
// QTest's QTRY_, QVERIFY and QCOMPARE macros report only to a QTest run: under GoogleTest a
// failed one returns from the test body and the test passes. The window tests use these instead,
// inside EXPECT_TRUE or ASSERT_TRUE.
#pragma once

#include <QTest>
#include <chrono>

#include "support/waiting.h"

namespace test {

template <typename Condition>
bool EventuallyWithEvents(Condition condition,
                          std::chrono::milliseconds wait = qf40::test_support::kGenerousWait) {
  return qf40::test_support::PollUntil(condition, wait, [] { QTest::qWait(5); });
}

}  // namespace test
