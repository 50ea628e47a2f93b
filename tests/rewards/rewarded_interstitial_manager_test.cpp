// The countdown panel: 4..0 a second apart, then the offered interstitial; hiding it or "No thanks"
// stops the count.
#include "monetization/ads_manager_admob.h"
#include "monetization/rewarded_data.h"
#include "rewards/rewarded_interstitial_manager.h"

#include "engine/ui/ui_text.h"
#include "monetization/monetization_fixture.h"

#include <gtest/gtest.h>

namespace {

using game::RewardedInterstitialData;
using game::RewardedInterstitialManager;

// The panel starts hidden and a test begins the count by showing it. Timer text and the pending
// interstitial number are the two results that are read.
class CountdownPanel : public ::testing::Test, public monetization_test::MonetizationFixture {
protected:
    CountdownPanel() {
        eng::GameObject::create("Ads_Manager_Admob")->addComponent<game::Ads_Manager_Admob>();
        panel = eng::GameObject::create("RewardedIntPanel");
        // Hidden before the countdown component is added, so its text and ad number are in place
        // before the first count starts.
        panel->setActive(false);
        eng::GameObject* label = eng::GameObject::create("Timer", &panel->transform());
        timer = label->addComponent<eng::Text>();
        countdown = panel->addComponent<RewardedInterstitialManager>();
        countdown->TimerText = timer;
        countdown->AdNumber = 3;
    }
    // The instance is static and would otherwise still refer to this test's component in the next
    // one. This body runs before the base fixtures are destroyed.
    ~CountdownPanel() override { RewardedInterstitialManager::instance.reset(); }

    eng::GameObject* panel = nullptr;
    eng::Text* timer = nullptr;
    RewardedInterstitialManager* countdown = nullptr;
};

TEST_F(CountdownPanel, CountsDownThenAsksForTheInterstitialWithItsNumber) {
    panel->setActive(true);
    EXPECT_EQ(RewardedInterstitialManager::instance.get(), countdown);
    EXPECT_EQ(timer->text(), "4") << "the first number shows at once";
    // Look half-way between the ticks.
    engine.runFor(0.5);
    // Samples fall at 0.5, 1.5, 2.5, 3.5 and 4.5 seconds, away from the changes on whole seconds.
    // The last step ends at 5.5, just past the request at 5.
    for (const char* shown : {"4", "3", "2", "1", "0"}) {
        EXPECT_EQ(timer->text(), shown);
        EXPECT_EQ(RewardedInterstitialData::RewardedInterstitialIndex, 0) << "no request before the end";
        engine.runFor(1.0);
    }
    EXPECT_EQ(RewardedInterstitialData::RewardedInterstitialIndex, 3) << "asked one second after showing 0";
}

TEST_F(CountdownPanel, HidingStopsTheCountAndShowingStartsOver) {
    panel->setActive(true);
    engine.runFor(2.5);
    EXPECT_EQ(timer->text(), "2");
    panel->setActive(false);
    // The count had 2.5 seconds left, so 5 more would have reached the request if hiding had only
    // covered the text.
    engine.runFor(5.0);
    EXPECT_EQ(RewardedInterstitialData::RewardedInterstitialIndex, 0) << "a hidden panel asks for nothing";
    panel->setActive(true);
    EXPECT_EQ(timer->text(), "4");
}

TEST_F(CountdownPanel, NoThanksHidesThePanelAndNoAdIsAskedFor) {
    panel->setActive(true);
    // At 4.5 seconds the text is "0" and the request is half a second away. The 3 seconds run
    // after declining go well past that moment.
    engine.runFor(4.5);
    EXPECT_EQ(timer->text(), "0");
    countdown->declineOffer();
    EXPECT_FALSE(panel->activeSelf());
    engine.runFor(3.0);
    EXPECT_EQ(RewardedInterstitialData::RewardedInterstitialIndex, 0) << "turned down at the last second";
}

} // namespace
