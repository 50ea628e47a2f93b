// The typewriters: what the label shows, step by step, as the text types itself out.
#include "game/type_writer.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_text.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Tune {
    float delay = 0.0f;
    std::string leadingChar;
    bool beforeDelay = false;
};

class TypeWriter : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    // Runs frames until `seconds` have passed, collecting every text the label showed, in order.
    std::vector<std::string> shownOver(const eng::Text& label, double seconds) {
        std::vector<std::string> seen{label.text()};
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            engine.runFrame();
            if (label.text() != seen.back()) {
                seen.push_back(label.text());
            }
        }
        return seen;
    }

    // A label holding `text` on an inactive object with a typeWriterScript; activate to start it.
    eng::GameObject* typed(const std::string& text, Tune tune = {}) {
        eng::GameObject* go = eng::GameObject::create("Label");
        go->setActive(false);
        go->addComponent<eng::Text>(text);
        auto* writer = go->addComponent<game::typeWriterScript>();
        writer->delayBeforeStart = tune.delay;
        writer->timeBtwChars = 0.1f;
        writer->leadingChar = tune.leadingChar;
        writer->leadingCharBeforeDelay = tune.beforeDelay;
        return go;
    }
};

TEST_F(TypeWriter, UnderscoreCursorShowsDuringTheDelayAndGoesAfterTheLastLetter) {
    eng::GameObject* go = typed("ab", {.delay = 1.0f, .leadingChar = "_", .beforeDelay = true});
    const auto& label = *go->getComponent<eng::Text>();
    go->setActive(true);
    engine.runFrame();
    EXPECT_EQ(label.text(), "_");
    engine.runFrames(50); // still inside the delay
    EXPECT_EQ(label.text(), "_");
    EXPECT_EQ(shownOver(label, 1.5), (std::vector<std::string>{"_", "a_", "ab_", "ab"}));
    EXPECT_EQ(go->getComponent<game::typeWriterScript>()->writer, "ab");
}

TEST_F(TypeWriter, EmptyCursorGrowsByOneCharacterPerStepWithoutSplittingOne) {
    eng::GameObject* go = typed("h\xC3\xA9!"); // "hé!": the é is two bytes
    const auto& label = *go->getComponent<eng::Text>();
    go->setActive(true);
    engine.runFrame(); // start: the label is emptied
    EXPECT_EQ(shownOver(label, 1.0), (std::vector<std::string>{"", "h", "h\xC3\xA9", "h\xC3\xA9!"}));
}

TEST_F(TypeWriter, SimpleTypewriterTypesItsStoryTwentyCharactersASecond) {
    eng::GameObject* go = eng::GameObject::create("Story");
    go->setActive(false);
    go->addComponent<eng::Text>("placeholder");
    go->addComponent<game::UITextTypeWriter>()->story = "abcd";
    go->setActive(true);
    const auto& label = *go->getComponent<eng::Text>();
    EXPECT_EQ(label.text(), "a");                       // emptied at creation, the first letter at once
    EXPECT_EQ(shownOver(label, 0.1).back().size(), 2u); // the next letter only after 0.05 s
    EXPECT_EQ(shownOver(label, 0.5), (std::vector<std::string>{"ab", "abc", "abcd"}));
}

} // namespace
