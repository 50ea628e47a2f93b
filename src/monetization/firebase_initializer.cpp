/*
 * Turns calls from the game into analytics events by building a name string and handing it to
 * whichever analytics client is current at that moment. The shared state is the stored start
 * count: Delay() writes it, and session() reads it back to prefix most names. start() prepares the
 * client and schedules Delay(), so the prefix changes once that timer fires. Most reporting
 * methods end in send(); the two that attach a parameter look up the client and log the event
 * themselves.
 */
#include "monetization/firebase_initializer.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"

namespace game {
namespace {

// Delay() and session() must use the same key, otherwise the prefix would not follow the count.
constexpr const char* kSessionCount = "SessionCount";

} // namespace

void FirebaseInitializer::start() {
    if (!instance) {
        instance = this;
    }
    eng::dontDestroyOnLoad(&gameObject());
    if (eng::AnalyticsClient* client = eng::AnalyticsClient::current()) {
        // The status is not examined: events are sent whether or not the client calls itself usable.
        client->checkAndFixDependencies([](eng::AnalyticsDependencyStatus) {
            // Looks the client up again instead of capturing the pointer from start(), so the
            // callback does not depend on that client still being the current one when the check
            // completes.
            if (eng::AnalyticsClient* current = eng::AnalyticsClient::current()) {
                current->defaultApp();
            }
        });
    }
    invoke("Delay", 2.0f, &FirebaseInitializer::Delay);
}

// Reads the stored number on every call and caches nothing, so the first event after Delay()
// already carries the new count.
std::string FirebaseInitializer::session() {
    return eng::cat("Session_", eng::Prefs::getInt(kSessionCount, 0));
}

// Without a client the name is dropped, not queued for later.
void FirebaseInitializer::send(const std::string& name) {
    if (eng::AnalyticsClient* client = eng::AnalyticsClient::current()) {
        client->logEvent(name);
    }
}

void FirebaseInitializer::Delay() {
    // No stored entry gives 1; a stored 4 gives 5.
    const int n = eng::Prefs::hasKey(kSessionCount) ? eng::Prefs::getInt(kSessionCount, 0) + 1 : 1;
    // Must come before the send below: session() reads the entry back, so the reverse order would
    // report the previous number.
    eng::Prefs::setInt(kSessionCount, n);
    send(session());
}

// Carries no session prefix, so the name is the same in every run.
void FirebaseInitializer::Splash() {
    send("Okay_I_am_In");
}
void FirebaseInitializer::Splash_Loading() {
    send(session() + "_Splash_Loading");
}
void FirebaseInitializer::Splash_Tap_To_Play() {
    send(session() + "_Splash_Tap_To_Play");
}
void FirebaseInitializer::MainMenu() {
    send(session() + "_Main_Menu");
}
void FirebaseInitializer::Gun_Selection() {
    send(session() + "_Gun_Selection");
}
void FirebaseInitializer::Gun_Skin_Selection() {
    send(session() + "_Gun_Skin_Selection");
}
void FirebaseInitializer::Game_Loading(int level) {
    send(eng::cat(session(), "_Game_Loading_", level));
}
void FirebaseInitializer::Game_Loading_Tap_To_Play() {
    send(session() + "_Game_Loading_Tap_To_Play");
}
void FirebaseInitializer::Mission_Panel(int level_NO) {
    send(eng::cat(session(), "_Mission_Panel_", level_NO));
}
// The mode comes before the verb here: mode "Hunt", level 5 in run 3 gives
// Session_3_Hunt_Started_Level_5, while Mode_Level_Started gives Session_3_Started_Hunt_5.
void FirebaseInitializer::Started_Level(std::string_view mode, int level_NO) {
    send(eng::cat(session(), "_", mode, "_Started_Level_", level_NO));
}
void FirebaseInitializer::Level_Complete(int level_NO) {
    send(eng::cat(session(), "_Level_Complete_", level_NO));
}
void FirebaseInitializer::Dino_Detail_Panel(int level_NO) {
    send(eng::cat(session(), "_Dino_Detail_Panel_", level_NO));
}
void FirebaseInitializer::Achivement_Wall() {
    send(session() + "_Achivement_Wall_");
}
void FirebaseInitializer::Double_Reward_Panel(int level_NO) {
    send(eng::cat(session(), "_Double_Reward_Panel_", level_NO));
}
void FirebaseInitializer::Win_Panel() {
    send(session() + "_Win_Panel");
}
void FirebaseInitializer::Loading_Next_Level_(int level_NO) {
    send(eng::cat(session(), "_Loading_Next_Level_", level_NO));
}
void FirebaseInitializer::SimpleEventLog() {
    send("Simple_Event_in");
}
void FirebaseInitializer::Mode_Level_Started(std::string_view Mode_Name, int level_NO) {
    send(eng::cat(session(), "_Started_", Mode_Name, "_", level_NO));
}
// The mode follows "_Fail" without an underscore: "Hunt" and 4 in run 2 give Session_2_FailHunt_4.
void FirebaseInitializer::Mode_Level_Fail(std::string_view Mode_Name, int level_NO) {
    send(eng::cat(session(), "_Fail", Mode_Name, "_", level_NO));
}
void FirebaseInitializer::Mode_Level_Complete(std::string_view Mode_Name, int level_NO) {
    send(eng::cat(session(), "_Complete", Mode_Name, "_", level_NO));
}
void FirebaseInitializer::Mode_Selected(std::string_view ModeName) {
    send(eng::cat(session(), "_", ModeName));
}
void FirebaseInitializer::Mode_Panel() {
    send(session() + "Mode_Panel");
}

// "Coins" and 2 in run 3 give the parameter Coins_2 and the event name Session_3_Coins_2. Both are
// built before the client check because the log line needs them even when there is no client.
void FirebaseInitializer::Analytics_Events_Watch_Video(std::string_view Watch_Video, int Count_Clcik) {
    const std::string parameter = eng::cat(Watch_Video, "_", Count_Clcik);
    const std::string name = session() + "_" + parameter;
    if (eng::AnalyticsClient* client = eng::AnalyticsClient::current()) {
        client->logEvent(name, parameter, parameter);
    }
    eng::log::error(name + "  " + parameter + "  " + parameter);
}

void FirebaseInitializer::Analytics_Events_Cross_Promotion_Click(std::string_view Url,
                                                                 std::string_view package_Name) {
    // The package name goes before the address, the reverse of the argument order.
    const std::string parameter = eng::cat("User_Click_CP_", package_Name, "_", Url);
    if (eng::AnalyticsClient* client = eng::AnalyticsClient::current()) {
        client->logEvent(session() + "_" + parameter, parameter, parameter);
    }
}

void FirebaseInitializer::Ad_Impression(std::string_view Ad_Format, std::string_view Ad_type) {
    // Built once, so the event and the log line carry the identical name.
    const std::string name = eng::cat(session(), "_Ad_Impression_", Ad_Format, "_", Ad_type);
    send(name);
    eng::log::error(name);
}

} // namespace game
