// A kept scene search: it answers as findObjectOfType would, and looks again only when that answer can
// have changed.
#include "engine/core/game_object.h"
#include "engine/core/scene_search.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

namespace {

using eng::GameObject;

struct Sought : eng::Component {};

class SceneSearch : public ::testing::Test, protected test_support::BareEngine<> {
protected:
    eng::Ref<Sought> handle;
    eng::SceneSearchMemo memo;
};

TEST_F(SceneSearch, FindsWhatAppearsLaterAndKeepsIt) {
    GameObject::create("bystander");
    EXPECT_EQ(eng::findWhileMissing(handle, memo), nullptr);
    EXPECT_FALSE(memo.due()) << "nothing was made since the empty search";

    GameObject* holder = GameObject::create("holder");
    holder->setActive(false); // inactive objects count, as findObjectOfType(true) counts them
    Sought* made = holder->addComponent<Sought>();
    EXPECT_TRUE(memo.due());
    EXPECT_EQ(eng::findWhileMissing(handle, memo), made);
    GameObject::create("later");
    EXPECT_EQ(eng::findWhileMissing(handle, memo), made) << "a held answer is kept";
}

TEST_F(SceneSearch, LooksAgainWhenWhatItFoundIsGone) {
    Sought* first = GameObject::create("first")->addComponent<Sought>();
    Sought* second = GameObject::create("second")->addComponent<Sought>();
    ASSERT_EQ(eng::findWhileMissing(handle, memo), first);

    // Nothing new was made, yet the second one, made before the last search, is the answer now.
    eng::destroyImmediate(&first->gameObject());
    EXPECT_EQ(eng::findWhileMissing(handle, memo), second);
    eng::destroyImmediate(&second->gameObject());
    EXPECT_EQ(eng::findWhileMissing(handle, memo), nullptr);
    EXPECT_FALSE(memo.due());
}

TEST_F(SceneSearch, AnAssignedHandleIsUsedWithoutASearch) {
    GameObject::create("earlier")->addComponent<Sought>(); // a search would answer with this one...
    Sought* assigned = GameObject::create("assigned")->addComponent<Sought>();
    handle = assigned;
    EXPECT_EQ(eng::findWhileMissing(handle, memo), assigned);
    EXPECT_TRUE(memo.due()) << "...and none ran";
}

} // namespace
