// The maps' land: what the recipes promise of the water that the player sees.
#include "content/mission/world/landform.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace {

// A lake is open water, not a film over the ground: away from its shore, its island's shelf and the
// island's sand bar, nearly all of it is deeper than half a metre (the water draws its shallows as foam).
TEST(Landform, LakesAreDeepAwayFromTheirShoresAndIslands) {
    for (const game::Landform& form : game::landforms()) {
        const game::LandGrid land = game::makeLandGrid(form, game::Biome::Forest);
        for (const game::Landform::Lake& lake : form.lakes) {
            int open = 0, deep = 0;
            for (float x = -lake.radius; x <= lake.radius; x += 2.0f) {
                for (float z = -lake.radius; z <= lake.radius; z += 2.0f) {
                    const glm::vec2 p = lake.centre + glm::vec2(x, z);
                    if (glm::length(p - lake.centre) > 0.7f * lake.radius) {
                        continue;
                    }
                    if (form.island) {
                        const game::Landform::Island& is = *form.island;
                        const glm::vec2 bar = is.barToward - is.centre;
                        const float along =
                            glm::clamp(glm::dot(p - is.centre, bar) / glm::dot(bar, bar), 0.0f, 1.0f);
                        if (glm::length(p - is.centre) < is.radius * 1.3f + 8.0f ||
                            glm::length(p - (is.centre + along * bar)) < 8.0f) {
                            continue;
                        }
                    }
                    ++open;
                    deep += form.waterLevel - land.heights.heightAt(p.x, p.y) > 0.5f ? 1 : 0;
                }
            }
            if (open < 10) {
                continue; // an island that fills its lake
            }
            EXPECT_GT(deep, open * 9 / 10)
                << form.name << ": lake at (" << lake.centre.x << ", " << lake.centre.y << "): " << deep
                << " of " << open << " open-water samples are deeper than half a metre";
        }
    }
}

} // namespace
