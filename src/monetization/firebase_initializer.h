// FirebaseInitializer: reports what the player does to the analytics service, one operation per reported
// moment. It starts the analytics client, counts the game's starts in the saved-progress entry
// "SessionCount" (2 s of game time after it starts, once per run) and names almost every event after the
// start count: "Session_" + count + suffix, e.g. Session_3_Main_Menu in the third run. An event sent
// before the count of this run is stored carries the previous run's count (0 on the first run). Names
// are sent exactly as built, irregular ones included (Session_2Mode_Panel, "..._Achivement_Wall_").
//
// Registers as `instance` when it first becomes active and none is registered, and keeps its object
// alive across scene loads. Reaches the analytics client through AnalyticsClient::current(); without one
// events are dropped (the count is still kept). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/analytics.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {

class FirebaseInitializer : public eng::Component {
public:
    static inline eng::Ref<FirebaseInitializer> instance;
    // The analytics client's application object; never set by the game.
    std::shared_ptr<const eng::AnalyticsApp> app;

    // Counts this start and sends "Session_" + n.
    void Delay();
    void Splash();
    void Splash_Loading();
    void Splash_Tap_To_Play();
    void MainMenu();
    void Gun_Selection();
    void Gun_Skin_Selection();
    void Game_Loading(int level);
    void Game_Loading_Tap_To_Play();
    void Mission_Panel(int level_NO);
    void Started_Level(std::string_view mode, int level_NO);
    void Level_Complete(int level_NO);
    void Dino_Detail_Panel(int level_NO);
    void Achivement_Wall();
    void Double_Reward_Panel(int level_NO);
    void Win_Panel();
    void Loading_Next_Level_(int level_NO);
    void SimpleEventLog();
    void Mode_Level_Started(std::string_view Mode_Name, int level_NO);
    void Mode_Level_Fail(std::string_view Mode_Name, int level_NO);
    void Mode_Level_Complete(std::string_view Mode_Name, int level_NO);
    void Mode_Selected(std::string_view ModeName);
    void Mode_Panel();
    // Sends one text parameter (name and value alike) and logs the event at error level.
    void Analytics_Events_Watch_Video(std::string_view Watch_Video, int Count_Clcik);
    void Analytics_Events_Cross_Promotion_Click(std::string_view Url, std::string_view package_Name);
    // Also logs the event name at error level.
    void Ad_Impression(std::string_view Ad_Format, std::string_view Ad_type);

protected:
    void start() override;

private:
    // "Session_" followed by the stored start count (default 0).
    static std::string session();
    static void send(const std::string& name);
};

} // namespace game
