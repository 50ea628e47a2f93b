// The heat distortion on the GPU: it pushes the pixels behind an emitter and leaves the rest as drawn.
#include "combat/distortion.h"
#include "combat/distortion_effect.h"

#include "engine/core/transform.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/render_test_support.h"

namespace {

// Black and white vertical stripes, 4 texels each: any sideways push shows.
std::shared_ptr<eng::TextureData> stripes() {
    // The bands come from whole-number division: texels 0 to 3 give 0 (black), 4 to 7 give 1
    // (white), 8 to 11 give 2 (black again), so 64 texels hold 16 bands. Every row is the same, so
    // a purely vertical push would not show in the picture.
    auto t = std::make_shared<eng::TextureData>();
    t->width = 64;
    t->height = 4;
    t->smooth = false;
    for (int y = 0; y < t->height; ++y) {
        for (int x = 0; x < t->width; ++x) {
            const std::uint8_t v = (x / 4) % 2 ? 255 : 0;
            t->rgba.insert(t->rgba.end(), {v, v, v, 255});
        }
    }
    t->revision = 1;
    return t;
}

// Builds a striped wall with the distortion volume in front of it, switched off. Each test takes a
// plain frame first, then switches the volume on and adds the emitter, and compares the pictures
// pixel by pixel.
class DistortionRender : public eng::test::OffscreenRenderTest {
protected:
    void SetUp() override {
        OffscreenRenderTest::SetUp();
        // The base set-up can mark the test as skipped, and a skip does not leave this method by
        // itself. Without the early return the scene would still be built.
        if (IsSkipped()) {
            return;
        }
        // A wall of stripes filling the view, facing the camera.
        eng::GameObject* wall = eng::GameObject::create("Wall");
        wall->transform().setPosition({0.0f, 0.0f, 10.0f});
        wall->transform().setEulerAngles({-90.0f, 0.0f, 0.0f});
        auto material = eng::Material::create(eng::ShaderKind::Unlit);
        material->setMainTexture(stripes());
        material->setMainTextureScale({4.0f, 1.0f}); // stripes about 10 pixels wide
        wall->addComponent<eng::MeshRenderer>(eng::makePlane(40.0f, 40.0f, 1), material);

        auto distortion = std::make_shared<game::Distortion>();
        distortion->enabled = true;
        distortion->DownScaleFactor = 1;
        // The renderer below is given this same object, so a test can change a setting such as
        // DebugView after the set-up and the pass sees it.
        m_settings = distortion;
        m_volume = eng::GameObject::create("PostProcess");
        m_volume->addComponent<eng::PostProcessVolume>(
            std::make_shared<game::DistortionRenderer>(distortion));
        // The volume starts inactive so that the first frame of each test is the undistorted
        // reference.
        m_volume->setActive(false);
    }

    // A 2 m hot patch in the middle of the view, 5 m away (about a third of the frame's height).
    void addEmitter() {
        // The patch stands between the camera and the wall, which is at 10 m, so the stripes are
        // what lies behind it.
        eng::GameObject* haze = eng::GameObject::create("Haze");
        haze->transform().setPosition({0.0f, 0.0f, 5.0f});
        haze->transform().setEulerAngles({-90.0f, 0.0f, 0.0f});
        auto material = eng::Material::create(eng::ShaderKind::Unlit, {1.0f, 0.0f, 1.0f, 1.0f});
        material->setFloat("_Strength", 0.05f);
        haze->addComponent<eng::MeshRenderer>(eng::makePlane(2.0f, 2.0f, 1), material);
        haze->addComponent<game::DistortionEffect>();
    }

    // Counts over a half-open rectangle: x1 and y1 are left out, so passing the width and height
    // covers the whole picture. Pixels must match exactly, with no tolerance, and both images must
    // be at least as large as the rectangle.
    static int differingPixels(const eng::FrameImage& a, const eng::FrameImage& b, int x0, int y0, int x1,
                               int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
            }
        }
        return count;
    }

    eng::GameObject* m_volume = nullptr;
    std::shared_ptr<game::Distortion> m_settings;
};

TEST_F(DistortionRender, PushesPixelsBehindTheEmitterOnlyAndNothingWithoutOne) {
    const eng::FrameImage plain = frame();
    const int w = plain.width, h = plain.height;
    // Counts colour changes along the middle row. In a blank picture a sideways push would be
    // invisible and the checks for unmoved pixels would pass without proving anything.
    int edges = 0;
    for (int x = 1; x < w; ++x) {
        edges += plain.pixel(x, h / 2) != plain.pixel(x - 1, h / 2) ? 1 : 0;
    }
    ASSERT_GT(edges, 12) << "stripes are visible";

    m_volume->setActive(true);
    const eng::FrameImage empty = frame();
    EXPECT_EQ(differingPixels(plain, empty, 0, 0, w, h), 0) << "the pass over a zero texture changes nothing";

    addEmitter();
    const eng::FrameImage hazy = frame();
    // The emitter covers roughly the middle third; its faded edge is left out of both counts.
    const int inside = differingPixels(plain, hazy, w / 2 - 18, h / 2 - 18, w / 2 + 18, h / 2 + 18);
    EXPECT_GT(inside, 36 * 36 / 5) << "pixels behind the emitter move";
    EXPECT_EQ(differingPixels(plain, hazy, 0, 0, w / 4, h), 0) << "left of it nothing moves";
    EXPECT_EQ(differingPixels(plain, hazy, 3 * w / 4, 0, w, h), 0) << "right of it nothing moves";
    EXPECT_EQ(differingPixels(plain, hazy, 0, 0, w, h / 5), 0) << "above it nothing moves";

    // The emitter is still in the scene here, so this also shows that its mesh is not drawn in the
    // ordinary way.
    m_volume->setActive(false);
    EXPECT_EQ(differingPixels(plain, frame(), 0, 0, w, h), 0)
        << "the volume switched off takes the effect away";
}

TEST_F(DistortionRender, DebugViewPaintsTheEmittersPushOverTheUnchangedPicture) {
    const eng::FrameImage plain = frame();
    const int w = plain.width, h = plain.height;
    m_settings->DebugView = true;
    m_volume->setActive(true);
    addEmitter();
    const eng::FrameImage debug = frame();
    const glm::u8vec4 middle = debug.pixel(w / 2, h / 2);
    // A stripe pixel would be 0 or 255, and both lie outside the allowed ranges: 124 to 132 for
    // blue, 48 to 208 for red and green. The wider range leaves room for the push itself to tint
    // those two channels.
    EXPECT_NEAR(middle.b, 128, 4) << "the emitter is painted grey, not striped, where it stands";
    EXPECT_NEAR(middle.r, 128, 80);
    EXPECT_NEAR(middle.g, 128, 80);
    EXPECT_EQ(differingPixels(plain, debug, 0, 0, w / 4, h), 0) << "the rest is the picture as drawn";
}

} // namespace
