/*
 * Checks when the timed chest shows its welcome popup and what it saves. The device clock is
 * pinned to a fixed moment, so elapsed time depends only on the stored stamp. Each test prepares
 * the prefs first and then calls start, because the chest reads them during the frame that start
 * runs. The later tests cover how the first start is saved, an unreadable stamp and the claim.
 */
#include "combat_fixture.h"
#include "engine/core/device.h"
#include "engine/prefs/prefs.h"
#include "game/timer_chest.h"
#include "monetization/ads_manager_admob.h"
#include "monetization/rewarded_data.h"
#include "support/group_recording_prefs.h"

#include <optional>
#include <string>

namespace combat_test {
namespace {

// Stamps are counted in device ticks, so hours must be converted before they are added to one.
constexpr std::int64_t kHour = eng::Device::kTicksPerSecond * 3600;

struct TimerCase {
    const char* name;
    int firsttime;
    std::optional<std::int64_t> lastInFromNow; // stored "LastIn" = now + this; none: absent
    int givenHours;
    bool shown;
};

void PrintTo(const TimerCase& c, std::ostream* out) {
    *out << c.name;
}

class TimedChest : public CombatFixture, public ::testing::WithParamInterface<TimerCase> {
protected:
    // kNow is a member initialised before this body runs, so it is ready to use. The destructor
    // removes the override while the base fixture still exists.
    TimedChest() { eng::Device::current().setClockOverride(kNow); }
    ~TimedChest() override { eng::Device::current().setClockOverride(std::nullopt); }

    // The hours and the popup must be set before the frame, since the chest decides in it whether
    // to show. Prefs written after this call come too late for that decision.
    game::TimerChest& start(int givenHours) {
        popup = eng::GameObject::create("WelcomePopUp");
        auto* chest = eng::GameObject::create("TimerChest")->addComponent<game::TimerChest>();
        chest->GivenHours = givenHours;
        chest->WelocomePopUp = popup;
        engine.runFrame();
        return *chest;
    }

    const std::int64_t kNow = eng::Device::ticksFromCivil(2026, 12, 23, 12, 0, 0);
    eng::Ref<eng::GameObject> popup;
};

TEST_P(TimedChest, ShowsWhenTheHoursHavePassed) {
    const TimerCase& c = GetParam();
    eng::Prefs::setInt("Firsttime", c.firsttime);
    if (c.lastInFromNow) {
        eng::Prefs::setString("LastIn", std::to_string(kNow + *c.lastInFromNow));
    }
    // Taken before the chest runs, so that a hidden chest can be shown to have left the stamp
    // untouched.
    const std::string before = eng::Prefs::getString("LastIn");
    game::TimerChest& chest = start(c.givenHours);
    EXPECT_EQ(popup->activeSelf(), c.shown);
    EXPECT_EQ(eng::Prefs::getInt("Firsttime"), 1);
    EXPECT_EQ(eng::Prefs::getString("LastIn"), c.shown ? std::to_string(kNow) : before);
    // The optional is read only when the chest stays hidden, and each hidden case has a stamp.
    EXPECT_EQ(chest.LastIn, c.shown ? kNow : kNow + *c.lastInFromNow);
}

// The limit is inclusive: 23 hours of 24 stay hidden, exactly 24 show. A stamp in the future gives
// a negative elapsed time, so one hour ahead stays hidden even when zero hours are asked for. A
// plain 0 in the third field is a stamp equal to now, unlike nullopt, which stores nothing.
INSTANTIATE_TEST_SUITE_P(Cases, TimedChest,
                         ::testing::Values(TimerCase{"FirstStart", 0, std::nullopt, 24, true},
                                           TimerCase{"FirstStartIgnoresAStaleStamp", 0, 0, 24, true},
                                           TimerCase{"ZeroHoursAlwaysShows", 1, 0, 0, true},
                                           TimerCase{"HoursNotYetPassed", 1, -23 * kHour, 24, false},
                                           TimerCase{"HoursPassed", 1, -24 * kHour, 24, true},
                                           TimerCase{"ClockSetBackStaysHidden", 1, 5 * kHour, 1, false},
                                           TimerCase{"ClockSetBackAtZeroHoursStaysHidden", 1, kHour, 0,
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimedChest, TheFirstStartSavesItsMarkAndItsStampAsOneUnit) {
    test_support::GroupRecordingPrefs store;
    // Declared after the store, so the redirection ends before the store is destroyed.
    eng::ScopedPrefsStore scope(store);
    start(24);
    // Equality alone would also hold if both units were 0, hence the check that the first is above
    // 0.
    EXPECT_GT(store.unitOf("Firsttime"), 0);
    EXPECT_EQ(store.unitOf("LastIn"), store.unitOf("Firsttime"));
}

TEST_F(TimedChest, ClaimStampsNowHidesAndAsksForVideoTen) {
    eng::Prefs::setInt("Firsttime", 1);
    // A stamp that cannot be parsed is logged as an error naming its key, and the popup still
    // shows.
    eng::Prefs::setString("LastIn", "not a number");
    game::TimerChest& chest = start(24);
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "\"LastIn\""));
    EXPECT_TRUE(popup->activeSelf());
    // Moves the clock on, so the stamp checked below can come only from the claim and not from the
    // start.
    eng::Device::current().setClockOverride(kNow + kHour);
    // A static value that outlives the objects, cleared so that the 10 must come from this claim.
    game::RewardedData::RewardedIndex = 0;
    eng::GameObject::create("Ads_Manager_Admob")->addComponent<game::Ads_Manager_Admob>();
    chest.ClaimReward();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(eng::Prefs::getString("LastIn"), std::to_string(kNow + kHour));
    EXPECT_EQ(game::RewardedData::RewardedIndex, 10); // the claim asked the direct manager for video 10
}

} // namespace
} // namespace combat_test
