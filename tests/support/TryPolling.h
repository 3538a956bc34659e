#pragma once

// Included ahead of every suite's own code (tests/CMakeLists.txt). QtTest's QTRY_ macros look
// at their condition only every 50 ms, so a wait for something the till does in a few
// milliseconds took 50, and the suites' thousands of such waits added up to a good part of
// their time. Here the condition is looked at every 10 ms; the time-out of each wait, and
// the report of a time-out that was too short, stay as QtTest has them.

#include <QtTest>

#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout)                                                                   \
    const int qt_test_step = timeout < 70 ? timeout / 7 + 1 : 10;                                  \
    const int qt_test_timeoutValue = timeout;                                                      \
    {                                                                                              \
        QTRY_LOOP_IMPL((expr), qt_test_timeoutValue, qt_test_step);                                \
    }                                                                                              \
    QTRY_TIMEOUT_DEBUG_IMPL((expr), qt_test_timeoutValue, qt_test_step)
