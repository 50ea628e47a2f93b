// The desktop settings file: every field survives a save and a load, a damaged file is kept aside and
// the defaults used, and a bad value is refused with the file and the key.
#include "menu/desktop_settings.h"

#include "engine/core/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using game::DesktopSettings;
namespace fs = std::filesystem;

// Each test works in a directory named after itself, so tests do not see each other's files. It is
// cleared in SetUp as well as in TearDown, because an interrupted run may have left files behind.
class DesktopSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / (std::string("zk_desktop_settings_") +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = game::desktopSettingsPath(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode keeps the bytes exactly as given, which the comparison with the kept damaged
    // file relies on. The temporary stream closes at the end of the statement, so the file is
    // complete before it is loaded.
    void write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    fs::path dir;
    std::string path;
};

TEST_F(DesktopSettingsTest, EveryFieldRoundTrips) {
    DesktopSettings changed;
    changed.quality = game::GraphicsQuality::Medium;
    changed.fullscreen = true;
    changed.windowWidth = 1920;
    changed.windowHeight = 1080;
    changed.vsync = false;
    changed.masterVolume = 0.25f;
    changed.musicVolume = 0.0f;
    changed.effectsVolume = 0.75f;
    changed.mouseSensitivity = 0.35f;
    changed.invertY = true;
    changed.scopeSensitivity = 0.5f;
    changed.gamepadSensitivity = 2.5f;
    changed.keyBindings.bind(eng::Action::MoveForward, 0, eng::Key::Up); // swaps with its alternative
    changed.keyBindings.bind(eng::Action::Fire, 1, eng::Key::F);
    // Key::None empties a slot, and an emptied slot has to survive the round trip too.
    changed.keyBindings.bind(eng::Action::Climb, 1, eng::Key::None);
    changed.keyBindings.bind(eng::Action::Scope, 0, eng::Key::MouseMiddle);
    // Guards the test itself: if the changes matched the defaults, a loader that ignored the file
    // would pass.
    ASSERT_NE(changed, DesktopSettings{});
    // Together with Medium above, these two send each of the three quality names through the file.
    DesktopSettings highOnly;
    highOnly.quality = game::GraphicsQuality::High;
    DesktopSettings low = changed;
    low.quality = game::GraphicsQuality::Low;

    // Each round saves over the file of the round before, so replacing an existing file is covered
    // along with creating one.
    for (const DesktopSettings& settings : {changed, highOnly, low, DesktopSettings{}}) {
        SCOPED_TRACE(game::formatDesktopSettings(settings));
        ASSERT_EQ(game::saveDesktopSettings(path, settings), std::nullopt);
        const game::DesktopSettingsLoad loaded = game::loadDesktopSettings(path);
        EXPECT_EQ(loaded.error, "");
        EXPECT_FALSE(loaded.missing);
        EXPECT_EQ(loaded.settings, settings);
    }
    EXPECT_FALSE(fs::exists(path + ".tmp")) << "the temporary file is renamed into place";
    // Written as people write them, not as the float's binary value in full.
    const std::string text = game::formatDesktopSettings(changed);
    // As a double, 0.35f reads 0.3499999940395355, so the writer has to pick the short form. The
    // comma in each pattern makes sure the number ends there and no further digits follow.
    for (const char* field :
         {"\"mouseSensitivity\": 0.35,", "\"masterVolume\": 0.25,", "\"scopeSensitivity\": 0.5,"}) {
        EXPECT_NE(text.find(field), std::string::npos) << field << " in\n" << text;
    }
}

TEST_F(DesktopSettingsTest, MissingFileGivesTheDefaultsQuietlyAndAbsentFieldsKeepThem) {
    const game::DesktopSettingsLoad none = game::loadDesktopSettings(path);
    EXPECT_TRUE(none.missing);
    EXPECT_EQ(none.error, "");
    EXPECT_EQ(none.settings, DesktopSettings{});

    // A null quality loads as if the field were left out. This is particular to quality: the parse
    // test below expects null to be refused for vsync.
    write(R"({"invertY": true, "quality": null})");
    const game::DesktopSettingsLoad partial = game::loadDesktopSettings(path);
    EXPECT_EQ(partial.error, "");
    DesktopSettings expected;
    expected.invertY = true;
    EXPECT_EQ(partial.settings, expected);
}

TEST_F(DesktopSettingsTest, DamagedFileIsMovedAsideAndTheDefaultsUsed) {
    // The cases include broken syntax, valid JSON that is not an object, and a field of the wrong
    // type. In the last one invertY is valid by itself but must be dropped as well, since a file
    // is taken whole or not at all.
    for (const std::string& damaged : {std::string("{\"vsync\": tru"), std::string("[1, 2]"), std::string(""),
                                       std::string(R"({"fullscreen": "yes", "invertY": true})")}) {
        SCOPED_TRACE(damaged);
        // Clears the previous round's kept file, so that the checks below can only be met by this
        // round's move.
        fs::remove(path + ".bad");
        write(damaged);
        const game::DesktopSettingsLoad loaded = game::loadDesktopSettings(path);
        EXPECT_EQ(loaded.settings, DesktopSettings{}) << "nothing of a damaged file is used";
        // rfind with position 0 matches at the very start or nowhere, which makes this a
        // starts-with test.
        EXPECT_EQ(loaded.error.rfind(path + ": ", 0), 0u) << loaded.error;
        EXPECT_NE(loaded.error.find(path + ".bad"), std::string::npos) << loaded.error;
        EXPECT_EQ(loaded.movedAside, path + ".bad");
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(eng::readTextFile(path + ".bad"), damaged) << "the damaged file is kept as it was";
    }
    // The next save writes a good file beside the kept one.
    ASSERT_EQ(game::saveDesktopSettings(path, DesktopSettings{}), std::nullopt);
    EXPECT_TRUE(game::loadDesktopSettings(path).error.empty());
    EXPECT_TRUE(fs::exists(path + ".bad"));
}

TEST(DesktopSettingsParse, BadValueNamesTheFileAndTheKey) {
    // key is the name the error must give. For a binding it is a path, such as keyBindings.Fire,
    // and an entry in a list adds its index: in ["F", "Escape"] the second entry is at fault,
    // giving keyBindings.Fire[1]. A key listed for two actions is reported at the later one, here
    // keyBindings.Scope[1].
    struct Case {
        const char* text;
        const char* key;
    };
    for (const Case c :
         {Case{R"({"quality": "Ultra"})", "quality"},
          Case{R"({"quality": 2})", "quality"},
          Case{R"({"fullscreen": 1})", "fullscreen"},
          Case{R"({"windowWidth": 100})", "windowWidth"},
          Case{R"({"windowHeight": 720.5})", "windowHeight"},
          Case{R"({"vsync": null})", "vsync"},
          Case{R"({"masterVolume": 1.5})", "masterVolume"},
          Case{R"({"musicVolume": -0.1})", "musicVolume"},
          Case{R"({"effectsVolume": "loud"})", "effectsVolume"},
          Case{R"({"mouseSensitivity": 0})", "mouseSensitivity"},
          Case{R"({"invertY": "no"})", "invertY"},
          Case{R"({"scopeSensitivity": 11})", "scopeSensitivity"},
          Case{R"({"gamepadSensitivity": []})", "gamepadSensitivity"},
          Case{R"({"keyBindings": ["W"]})", "keyBindings"},
          Case{R"({"keyBindings": {"Reload": "R"}})", "keyBindings.Reload"},
          Case{R"({"keyBindings": {"Fire": "Banana"}})", "keyBindings.Fire"},
          Case{R"({"keyBindings": {"Fire": 7}})", "keyBindings.Fire"},
          Case{R"({"keyBindings": {"Fire": "None"}})", "keyBindings.Fire"},
          Case{R"({"keyBindings": {"Fire": ["F", "G", "H"]}})", "keyBindings.Fire"},
          Case{R"({"keyBindings": {"Fire": ["F", "Escape"]}})", "keyBindings.Fire[1]"},
          Case{R"({"keyBindings": {"Fire": "F", "Scope": [null, "F"]}})", "keyBindings.Scope[1]"},
          Case{R"({"volume": 1})", "volume"}}) {
        SCOPED_TRACE(c.text);
        // The parser works on the text it is given; the path serves the message and need not
        // exist.
        const game::DesktopSettingsParse parsed = game::parseDesktopSettings(c.text, "/cfg/settings.json");
        EXPECT_FALSE(parsed.settings);
        EXPECT_EQ(parsed.error.rfind(std::string("/cfg/settings.json: ") + c.key + ": ", 0), 0u)
            << parsed.error;
    }
}

TEST(DesktopSettingsParse, KeyBindingsListedOrNotNeverShareAKey) {
    // The file gives W to MoveBack and says nothing of MoveForward: W moves over, S comes back.
    const game::DesktopSettingsParse parsed = game::parseDesktopSettings(
        R"({"keyBindings": {"MoveBack": "W", "Fire": ["MouseLeft", "Space"]}})", "settings.json");
    // Must stop here on failure, as the next line dereferences settings.
    ASSERT_TRUE(parsed.settings) << parsed.error;
    const eng::KeyBindings& keys = parsed.settings->keyBindings;
    EXPECT_EQ(keys.key(eng::Action::MoveBack, 0), eng::Key::W);
    EXPECT_EQ(keys.key(eng::Action::MoveBack, 1), eng::Key::Down) << "the slot the file left out stays";
    EXPECT_EQ(keys.key(eng::Action::MoveForward, 0), eng::Key::S);
    EXPECT_EQ(keys.key(eng::Action::Fire, 1), eng::Key::Space);
    // Climb's main key is taken away and nothing is put in its place, unlike MoveForward, which
    // received S in exchange for W.
    EXPECT_EQ(keys.key(eng::Action::Climb, 0), eng::Key::None) << "Space went to Fire";
}

TEST_F(DesktopSettingsTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    // A width of 800 marks this file, so the last check can tell that both failed saves left it
    // untouched.
    DesktopSettings old;
    old.windowWidth = 800;
    ASSERT_EQ(game::saveDesktopSettings(path, old), std::nullopt);

    // The parent directory does not exist, and saving must report that and not create it.
    const std::string nowhere = (dir / "missing" / "settings.json").string();
    const std::optional<std::string> unwritable = game::saveDesktopSettings(nowhere, DesktopSettings{});
    ASSERT_TRUE(unwritable);
    EXPECT_NE(unwritable->find(nowhere), std::string::npos) << *unwritable;
    EXPECT_FALSE(fs::exists(nowhere));

    // A directory in the file's place cannot be replaced by the rename.
    const std::string blocked = (dir / "blocked.json").string();
    // The inner directory keeps the target from being empty, so it cannot be cleared away by a
    // plain remove either.
    fs::create_directories(fs::path(blocked) / "inside");
    const std::optional<std::string> refused = game::saveDesktopSettings(blocked, DesktopSettings{});
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find(blocked), std::string::npos) << *refused;
    EXPECT_FALSE(fs::exists(blocked + ".tmp")) << "no temporary file is left behind";

    EXPECT_EQ(game::loadDesktopSettings(path).settings, old);
}

TEST(DesktopSettingsQuality, ASoftwareRendererStartsAtLow) {
    // The renderer text decides: llvmpipe, softpipe and SwiftShader mean drawing on the CPU and
    // give Low, and a text with none of these names gives High. The AMD line is there because it
    // also contains "LLVM" and "Mesa", so matching on either of those words would wrongly put a
    // real graphics card at Low.
    const struct {
        const char* renderer;
        game::GraphicsQuality quality;
    } cases[] = {
        {"OpenGL 3.3 (Core Profile) Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)",
         game::GraphicsQuality::Low},
        {"OpenGL 3.3 Mesa 22.3.6, softpipe", game::GraphicsQuality::Low},
        {"OpenGL ES 3.0 SwiftShader Device (Subzero)", game::GraphicsQuality::Low},
        {"OpenGL 4.6 (Core Profile) Mesa 22.3.6, AMD Radeon RX 6600 (navi23, LLVM 15.0.6)",
         game::GraphicsQuality::High},
        {"", game::GraphicsQuality::High},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::qualityForRenderer(c.renderer), c.quality) << c.renderer;
    }
}

} // namespace
