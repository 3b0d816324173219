#include "framework/ReloadBudget.h"

#include <gtest/gtest.h>

using korvex::framework::ReloadBudget;
using namespace std::chrono_literals;

TEST(ReloadBudget, AFewReloadsPerWindowThenNoneUntilTheOldestLeavesIt) {
    ReloadBudget budget(3, 60s);
    const ReloadBudget::Clock::time_point t0{};
    struct Step {
        std::chrono::seconds at;
        bool granted;
    };
    const Step steps[] = {
        {0s, true},   {1s, true},  {2s, true},   {3s, false}, // a fourth within the minute
        {59s, false}, // refusals spend nothing, and the first is not yet a minute old
        {60s, true},  // the first has left the window
        {61s, true},  {62s, true}, {63s, false}, {200s, true}, // long after: a fresh budget
    };
    for (const auto& step : steps)
        EXPECT_EQ(budget.take(t0 + step.at), step.granted) << step.at.count() << " s";
}
