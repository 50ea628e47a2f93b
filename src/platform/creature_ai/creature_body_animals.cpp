// The animals' and the giant ape's plans: proportions first, then what names the species.
#include "platform/creature_ai/creature_body_design.h"

namespace eng::body {

namespace {

// The base that the deer, zebra, boar and rabbit copy and then overwrite, and that prowler()
// starts from too, so a number changed here moves each of those bodies that doesn't set its own.
// Fields not assigned here keep Plan's defaults.
Plan grazer() {
    Plan p;
    p.hipY = 0.95f;
    p.chestY = 0.98f;
    p.length = 0.95f;
    p.hipR = 0.25f;
    p.bellyR = 0.3f;
    p.chestR = 0.28f;
    p.width = 0.8f;
    p.neckLength = 0.55f;
    p.neckRise = 55.0f;
    p.neckR = 0.11f;
    p.headLength = 0.42f;
    p.headR = 0.11f;
    p.snoutR = 0.065f;
    p.headDrop = 55.0f;
    p.tailLength = 0.22f;
    p.tailR = 0.05f;
    p.tailBones = 2;
    p.tailDroop = 60.0f;
    p.hindR = 0.06f;
    p.frontR = 0.05f;
    p.footLength = 0.05f;
    p.hipSpread = 0.14f;
    p.shoulderSpread = 0.13f;
    p.kneeBend = 0.1f;
    p.hooves = true;
    p.ears = true;
    p.earLength = 0.14f;
    p.eyeR = 0.03f;
    return p;
}

// Starts from grazer() and trades hooves for claws, which changes the leg as well as the foot:
// without hooves leg() sets the ankle at 0.8 of footLength, here 0.8 * 0.12 = 0.096.
Plan prowler() {
    Plan p = grazer();
    p.hipY = 0.8f;
    p.chestY = 0.82f;
    p.neckRise = 30.0f;
    p.neckLength = 0.35f;
    p.neckR = 0.13f;
    p.headDrop = 15.0f;
    p.headLength = 0.45f;
    p.headR = 0.13f;
    p.hooves = false;
    p.claws = true;
    // Only a request: walker() adds teeth when headR is at least 0.15, so the bear (0.18) gets
    // them and the wolf (0.12) doesn't.
    p.teeth = true;
    p.footLength = 0.12f;
    p.tailDroop = 35.0f;
    return p;
}

} // namespace

// Also serves as the generic quadruped, where layoutBody() strips the pieces coloured kHorn.
// Antler parts must keep that colour, and anything meant to survive there must use another.
void planDeer(Builder& b, bool elk) {
    Plan p = grazer();
    if (elk) {
        p.bellyR = 0.34f;
        p.chestR = 0.33f;
        p.neckR = 0.14f;
        p.hindR = 0.07f;
        p.frontR = 0.065f;
    }
    // walker() has to run before the features, since it fills in the joints and directions they
    // read: tail, head, headUp and neck1.
    b.walker(p);
    // The white flag under the tail.
    b.blob(b.tail[0], b.at(b.tail[0]) + glm::vec3(0, -0.04f, -0.06f), glm::vec3(0.07f, 0.08f, 0.05f), {},
           0.03f, kPale);
    // Antlers: a main beam swept back and up from each side of the skull, with tines off it.
    const glm::vec3 skull = b.at(b.head) + b.headUp * 0.1f;
    const float scale = elk ? 1.5f : 1.0f;
    b.mirrored([&](float s) {
        glm::vec3 at = skull + glm::vec3(s * 0.06f, 0.02f, -0.02f);
        glm::vec3 dir = glm::normalize(glm::vec3(s * 0.45f, 1.0f, -0.35f));
        // Each segment ends at 0.85 of its starting radius and r shrinks by the same factor, so
        // the beam tapers without a step: 0.028, 0.0238, 0.0202 for a deer.
        float r = 0.028f * scale;
        const int segments = elk ? 4 : 3;
        for (int i = 0; i < segments; ++i) {
            const float len = 0.16f * scale;
            const glm::vec3 next = at + dir * len;
            b.cone(b.head, at, next, r, r * 0.85f, 0.015f, kHorn);
            // A tine forward and up from each joint of the beam.
            const glm::vec3 tine = next + glm::normalize(glm::vec3(s * 0.1f, 0.6f, 0.7f)) * (0.12f * scale);
            b.cone(b.head, next, tine, r * 0.8f, r * 0.35f, 0.012f, kHorn);
            at = next;
            // Bends the next segment outward and back. Normalising keeps each one at len, so a
            // deer's beam runs 3 * 0.16 = 0.48 and an elk's 4 * 0.24 = 0.96.
            dir = glm::normalize(dir + glm::vec3(s * 0.1f, -0.1f, -0.35f));
            r *= 0.85f;
        }
        if (elk) {
            // An elk's beams end in a broad palm.
            b.blob(b.head, at + glm::vec3(0, 0.05f, -0.04f), glm::vec3(0.09f, 0.05f, 0.12f),
                   {30.0f, 0, s * 30.0f}, 0.02f, kHorn);
        }
    });
    if (elk) {
        // A shaggy dark mane under the neck.
        b.cone(b.neck1, b.at(b.neck1) - glm::vec3(0, 0.08f, 0), b.at(b.head) - glm::vec3(0, 0.1f, 0.05f),
               0.12f, 0.08f, 0.06f, kDarkHide);
    }
}

void planZebra(Builder& b) {
    Plan p = grazer();
    p.bellyR = 0.33f;
    p.chestR = 0.31f;
    p.neckR = 0.14f;
    p.headLength = 0.5f;
    p.headR = 0.12f;
    p.snoutR = 0.085f;
    p.hindR = 0.07f;
    p.frontR = 0.065f;
    p.tailLength = 0.45f;
    p.tailR = 0.04f;
    // With three bones of 0.45 / 3 = 0.15 each, walker() eases the droop from 75 to 60 to 45
    // degrees.
    p.tailBones = 3;
    p.tailDroop = 75.0f;
    b.walker(p);
    // The upright mane along the neck.
    b.blob(b.neck1, (b.at(b.neck1) + b.at(b.head)) * 0.5f + glm::vec3(0, 0.1f, -0.07f),
           glm::vec3(0.03f, 0.09f, 0.32f), {-55.0f, 0, 0}, 0.03f, kDarkHide);
    // tailTip is the far end of the last segment, while at(tail.back()) would be its start. The
    // tuft hangs on the last bone so that it swings with it.
    b.blob(b.tail.back(), b.tailTip, glm::vec3(0.05f, 0.1f, 0.05f), {}, 0.03f, kDarkHide);
    b.blob(b.head, b.snout, glm::vec3(0.07f, 0.07f, 0.07f), {}, 0.03f, kNose);
}

void planBoar(Builder& b) {
    Plan p = grazer();
    p.hipY = 0.6f; // short legs under a heavy barrel
    p.chestY = 0.68f;
    p.length = 0.8f;
    p.hipR = 0.3f;
    p.bellyR = 0.36f;
    p.chestR = 0.38f;
    p.width = 0.85f;
    p.neckLength = 0.15f;
    // A level neck: the head lands 0.15 straight ahead of the neck base, at the same height, 0.68
    // + 0.38 * 0.25 = 0.775.
    p.neckRise = 0.0f;
    p.neckR = 0.26f;
    p.headLength = 0.5f;
    p.headR = 0.2f;
    p.snoutR = 0.09f;
    p.headDrop = 30.0f;
    p.hindR = 0.07f;
    p.frontR = 0.07f;
    p.earLength = 0.1f;
    p.tailLength = 0.15f;
    p.tailR = 0.03f;
    b.walker(p);
    // The snout's flat disc and the tusks curling up from the lower jaw.
    b.blob(b.head, b.snout, glm::vec3(0.08f, 0.08f, 0.04f), {30.0f, 0, 0}, 0.02f, kNose);
    // The tusks hang on the jaw bone, so they go with it when the mouth opens; s pushes both root
    // and tip outward on its own side.
    b.mirrored([&](float s) {
        const glm::vec3 a = b.snout - b.headDir * 0.12f - b.headUp * 0.05f + glm::vec3(s * 0.07f, 0, 0);
        b.cone(b.jaw, a, a + glm::vec3(s * 0.06f, 0.12f, 0.04f), 0.025f, 0.008f, 0.01f, kIvory);
    });
    // A bristling ridge along the back.
    b.cone(b.chest, b.at(b.chest) + glm::vec3(0, 0.33f, 0), b.at(b.hips) + glm::vec3(0, 0.24f, 0), 0.08f,
           0.05f, 0.08f, kDarkHide);
}

void planWolf(Builder& b) {
    Plan p = prowler();
    p.bellyR = 0.24f;
    p.hipR = 0.2f;
    p.chestR = 0.27f;
    p.width = 0.72f;
    p.headLength = 0.5f; // the long snout
    p.headR = 0.12f;
    p.snoutR = 0.05f;
    p.earLength = 0.13f;
    p.tailLength = 0.6f;
    p.tailR = 0.09f; // bushy
    p.tailBones = 3;
    p.hindR = 0.055f;
    p.frontR = 0.05f;
    b.walker(p);
    // A ruff of fur about the neck.
    b.blob(b.neck1, b.at(b.neck1) + glm::vec3(0, 0.02f, 0.04f), glm::vec3(0.18f, 0.2f, 0.15f), {}, 0.06f);
    // The narrow blend keeps the nose a distinct bump; a wide one would melt it into the snout.
    b.blob(b.head, b.snout, glm::vec3(0.035f), {}, 0.01f, kNose);
}

void planBear(Builder& b) {
    Plan p = prowler();
    p.hipY = 0.8f;
    p.chestY = 0.9f;
    p.length = 0.9f;
    p.hipR = 0.38f;
    p.bellyR = 0.46f;
    p.chestR = 0.45f;
    p.width = 0.9f;
    p.neckLength = 0.25f;
    p.neckRise = 5.0f;
    p.neckR = 0.22f;
    p.headLength = 0.4f;
    p.headR = 0.18f;
    p.snoutR = 0.08f;
    p.headDrop = 20.0f;
    p.earLength = 0.08f;
    p.tailLength = 0.1f;
    p.tailR = 0.05f;
    p.hindR = 0.12f;
    p.frontR = 0.12f;
    p.hipSpread = 0.22f;
    p.shoulderSpread = 0.22f;
    // The hump added next tops out 0.32 + 0.22 = 0.54 above the chest joint, 0.09 over the chest's
    // own flesh at chestR 0.45, so a larger chestR would swallow it.
    b.walker(p);
    // The shoulder hump.
    b.blob(b.chest, b.at(b.chest) + glm::vec3(0, 0.32f, -0.1f), glm::vec3(0.3f, 0.22f, 0.3f), {}, 0.12f);
    b.blob(b.head, b.snout, glm::vec3(0.045f), {}, 0.01f, kNose);
}

void planRabbit(Builder& b) {
    Plan p = grazer();
    p.hipY = 0.55f;
    p.chestY = 0.5f;
    p.length = 0.55f;
    p.hipR = 0.32f;
    p.bellyR = 0.32f;
    p.chestR = 0.26f;
    p.width = 0.9f;
    p.neckLength = 0.12f;
    p.neckRise = 40.0f;
    p.neckR = 0.16f;
    p.headLength = 0.32f;
    p.headR = 0.17f;
    p.snoutR = 0.09f;
    p.headDrop = 25.0f;
    // Needed for footLength to count: with hooves leg() puts the toe just 0.03 ahead of the ankle.
    p.hooves = false;
    // Also sets the ankle height, 0.8 * 0.3 = 0.24, which must stay below the hind joint at 0.55 -
    // 0.32 * 0.25 = 0.47.
    p.footLength = 0.3f; // the long hind feet
    p.hindR = 0.09f;
    p.frontR = 0.05f;
    p.ears = true;
    p.earLength = 0.42f; // the long ears
    p.tailLength = 0.05f;
    p.tailR = 0.05f;
    p.tailBones = 1;
    p.eyeR = 0.045f;
    b.walker(p);
    // Haunches and the cotton tail.
    b.mirrored([&](float s) {
        b.blob(b.hindUpper[s > 0 ? 1 : 0],
               b.at(b.hindUpper[s > 0 ? 1 : 0]) + glm::vec3(s * 0.04f, -0.08f, 0.02f),
               glm::vec3(0.13f, 0.2f, 0.2f), {}, 0.08f);
    });
    b.blob(b.tail[0], b.at(b.tail[0]) + glm::vec3(0, 0.05f, -0.05f), glm::vec3(0.1f), {}, 0.04f, kPale);
    b.blob(b.head, b.snout, glm::vec3(0.035f), {}, 0.01f, glm::vec4(0.55f, 0.35f, 0.35f, 0.0f));
}

void planApe(Builder& b) {
    Plan p = prowler();
    p.hipY = 0.75f;
    // The rise from 0.75 to 1.3 over a length of 0.6 tilts the torso by about 42.5 degrees. The
    // arms are front legs made by leg(), so walker() must take its four-legged path: the hands
    // below are read from frontFoot.
    p.chestY = 1.3f; // upright, on the knuckles of long arms
    p.length = 0.6f;
    p.hipR = 0.3f;
    p.bellyR = 0.38f;
    p.chestR = 0.46f;
    p.width = 1.05f;
    p.neckLength = 0.12f;
    p.neckRise = 40.0f;
    p.neckR = 0.18f;
    p.headLength = 0.3f;
    p.headR = 0.22f;
    p.snoutR = 0.13f;
    p.headDrop = 20.0f;
    p.ears = false;
    // At headR 0.22 the teeth inherited from prowler() would appear, so they are switched off.
    p.teeth = false;
    p.claws = false;
    p.tailLength = 0.05f;
    p.tailR = 0.05f;
    p.tailBones = 1;
    p.hindR = 0.11f;
    p.frontR = 0.13f; // the thick arms
    p.hipSpread = 0.2f;
    p.shoulderSpread = 0.42f;
    p.footLength = 0.22f;
    p.kneeBend = 0.18f;
    b.walker(p);
    // Brow ridge, muzzle and the knuckles the arms walk on.
    b.blob(b.head, b.at(b.head) + b.headUp * 0.15f + b.headDir * 0.14f, glm::vec3(0.22f, 0.06f, 0.08f), {},
           0.05f, kDarkHide);
    b.blob(b.head, b.snout - b.headDir * 0.05f, glm::vec3(0.14f, 0.1f, 0.08f), {}, 0.05f, kDarkHide);
    b.mirrored([&](float s) {
        // frontFoot is the ankle joint, 0.8 * 0.22 = 0.176 up, so the pad's underside lies at
        // 0.176 - 0.04 - 0.09 = 0.046.
        const int hand = b.frontFoot[s > 0 ? 1 : 0];
        b.blob(hand, b.at(hand) + glm::vec3(0, -0.04f, 0.06f), glm::vec3(0.14f, 0.09f, 0.13f), {}, 0.05f,
               kDarkHide);
        const int upper = b.frontUpper[s > 0 ? 1 : 0];
        b.blob(upper, b.at(upper) + glm::vec3(s * 0.03f, -0.18f, 0), glm::vec3(0.17f, 0.3f, 0.17f), {}, 0.1f);
    });
    b.blob(b.chest, b.at(b.chest) + glm::vec3(0, -0.05f, 0.25f), glm::vec3(0.34f, 0.3f, 0.16f), {}, 0.12f,
           kDarkHide);
}

} // namespace eng::body
