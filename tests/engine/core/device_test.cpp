// The device: seeded random numbers and the local clock encoding.
#include "engine/core/device.h"
#include "engine/core/engine.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Random, IntegerRangeExcludesTheMaximumAndSeedsRepeat) {
    eng::Random r(7);
    std::set<int> seen;
    // 2000 draws over four values make it practically certain that each turns up, and the fixed
    // seed makes the outcome repeat.
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(r.range(3, 3), 3) << "an empty range gives its minimum";
    // Reversed integer bounds count as empty too and give the first argument, not the smaller one.
    EXPECT_EQ(r.range(5, 2), 5);
    eng::Random a(99), b(99);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
    }
    for (int i = 0; i < 1000; ++i) {
        // Reversed float bounds behave differently: the value falls between the two, and here the
        // upper end is allowed.
        const float f = r.range(2.0f, 1.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
}

class Device : public ::testing::Test, protected test_support::BareEngine<> {};

TEST_F(Device, LocalDateTimeTicksMeasureRealDifferences) {
    const std::int64_t a = eng::Device::ticksFromCivil(2026, 12, 31, 23, 0, 0);
    const std::int64_t b = eng::Device::ticksFromCivil(2027, 1, 1, 1, 0, 0);
    // From 23:00 to 01:00 the next day is two hours, 7200 s.
    EXPECT_EQ((b - a) / eng::Device::kTicksPerSecond, 7200) << "across a year end";
    // Tick zero is midnight on the first day of year 1.
    EXPECT_EQ(eng::Device::ticksFromCivil(1, 1, 1, 0, 0, 0), 0);
    const std::int64_t now = eng::Device::current().localDateTime();
    EXPECT_GT(now, eng::Device::ticksFromCivil(2020, 1, 1, 0, 0, 0));
    // From here on the device reports exactly this time, with nothing added for time that passes.
    eng::Device::current().setClockOverride(a);
    EXPECT_EQ(eng::Device::current().localDateTime(), a);
}

TEST_F(Device, RequestsAreRecorded) {
    eng::Device& d = eng::Device::current();
    std::string opened;
    // The callback holds a reference to a local, so it must not be called once this case has
    // returned.
    d.onOpenUrl = [&](const std::string& url) { opened = url; };
    d.vibrate();
    d.openUrl("https://example.org/store");
    d.quit();
    EXPECT_EQ(d.vibrateCount(), 1);
    EXPECT_EQ(opened, "https://example.org/store");
    EXPECT_TRUE(d.quitRequested());
    d.setInternetReachableOverride(false);
    EXPECT_FALSE(d.internetReachable());
}

} // namespace
