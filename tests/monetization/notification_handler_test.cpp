// NotificationHandler against the in-memory client: the reminder that losing focus schedules, the
// cancel on regaining focus, and what the player sees after leaving for a while.
#include "monetization/notification_handler.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "support/fake_services.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

using game::NotificationHandler;

class NotificationHandlerTest : public ::testing::Test,
                                protected test_support::FakeNotificationsService,
                                protected test_support::TestEngine<> {
protected:
    NotificationHandlerTest() {
        eng::GameObject::create("NotificationHandler")->addComponent<NotificationHandler>();
        engine.runFrame();
    }
};

TEST_F(NotificationHandlerTest, LosingFocusSchedulesTheDailyReminderAndGainingFocusCancelsAll) {
    EXPECT_EQ(notifications.calls, std::vector<std::string>{"initialize zembrak_reminders"})
        << "on first activation";
    const std::int64_t leftAt = notifications.clock;
    engine.setApplicationFocus(false);
    const auto pending = notifications.scheduled();
    ASSERT_EQ(pending.size(), 1u);
    const eng::Notification& n = pending[0].notification;
    EXPECT_EQ(n.title, "Unleash Your Inner Hunter!");
    EXPECT_EQ(n.text, "Prehistoric Predators Await in Zembrak. Click to Join the Adventure Now!");
    EXPECT_EQ(n.fireTime, leftAt + 24 * 3600);
    EXPECT_EQ(n.repeatInterval, 0);
    EXPECT_EQ(n.intentData, "From Notification");
    EXPECT_EQ(n.smallIcon, "");
    EXPECT_EQ(n.largeIcon, "");
    EXPECT_EQ(n.channelId, "zembrak_reminders");

    engine.setApplicationFocus(true);
    EXPECT_TRUE(notifications.scheduled().empty());
    EXPECT_EQ(notifications.calls.back(), "cancelAll");
}

// A sequence of focus changes and time away: what the device shows and what stays pending.
struct AwayCase {
    const char* name;
    int focusLosses;          // losses in a row before the player is away
    std::int64_t awaySeconds; // how long the player stays away
    bool returns;             // the game regains focus afterwards
    std::size_t shown;        // notifications the device showed while away
    std::size_t pendingAfter; // still scheduled at the end
};

void PrintTo(const AwayCase& c, std::ostream* os) {
    *os << c.name;
}

class AwayFromTheGame : public NotificationHandlerTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(AwayFromTheGame, ShowsOnlyWhatCameDue) {
    const AwayCase& c = GetParam();
    for (int i = 0; i < c.focusLosses; ++i) {
        engine.setApplicationFocus(false);
    }
    EXPECT_EQ(notifications.advance(c.awaySeconds).size(), c.shown);
    if (c.returns) {
        engine.setApplicationFocus(true);
    }
    EXPECT_EQ(notifications.scheduled().size(), c.pendingAfter);
}

INSTANTIATE_TEST_SUITE_P(NotificationHandler, AwayFromTheGame,
                         ::testing::Values(AwayCase{"BackAfterTenMinutes", 1, 600, true, 0, 0},
                                           AwayCase{"AwayMoreThanADay", 1, 25 * 3600, false, 1, 0},
                                           AwayCase{"TwoLossesWithoutReturn", 2, 3600, false, 0, 2},
                                           AwayCase{"TwoLossesThenADay", 2, 25 * 3600, true, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
