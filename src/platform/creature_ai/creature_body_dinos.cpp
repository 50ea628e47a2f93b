// The dinosaurs' and the flying reptile's plans: proportions first, then what names the species.
#include "platform/creature_ai/creature_body_design.h"

#include <cmath>

namespace eng::body {

namespace {

Plan theropod() {
    Plan p;
    p.biped = true;
    p.hipY = 1.0f;
    p.chestY = 1.02f;
    p.length = 0.85f;
    p.hipR = 0.3f;
    p.bellyR = 0.36f;
    p.chestR = 0.32f;
    p.width = 0.75f;
    p.neckLength = 0.42f;
    p.neckRise = 35.0f;
    p.neckR = 0.16f;
    p.headLength = 0.6f;
    p.headR = 0.19f;
    p.snoutR = 0.1f;
    p.headDrop = 12.0f;
    p.tailLength = 1.7f;
    p.tailR = 0.22f;
    p.tailBones = 5;
    p.tailDroop = 12.0f;
    p.hindR = 0.09f;
    p.footLength = 0.28f;
    p.hipSpread = 0.2f;
    p.kneeBend = 0.3f;
    p.armLength = 0.42f;
    p.armR = 0.06f;
    p.eyeR = 0.04f;
    p.claws = true;
    p.teeth = true;
    return p;
}

} // namespace

void planTRex(Builder& b) {
    Plan p = theropod();
    p.headLength = 0.95f; // the huge head...
    p.headR = 0.3f;
    p.snoutR = 0.17f;
    p.neckR = 0.22f;
    p.neckLength = 0.34f;
    p.bellyR = 0.42f;
    p.chestR = 0.38f;
    p.hindR = 0.12f;
    p.armLength = 0.26f; // ...and the tiny arms
    p.armR = 0.055f;
    p.tailR = 0.28f;
    b.walker(p);
    // Brow ridges over the eyes.
    b.mirrored([&](float s) {
        b.blob(b.head, b.at(b.head) + b.headUp * 0.27f + b.headDir * 0.2f + glm::vec3(s * 0.16f, 0, 0),
               glm::vec3(0.07f, 0.05f, 0.11f), {}, 0.04f);
    });
}

void planRaptor(Builder& b) {
    Plan p = theropod();
    p.hipY = 0.95f;
    p.length = 0.7f;
    p.bellyR = 0.26f;
    p.hipR = 0.22f;
    p.chestR = 0.22f;
    p.neckR = 0.1f;
    p.neckLength = 0.45f;
    p.neckRise = 45.0f;
    p.headLength = 0.45f;
    p.headR = 0.12f;
    p.snoutR = 0.06f;
    p.hindR = 0.07f;
    p.tailLength = 1.6f;
    p.tailR = 0.14f;
    p.tailDroop = 4.0f;
    p.armLength = 0.5f;
    p.armR = 0.05f;
    b.walker(p);
    // The sickle claw held up off each foot.
    b.mirrored([&](float s) {
        const int foot = b.hindFoot[s > 0 ? 1 : 0];
        const glm::vec3 a = b.at(foot) + glm::vec3(-s * 0.05f, 0.0f, 0.08f);
        b.cone(foot, a, a + glm::vec3(0, 0.09f, 0.12f), 0.035f, 0.012f, 0.02f, kClaw);
    });
    // A crest of feathers along the neck and a fan at the tail's end, in a darker hide.
    b.cone(b.neck1, b.at(b.neck1) + glm::vec3(0, 0.08f, 0), b.at(b.head) + glm::vec3(0, 0.07f, -0.05f), 0.06f,
           0.045f, 0.04f, kDarkHide);
    b.blob(b.tail.back(), b.tailTip, glm::vec3(0.1f, 0.05f, 0.22f), {}, 0.06f, kDarkHide);
}

void planAllosaurus(Builder& b) {
    Plan p = theropod();
    p.headLength = 0.72f;
    p.headR = 0.22f;
    b.walker(p);
    // A pair of horn bosses in front of the eyes.
    b.mirrored([&](float s) {
        const glm::vec3 a = b.at(b.head) + b.headUp * 0.2f + b.headDir * 0.22f + glm::vec3(s * 0.11f, 0, 0);
        b.cone(b.head, a, a + b.headUp * 0.1f, 0.06f, 0.025f, 0.03f, kHorn);
    });
}

void planSpinosaurus(Builder& b) {
    Plan p = theropod();
    p.headLength = 0.9f; // a long crocodile snout
    p.headR = 0.17f;
    p.snoutR = 0.08f;
    p.headDrop = 8.0f;
    p.neckLength = 0.5f;
    p.bellyR = 0.34f;
    p.tailR = 0.2f;
    p.armLength = 0.5f;
    p.armR = 0.07f;
    b.walker(p);
    // The sail: a tall, thin fan of skin over the back, from the hips to the shoulders.
    const glm::vec3 mid = (b.at(b.hips) + b.at(b.chest)) * 0.5f;
    b.blob(b.spine, mid + glm::vec3(0, 0.55f, 0), glm::vec3(0.05f, 0.6f, 0.75f), {}, 0.08f, kDarkHide);
    b.blob(b.hips, b.at(b.hips) + glm::vec3(0, 0.38f, -0.1f), glm::vec3(0.05f, 0.35f, 0.35f), {}, 0.06f,
           kDarkHide);
    b.blob(b.chest, b.at(b.chest) + glm::vec3(0, 0.4f, 0.05f), glm::vec3(0.05f, 0.38f, 0.35f), {}, 0.06f,
           kDarkHide);
}

void planTriceratops(Builder& b) {
    Plan p;
    p.hipY = 0.9f;
    p.chestY = 0.78f;
    p.length = 1.4f;
    p.hipR = 0.42f;
    p.bellyR = 0.5f;
    p.chestR = 0.44f;
    p.width = 0.95f;
    p.neckLength = 0.28f;
    p.neckRise = -10.0f;
    p.neckR = 0.24f;
    p.headLength = 0.7f;
    p.headR = 0.26f;
    p.snoutR = 0.1f;
    p.headDrop = 25.0f;
    p.tailLength = 0.9f;
    p.tailR = 0.2f;
    p.tailBones = 3;
    p.tailDroop = 25.0f;
    p.hindR = 0.13f;
    p.frontR = 0.12f;
    p.footLength = 0.1f;
    p.hipSpread = 0.3f;
    p.shoulderSpread = 0.3f;
    p.kneeBend = 0.1f;
    p.claws = true;
    b.walker(p);
    const glm::vec3 h = b.at(b.head);
    // The frill: a broad shield swept up and back behind the head, rimmed in a paler hide.
    b.blob(b.head, h + b.headUp * 0.32f - b.headDir * 0.12f, glm::vec3(0.52f, 0.44f, 0.06f), {-55.0f, 0, 0},
           0.08f);
    b.blob(b.head, h + b.headUp * 0.38f - b.headDir * 0.17f, glm::vec3(0.56f, 0.47f, 0.045f), {-55.0f, 0, 0},
           0.02f, kPale);
    // Three horns: two long ones over the eyes, a short one on the nose.
    b.mirrored([&](float s) {
        const glm::vec3 a = h + b.headUp * 0.24f + b.headDir * 0.12f + glm::vec3(s * 0.14f, 0, 0);
        b.cone(b.head, a, a + glm::vec3(s * 0.05f, 0.28f, 0.5f), 0.07f, 0.02f, 0.04f, kIvory);
    });
    const glm::vec3 nose = b.snout - b.headDir * 0.12f + b.headUp * 0.06f;
    b.cone(b.head, nose, nose + glm::vec3(0, 0.2f, 0.08f), 0.06f, 0.02f, 0.04f, kIvory);
    // The beak.
    b.cone(b.head, b.snout - b.headDir * 0.06f, b.snout + b.headDir * 0.05f - b.headUp * 0.06f, 0.07f, 0.03f,
           0.03f, kHorn);
}

void planStegosaurus(Builder& b) {
    Plan p;
    p.hipY = 1.05f; // hips high, shoulders low: the back arches
    p.chestY = 0.7f;
    p.length = 1.3f;
    p.hipR = 0.4f;
    p.bellyR = 0.45f;
    p.chestR = 0.34f;
    p.width = 0.8f;
    p.neckLength = 0.4f;
    p.neckRise = -25.0f;
    p.neckR = 0.14f;
    p.headLength = 0.38f;
    p.headR = 0.11f;
    p.snoutR = 0.06f;
    p.headDrop = 20.0f;
    p.tailLength = 1.3f;
    p.tailR = 0.2f;
    p.tailBones = 4;
    p.tailDroop = 20.0f;
    p.hindR = 0.13f;
    p.frontR = 0.1f;
    p.hipSpread = 0.26f;
    p.shoulderSpread = 0.24f;
    p.kneeBend = 0.08f;
    p.claws = true;
    b.walker(p);
    // Two alternating rows of plates along the back, tallest over the hips.
    const glm::vec3 neck = b.at(b.neck2), hips = b.at(b.hips), tailMid = b.at(b.tail[1]);
    for (int i = 0; i < 7; ++i) {
        const float t = static_cast<float>(i) / 6.0f;
        const glm::vec3 along =
            t < 0.6f ? glm::mix(neck, hips, t / 0.6f) : glm::mix(hips, tailMid, (t - 0.6f) / 0.4f);
        const float tall = 0.18f + 0.22f * std::sin(3.14159f * std::min(t * 1.05f, 1.0f));
        const float side = (i % 2 == 0 ? -1.0f : 1.0f) * 0.05f;
        const int bone = t < 0.3f ? b.chest : (t < 0.75f ? b.hips : b.tail[0]);
        // Diamond-ish: a thin ellipsoid stood on its point, leaning back.
        b.blob(bone, along + glm::vec3(side, 0.32f + tall * 0.75f, 0), glm::vec3(0.035f, tall, tall * 0.62f),
               {-12.0f, 0, side * 50.0f}, 0.04f, kDarkHide);
    }
    // The thagomizer: four spikes at the tail's end.
    const int last = b.tail.back();
    b.mirrored([&](float s) {
        for (float k : {0.0f, 0.18f}) {
            const glm::vec3 a = b.at(last) + glm::vec3(0, 0.03f, -k);
            b.cone(last, a, a + glm::vec3(s * 0.32f, 0.14f, -0.08f), 0.045f, 0.012f, 0.02f, kIvory);
        }
    });
}

void planPterosaur(Builder& b) {
    Plan p;
    p.biped = true;
    p.hipY = 0.5f;
    p.chestY = 0.6f;
    p.length = 0.45f;
    p.hipR = 0.13f;
    p.bellyR = 0.16f;
    p.chestR = 0.17f;
    p.width = 0.9f;
    p.neckLength = 0.4f;
    p.neckRise = 40.0f;
    p.neckR = 0.07f;
    p.headLength = 0.7f;
    p.headR = 0.09f;
    p.snoutR = 0.03f;
    p.headDrop = 8.0f;
    p.tailLength = 0.2f;
    p.tailR = 0.05f;
    p.tailBones = 2;
    p.tailDroop = 10.0f;
    p.hindR = 0.05f;
    p.footLength = 0.12f;
    p.hipSpread = 0.09f;
    p.kneeBend = 0.2f;
    p.armLength = 0.0f;
    p.eyeR = 0.03f;
    p.claws = true;
    Plan noArms = p;
    b.walker(noArms);
    // A crest swept back from the skull.
    b.blob(b.head, b.at(b.head) + glm::vec3(0, 0.12f, -0.16f), glm::vec3(0.03f, 0.1f, 0.2f), {-20.0f, 0, 0},
           0.03f, kDarkHide);
    // The wings: an arm and a long finger on each side, a membrane of skin from the finger to the flank.
    b.mirrored([&](float s) {
        const glm::vec3 shoulder = b.at(b.chest) + glm::vec3(s * 0.14f, 0.05f, 0.02f);
        const glm::vec3 wrist = shoulder + glm::vec3(s * 0.6f, 0.05f, 0.05f);
        const glm::vec3 tip = wrist + glm::vec3(s * 1.0f, -0.05f, -0.25f);
        const int upper = b.bone("WingArm", b.chest, shoulder, BoneRole::WingUpper, 0.05f, s);
        const int lower = b.bone("WingFinger", upper, wrist, BoneRole::WingLower, 0.04f, s);
        b.cone(upper, shoulder, wrist, 0.055f, 0.04f, 0.03f);
        b.cone(lower, wrist, tip, 0.04f, 0.015f, 0.02f);
        // The membrane, thin but thicker than the grid so it stays closed.
        b.blob(upper, (shoulder + wrist) * 0.5f + glm::vec3(0, -0.01f, -0.2f), glm::vec3(0.32f, 0.04f, 0.24f),
               {}, 0.05f, kDarkHide);
        b.blob(lower, (wrist + tip) * 0.5f + glm::vec3(0, -0.02f, -0.18f), glm::vec3(0.52f, 0.035f, 0.2f),
               {0, s * 12.0f, 0}, 0.04f, kDarkHide);
        b.cone(lower, wrist, wrist + glm::vec3(s * 0.02f, -0.05f, 0.09f), 0.025f, 0.01f, 0.01f, kClaw);
    });
}

} // namespace eng::body
