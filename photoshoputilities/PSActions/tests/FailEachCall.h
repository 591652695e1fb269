#pragma once

// Runs a call again and again with the host failing its first, second,
// third ... suite call, until a run passes without the failure being
// given; no failed run may leave a host object behind, and each must
// answer an error unless the call takes some failures as answers (a
// missing background layer). The last run must succeed.

#include "Host.h"

#include <gtest/gtest.h>

#include <functional>

inline void failEachHostCall(qelhost::Host& host, const std::function<int32_t()>& call, bool everyFailureAnswered = true)
{
    for (uint64_t n = 1;; ++n) {
        host.failCall = {n, -108, false};
        const int32_t err = call();
        if (!host.failCall.fired) {
            EXPECT_EQ(err, 0);
            return;
        }
        if (everyFailureAnswered) {
            EXPECT_NE(err, 0) << "failing call " << n;
        }
        EXPECT_TRUE(host.leaks().empty()) << "failing call " << n;
    }
}
