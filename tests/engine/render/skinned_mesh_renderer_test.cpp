/*
 * Bends a two-bone bar and checks that the picture, the positions worked out on the CPU, the
 * culling bounds and the shadow all show the new pose. Each test hangs one mesh on a hip and an
 * elbow, turns the elbow and draws a frame. Pixels are probed at fixed places or through the
 * camera's projection, and the topmost vertex stands for the end of the arm.
 */
#include "render_test_support.h"

#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/quality_settings.h"
#include "engine/render/skinned_mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace eng::test {
namespace {

bool isRed(glm::u8vec4 p) {
    return p.r > 110 && p.g < 70 && p.b < 70;
}

// A bar two metres tall: its lower half follows bone 0 (at the foot), its upper half bone 1 (at the
// middle), so bending bone 1 folds the upper half over.
std::shared_ptr<Mesh> twoBoneBar() {
    auto bar = Mesh::create();
    const auto lower = makeBox({0.3f, 1.0f, 0.3f});
    bar->append(*lower, glm::translate(glm::mat4(1.0f), {0.0f, 0.5f, 0.0f}));
    bar->append(*lower, glm::translate(glm::mat4(1.0f), {0.0f, 1.5f, 0.0f}));
    for (std::size_t i = 0; i < bar->positions.size(); ++i) {
        // The first box's vertices come first, so an index below one box's count means the lower
        // half. The boxes share no vertices at the joint and each vertex has one bone at full
        // weight, so both halves stay rigid.
        bar->boneIndices.emplace_back(i < lower->positions.size() ? 0 : 1, 0, 0, 0);
        bar->boneWeights.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
    }
    bar->markChanged();
    return bar;
}

// A vertex on the bar's top face.
std::size_t topVertex(const Mesh& mesh) {
    std::size_t top = 0;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        top = mesh.positions[i].y > mesh.positions[top].y ? i : top;
    }
    return top;
}

struct Rig {
    SkinnedMeshRenderer* renderer;
    Transform* elbow;
};

Rig skinnedBar(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
               const glm::vec3& foot) {
    GameObject* root = GameObject::create("Bar");
    root->transform().setPosition(foot);
    GameObject* hip = GameObject::create("Hip", &root->transform());
    GameObject* elbow = GameObject::create("Elbow", &hip->transform());
    elbow->transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    auto* r = root->addComponent<SkinnedMeshRenderer>(mesh, material);
    // The order must match the mesh's bone indices: hip 0, elbow 1. The elbow already stands 1
    // metre up, where the second box begins.
    r->setBones({&hip->transform(), &elbow->transform()});
    return {r, &elbow->transform()};
}

using SkinnedMeshRender = OffscreenRenderTest;

TEST_F(SkinnedMeshRender, BentBoneMovesTheVerticesItWeightsAndNoOthers) {
    auto mesh = twoBoneBar();
    auto red = Material::create(ShaderKind::Unlit, {0.9f, 0.05f, 0.05f, 1});
    const Rig bent = skinnedBar(mesh, red, {0.0f, -1.0f, 4.0f});
    const Rig straight = skinnedBar(mesh, red, {-1.4f, -1.0f, 4.0f}); // same mesh: one instanced draw

    // The elbow is at height -1 + 1 = 0, level with the camera, so it falls on the middle row, 90.
    // The side probes lie on that row, 23 pixels either side of the middle column.
    const glm::ivec2 top(160, 67), side(183, 90), otherSide(137, 90), base(160, 113);
    FrameImage image = frame();
    ASSERT_TRUE(isRed(image.pixel(top.x, top.y)));
    ASSERT_TRUE(isRed(image.pixel(base.x, base.y)));
    ASSERT_FALSE(isRed(image.pixel(side.x, side.y)) || isRed(image.pixel(otherSide.x, otherSide.y)));

    bent.elbow->setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    image = frame();
    EXPECT_FALSE(isRed(image.pixel(top.x, top.y)));
    EXPECT_TRUE(isRed(image.pixel(base.x, base.y)));
    // Exactly one side may be red, whichever way the arm folds.
    EXPECT_NE(isRed(image.pixel(side.x, side.y)), isRed(image.pixel(otherSide.x, otherSide.y)));
    // The other bar shares the mesh and the draw, but keeps its own pose.
    const glm::vec3 straightTop = m_camera->worldToScreenPoint({-1.4f, 0.6f, 4.0f});
    const float s = static_cast<float>(image.width) / static_cast<float>(Camera::screenSize().x);
    // Height 0.6 is 1.6 metres above the foot, on the half bone 1 drives, so a pose shared between
    // the bars would miss it. Image rows count from the top, screen points from the bottom.
    EXPECT_TRUE(isRed(image.pixel(static_cast<int>(straightTop.x * s),
                                  image.height - 1 - static_cast<int>(straightTop.y * s))));

    // The CPU answer agrees: the top vertices turned about the elbow, the bottom ones stayed.
    const std::size_t tip = topVertex(*mesh);
    const glm::vec3 moved = bent.renderer->skinnedPosition(tip);
    const glm::vec3 rest = straight.renderer->skinnedPosition(tip) + glm::vec3(1.4f, 0.0f, 0.0f);
    // A quarter turn moves the tip by its distance from the axis times the root of 2: about 1.01 *
    // 1.41 = 1.43.
    EXPECT_GT(glm::length(moved - rest), 0.9f);
    EXPECT_NEAR(glm::length(moved - bent.elbow->position()), glm::length(rest - bent.elbow->position()),
                1e-4f);
    EXPECT_NEAR(glm::length(bent.renderer->skinnedPosition(0) - straight.renderer->skinnedPosition(0)), 1.4f,
                1e-4f);
    // Culling bounds hold the bent pose.
    const Bounds b = bent.renderer->worldBounds();
    // Bounds kept from the rest pose would end 0.15 metres to each side, while the arm now reaches
    // 1 metre out.
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        const glm::vec3 p = bent.renderer->skinnedPosition(i);
        EXPECT_TRUE(glm::all(glm::lessThanEqual(b.min, p)) && glm::all(glm::lessThanEqual(p, b.max)));
    }
}

TEST_F(SkinnedMeshRender, ShadowFollowsTheBentBone) {
    GameObject* ground = GameObject::create("Ground");
    ground->addComponent<MeshRenderer>(makePlane(20, 20), Material::create(ShaderKind::Lit, glm::vec4(0.8f)));
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({90.0f, 0.0f, 0.0f}); // straight down
    sun->addComponent<Light>(glm::vec3(1.0f), 1.0f);
    m_cameraObject->transform().setPosition({0.0f, 6.0f, -6.0f});
    m_cameraObject->transform().lookAt(glm::vec3(0.0f));
    QualitySettings::setLevel(2);
    const auto mesh = twoBoneBar();
    const Rig rig =
        skinnedBar(mesh, Material::create(ShaderKind::Lit, {0.2f, 0.2f, 0.9f, 1}), {0.0f, 0.5f, 0.0f});
    // Folded flat to one side, the upper half hangs over ground that nothing else shades.
    rig.elbow->setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    const FrameImage image = frame();
    const float s = static_cast<float>(image.width) / static_cast<float>(Camera::screenSize().x);
    auto groundAt = [&](float x) {
        const glm::vec3 p = m_camera->worldToScreenPoint({x, 0.0f, 0.0f});
        return image.pixel(static_cast<int>(p.x * s), image.height - 1 - static_cast<int>(p.y * s)).g;
    };
    const float armEnd = rig.renderer->skinnedPosition(topVertex(*mesh)).x;
    // The tip is about 1 metre out, so this is about 0.6: under the arm, yet clear of the upright
    // half's shadow, which ends near 0.15. The sign follows the fold, and -under is the lit mirror
    // spot.
    const float under = armEnd * 0.6f;
    EXPECT_TRUE(m_render->stats().shadows);
    EXPECT_LT(groundAt(under), groundAt(-under) * 0.7);
    // The level outlives the test and TearDown resets only RenderSettings. The checks above are
    // EXPECTs, which do not return early, so a failed one still gets here.
    QualitySettings::setLevel(QualitySettings::kDefaultLevel);
}

} // namespace
} // namespace eng::test
