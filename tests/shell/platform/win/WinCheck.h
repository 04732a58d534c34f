/*
 * A minimal check harness for programs that run without a test framework: two counters shared by
 * every file that includes this header, two macros that update them, and summary(), which turns
 * them into a line of output and an exit status.
 */
#pragma once
// Checks for the Windows programs run under Wine: each failure is printed
// and counted; main() returns non-zero when any failed.
#include <cstdio>

namespace quelvaro::wincheck {
// Inline variables: every file including this header shares one counter rather than each having
// its own copy.
inline int failures = 0;
inline int checks = 0;

inline int summary()
{
    std::printf("%d checks, %d failed\n", checks, failures);
    // For example, 40 checks with 2 failures prints "40 checks, 2 failed" and returns 1.
    return failures == 0 ? 0 : 1;
}
} // namespace quelvaro::wincheck

// The do/while(0) wrapper makes the macro one statement, so it works after an unbraced if. A
// failure names the function, the line and the condition text.
#define CHECK(cond)                                                                                \
    do {                                                                                           \
        ++quelvaro::wincheck::checks;                                                              \
        if (!(cond)) {                                                                             \
            ++quelvaro::wincheck::failures;                                                        \
            std::printf("FAIL %s:%d: %s\n", __func__, __LINE__, #cond);                            \
        }                                                                                          \
    } while (0)

// Both sides are cast to long long once, so pointers, enums and LRESULT values compare as
// integers, each expression is evaluated once, and both print with %lld.
#define CHECK_EQ(a, b)                                                                             \
    do {                                                                                           \
        ++quelvaro::wincheck::checks;                                                              \
        const long long va = (long long)(a), vb = (long long)(b);                                  \
        if (va != vb) {                                                                            \
            ++quelvaro::wincheck::failures;                                                        \
            std::printf("FAIL %s:%d: %s == %s (%lld != %lld)\n", __func__, __LINE__, #a, #b, va,   \
                        vb);                                                                       \
        }                                                                                          \
    } while (0)
