#include "app/data_dir.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The shipped navmeshes are looked for as the game data is: the variable alone when it is set, then
// the data folder's own (an installed game), then the bake of the build tree this program is in.
TEST(ShippedNavMeshDir, TheVariableThenTheDataFolderThenTheBuildTreesBake) {
    test_support::ScratchDir data{"zk_navdata"};
    unsetenv("ZEMBRAK_NAVMESHES");
    std::error_code ec;
    const bool baked = fs::is_directory(ZK_BUILD_NAVMESH_DIR, ec);
    EXPECT_EQ(game::shippedNavMeshDir(data.path()), baked ? ZK_BUILD_NAVMESH_DIR : "")
        << "a data folder without navmeshes/ inside the build tree";

    fs::create_directory(data.file("navmeshes"));
    EXPECT_EQ(game::shippedNavMeshDir(data.path()), data.file("navmeshes"));

    setenv("ZEMBRAK_NAVMESHES", "/nowhere/navmeshes", 1);
    EXPECT_EQ(game::shippedNavMeshDir(data.path()), "/nowhere/navmeshes") << "a wrong folder is not bypassed";
    unsetenv("ZEMBRAK_NAVMESHES");
}

} // namespace
