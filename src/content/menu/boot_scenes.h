// The scenes before the main menu, in build order: "Boot" (the title card, which hands over to build
// index 1 after 2 s), "Consent" (the consent step, which loads "Splash") and "Splash" (the maker's logo,
// then the loading bar while "MainMenu" loads). Their pictures are painted in code: a dusky landscape
// behind the title, a calm one behind the consent step, the maker's logo made of boxes and labels.
#pragma once

#include <string>

namespace eng {
class SceneManager;
}

namespace game {

// Registers "Boot", "Consent" and "Splash", in that order; call it first so that they get the build
// indexes 0, 1 and 2. The consent request's test devices are read from dataDir/consent_sim.json
// ("testDeviceIds"); a file that cannot be used is logged and the request names none.
void registerBootScenes(eng::SceneManager& scenes, const std::string& dataDir);

// Starts painting the screens' pictures on other threads, so that each screen's first frame finds its
// picture made: a run that starts at the title card calls it before its window opens. Once a run; any
// thread. Without it each picture is painted when its screen is first built.
void paintBootPicturesAhead();

} // namespace game
