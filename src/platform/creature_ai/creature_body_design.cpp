/*
 * Turns a creature kind into a skeleton, a list of flesh pieces and a gait. designBody() answers
 * from a store keyed by name, or lays the body out twice: a coarse trial is meshed to count
 * triangles, and the count sets the grid of the final layout. layoutBody() picks a plan, which
 * drives a Builder that appends to one shared BodyDesign. walker() makes the common body and
 * leaves its joints in the Builder for the species' features to read. Order matters throughout: a
 * bone's parent is an index and must exist first, and a carve cuts just the flesh added before it.
 */
#include "platform/creature_ai/creature_body_design.h"

#include "platform/creature_ai.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>

namespace eng {

namespace body {
namespace {

// Plans write degrees, glm wants radians. A positive x turns +Z downward, which is why passing
// headDrop as x lines a piece up with headDir.
glm::quat fromEuler(const glm::vec3& degrees) {
    return glm::quat(glm::radians(degrees));
}

} // namespace

// Returns the new bone's index, which flesh and child bones refer to, so bones must not be
// reordered or removed afterwards. Radius comes before side and chain here but last in BoneSpec;
// keep the initialiser in step with the struct.
int Builder::bone(const char* name, int parent, const glm::vec3& at, BoneRole role, float radius, float side,
                  int chain) {
    m_d.bones.push_back({name, parent, at, role, side, chain, radius});
    return static_cast<int>(m_d.bones.size()) - 1;
}

// The reference points into the flesh vector, so adding another piece may leave it dangling;
// finish any change to the piece first.
FleshPrimitive& Builder::cone(int bone, const glm::vec3& a, const glm::vec3& b, float ra, float rb,
                              float blend, const glm::vec4& colour) {
    FleshPrimitive f;
    f.bone = bone;
    f.a = a;
    f.b = b;
    f.ra = ra;
    f.rb = rb;
    f.blend = blend;
    f.colour = colour;
    m_d.flesh.push_back(f);
    return m_d.flesh.back();
}

FleshPrimitive& Builder::blob(int bone, const glm::vec3& centre, const glm::vec3& radii,
                              const glm::vec3& eulerDegrees, float blend, const glm::vec4& colour) {
    FleshPrimitive f;
    f.bone = bone;
    f.ellipsoid = true;
    f.a = centre;
    f.radii = radii;
    f.rotation = fromEuler(eulerDegrees);
    f.blend = blend;
    f.colour = colour;
    m_d.flesh.push_back(f);
    return m_d.flesh.back();
}

// Shares blob()'s shape and flips the flag. Flesh added later can fill the hole again, so add the
// cut after what it should open and before what should stand in it.
FleshPrimitive& Builder::carve(int bone, const glm::vec3& centre, const glm::vec3& radii,
                               const glm::vec3& eulerDegrees, float blend, const glm::vec4& colour) {
    FleshPrimitive& f = blob(bone, centre, radii, eulerDegrees, blend, colour);
    f.carve = true;
    return f;
}

// Builds one leg straight down from joint, with its bones, flesh and gait entry. length does no
// more than scale the knee's bend; the real length follows from the joint's height, so the joint
// must lie above the ankle.
void Builder::leg(const Plan& p, int parent, const glm::vec3& joint, float length, float radius, bool front,
                  float side, float phase) {
    // A deer's hind joint at 0.95 - 0.25 * 0.25 = 0.8875 gives a hoofed ankle at 0.089; a biped's
    // stands at 0.24 of the joint height, and a paw's depends on the foot alone.
    const float ankleY = p.hooves ? joint.y * 0.1f : (p.biped ? joint.y * 0.24f : p.footLength * 0.8f);
    const float bend = p.kneeBend * length;
    // Hind knees of four-legged animals (the hock) bend back, dinosaurs' knees and front knees forward.
    const float kneeZ = p.biped ? bend : (front ? 0.25f * bend : -bend);
    const glm::vec3 knee(joint.x, (joint.y + ankleY) * 0.5f, joint.z + kneeZ);
    const glm::vec3 ankle(joint.x, ankleY, joint.z + (p.biped ? -0.35f * bend : 0.0f));
    const char* names[2][3] = {{"LegUpper", "LegLower", "Foot"}, {"ArmLegUpper", "ArmLegLower", "Hand"}};
    const int f = front ? 1 : 0;
    const int upper = bone(names[f][0], parent, joint, BoneRole::Other, radius * 1.4f, side);
    const int lower = bone(names[f][1], upper, knee, BoneRole::Other, radius, side);
    const int foot = bone(names[f][2], lower, ankle, BoneRole::Other, radius * 0.7f, side);
    // Leg bones carry the role Other, so this entry is what marks the three as a leg and gives its
    // place in the step cycle.
    m_d.legs.push_back({upper, lower, foot, phase});
    const float blend = radius * 0.6f;
    // Starts half a radius above the joint so that the thigh sinks into the torso and blends there
    // instead of leaving a notch.
    cone(upper, joint + glm::vec3(0, radius * 0.5f, 0), knee, radius * (p.biped ? 2.0f : 1.55f), radius,
         blend * 1.5f);
    cone(lower, knee, ankle, radius, radius * 0.7f, blend);
    // The toe's centre at 0.45 radius with an end radius of 0.5 puts the sole at ground level, to
    // within 0.05 radius.
    const glm::vec3 toe(ankle.x, radius * 0.45f, ankle.z + (p.hooves ? 0.03f : p.footLength));
    cone(foot, ankle, toe, radius * 0.7f, radius * 0.5f, blend * 0.6f, p.hooves ? kNose : kHide);
    if (p.hooves) {
        blob(foot, glm::vec3(ankle.x, radius * 0.55f, ankle.z + 0.02f),
             glm::vec3(radius * 0.8f, radius * 0.6f, radius * 0.9f), {}, radius * 0.2f, kClaw);
    }
    if (p.claws) {
        // k fans three claws: the bases are half a radius apart and the tips spread by a further
        // 0.3, ending at 0.45 - 0.3 = 0.15 radius above the ground.
        for (float k : {-1.0f, 0.0f, 1.0f}) {
            const glm::vec3 base = toe + glm::vec3(k * radius * 0.5f, 0.0f, 0.0f);
            cone(foot, base, base + glm::vec3(k * radius * 0.3f, -radius * 0.3f, radius * 0.9f),
                 radius * 0.32f, radius * 0.12f, radius * 0.15f, kClaw);
        }
    }
    // Slot 1 is the side with positive s and slot 0 the other; the plans index these arrays by the
    // same rule.
    if (front) {
        frontUpper[side > 0 ? 1 : 0] = upper;
        frontFoot[side > 0 ? 1 : 0] = foot;
    } else {
        hindUpper[side > 0 ? 1 : 0] = upper;
        hindFoot[side > 0 ? 1 : 0] = foot;
    }
}

// Run it once per Builder, before any feature that reads a joint: a second call would append
// another skeleton and lengthen tail.
void Builder::walker(const Plan& p) {
    // A biped balances over its hips at z = 0 with the chest a full length ahead; a four-legged
    // body is centred, a deer's hips at -0.475 and chest at +0.475.
    const glm::vec3 hipsAt = p.biped ? glm::vec3(0, p.hipY, 0) : glm::vec3(0, p.hipY, -p.length * 0.5f);
    const glm::vec3 chestAt =
        p.biped ? glm::vec3(0, p.chestY, p.length) : glm::vec3(0, p.chestY, p.length * 0.5f);
    const glm::vec3 midAt = (hipsAt + chestAt) * 0.5f;
    hips = bone("Hips", -1, hipsAt, BoneRole::Hips, p.hipR);
    spine = bone("Spine", hips, midAt, BoneRole::Spine, p.bellyR);
    chest = bone("Chest", spine, chestAt, BoneRole::Spine, p.chestR);
    m_d.hips = hips;
    m_d.chest = chest;

    // Torso: three masses lofted into one by a wide blend.
    const float w = p.width;
    blob(hips, hipsAt, glm::vec3(p.hipR * w, p.hipR, p.hipR * 1.3f), {}, p.bellyR * 0.5f);
    // The belly hangs a little below the spine and is tilted to follow the line from hips to
    // chest. Its half-length reaches past both joints so that the masses overlap: for a deer 0.95
    // * 0.42 + 0.3 * 0.3 = 0.489 against 0.475.
    blob(spine, midAt - glm::vec3(0, p.bellyR * 0.1f, 0),
         glm::vec3(p.bellyR * w, p.bellyR, p.length * 0.42f + p.bellyR * 0.3f),
         glm::vec3(glm::degrees(std::atan2(hipsAt.y - chestAt.y, chestAt.z - hipsAt.z)), 0, 0),
         p.bellyR * 0.6f);
    blob(chest, chestAt, glm::vec3(p.chestR * w, p.chestR, p.chestR * 1.15f), {}, p.bellyR * 0.5f);

    // Neck and head.
    const float rise = glm::radians(p.neckRise);
    const glm::vec3 neckBase = chestAt + glm::vec3(0, p.chestR * 0.25f, p.chestR * 0.55f);
    const glm::vec3 neckDir(0, std::sin(rise), std::cos(rise));
    // A deer's neck, 0.55 long at 55 degrees, lifts the head 0.45 and carries it 0.32 forward of
    // the neck base.
    const glm::vec3 headAt = neckBase + neckDir * p.neckLength;
    neck1 = bone("Neck1", chest, neckBase, BoneRole::Neck, p.neckR * 1.2f, 0.0f, 0);
    neck2 =
        bone("Neck2", neck1, neckBase + neckDir * (p.neckLength * 0.5f), BoneRole::Neck, p.neckR, 0.0f, 1);
    head = bone("Head", neck2, headAt, BoneRole::Head, p.headR);
    cone(neck1, neckBase, at(neck2), p.neckR * 1.35f, p.neckR * 1.1f, p.neckR * 0.8f);
    cone(neck2, at(neck2), headAt, p.neckR * 1.1f, p.neckR, p.neckR * 0.6f);

    const float drop = glm::radians(p.headDrop);
    // headDir and headUp are unit vectors at right angles, so features offset along them keep
    // their place on the skull whatever the drop.
    headDir = glm::vec3(0, -std::sin(drop), std::cos(drop));
    headUp = glm::vec3(0, std::cos(drop), std::sin(drop));
    const float L = p.headLength;
    snout = headAt + headDir * L;
    jaw = bone("Jaw", head, headAt + headDir * (L * 0.08f) - headUp * (p.headR * 0.45f), BoneRole::Jaw,
               p.headR * 0.5f);
    m_d.head = head;
    m_d.jaw = jaw;
    const glm::vec3 cranium = headAt + headDir * (L * 0.15f) + headUp * (p.headR * 0.15f);
    blob(head, cranium, glm::vec3(p.headR * 0.85f, p.headR, p.headR * 1.05f), {p.headDrop, 0, 0},
         p.headR * 0.4f);
    cone(head, cranium, snout + headUp * (p.snoutR * 0.25f), p.headR * 0.75f, p.snoutR, p.headR * 0.3f);
    // The lower jaw hangs on its own bone and stops 5% of the head's length short of the snout.
    cone(jaw, at(jaw), snout - headUp * (p.snoutR * 0.75f) - headDir * (L * 0.05f), p.headR * 0.55f,
         p.snoutR * 0.6f, p.headR * 0.2f);
    // The mouth: a slit from the hinge to the tip, so the jaw opens away from the upper lip.
    const glm::vec3 mouthAt = (at(jaw) + snout) * 0.5f - headUp * (p.snoutR * 0.05f) + headDir * (L * 0.08f);
    // The slit is 1.8 cells high whatever the grid, since a fixed height could slip between the
    // samples of a coarse one. It follows both jaws, which it must cut, and precedes the teeth,
    // which it must not.
    carve(jaw, mouthAt, glm::vec3(p.headR * 0.78f, m_d.cellSize * 0.9f, L * 0.48f), {p.headDrop, 0, 0},
          m_d.cellSize * 0.5f, kMouth);
    // Teeth show on heads big enough to carry them at the mesh's grid.
    if (p.teeth && p.headR >= 0.15f) {
        for (int i = 0; i < 5; ++i) {
            const float t = 0.4f + 0.12f * static_cast<float>(i);
            mirrored([&](float s) {
                // The sideways offset shrinks from skull to snout width as t runs from 0.4 to
                // 0.88, keeping the teeth along the tapering lip. They belong to the head, so they
                // stay put when the jaw drops.
                const glm::vec3 root = headAt + headDir * (L * t) - headUp * (p.snoutR * 0.05f) +
                                       glm::vec3(s * glm::mix(p.headR * 0.55f, p.snoutR * 0.6f, t), 0, 0);
                cone(head, root, root - headUp * (m_d.cellSize * 2.2f), m_d.cellSize * 0.75f,
                     m_d.cellSize * 0.35f, m_d.cellSize * 0.3f, kIvory);
            });
        }
    }
    mirrored([&](float s) {
        blob(head,
             cranium + headDir * (p.headR * 0.35f) + headUp * (p.headR * 0.35f) +
                 glm::vec3(s * p.headR * 0.72f, 0, 0),
             glm::vec3(p.eyeR), {}, p.eyeR * 0.3f, kEye);
    });
    if (p.ears) {
        mirrored([&](float s) {
            const glm::vec3 base = cranium - headDir * (p.headR * 0.3f) + headUp * (p.headR * 0.8f) +
                                   glm::vec3(s * p.headR * 0.5f, 0, 0);
            const int ear = bone("Ear", head, base, BoneRole::Ear, p.earLength * 0.2f, s);
            // The ear's thickness has a floor of 1.2 cells, or the mesher could lose it: a deer's
            // 0.14 * 0.1 = 0.014 becomes 0.054 on a grid of 0.045.
            blob(ear, base + glm::vec3(s * p.earLength * 0.15f, p.earLength * 0.5f, -p.earLength * 0.1f),
                 glm::vec3(p.earLength * 0.3f, p.earLength * 0.55f,
                           std::max(p.earLength * 0.1f, m_d.cellSize * 1.2f)),
                 {-15.0f, 0, s * -20.0f}, p.earLength * 0.15f);
        });
    }
    m_d.headCentre = headAt + headDir * (L * 0.4f);
    // Covers either a round skull or a long muzzle: for a deer the larger of 0.11 * 1.15 = 0.127
    // and 0.42 * 0.45 = 0.189.
    m_d.headRadius = std::max(p.headR * 1.15f, L * 0.45f);

    // Tail: each bone further back, the droop easing towards the tip.
    glm::vec3 tailAt = hipsAt - glm::vec3(0, p.hipR * 0.1f, p.hipR * 0.95f);
    int parent = hips;
    // The floor of 1 avoids dividing by zero for a tailless plan. The loop then adds nothing and
    // tail stays empty, so a plan that reads tail[0] needs at least one bone.
    const float seg = p.tailLength / static_cast<float>(std::max(p.tailBones, 1));
    float radius = p.tailR;
    for (int i = 0; i < p.tailBones; ++i) {
        // A deer's two bones droop 60 and then 60 * (1 - 0.3) = 42 degrees.
        const float droop =
            glm::radians(p.tailDroop) * (1.0f - 0.6f * static_cast<float>(i) / std::max(p.tailBones, 1));
        const glm::vec3 dir(0, -std::sin(droop), -std::cos(droop));
        const int t = bone("Tail", parent, tailAt, BoneRole::Tail, radius, 0.0f, i);
        const glm::vec3 next = tailAt + dir * seg;
        // Each cone ends at the radius where the next begins, down to 0.12 of tailR at the tip; a
        // deer's goes 0.05, 0.028, 0.006.
        const float nextRadius = p.tailR * glm::mix(1.0f, 0.12f, static_cast<float>(i + 1) / p.tailBones);
        cone(t, tailAt, next, radius, nextRadius, radius * 0.5f);
        tail.push_back(t);
        tailAt = next;
        radius = nextRadius;
        parent = t;
    }
    tailTip = tailAt;

    // Legs: hind legs under the hips, front legs (or arms) at the chest.
    const glm::vec3 hindJoint(p.hipSpread, hipsAt.y - p.hipR * 0.25f, hipsAt.z);
    mirrored([&](float s) {
        // The hind legs take phases 0 and 0.5 and the front ones 0.25 and 0.75, so no two feet of
        // a four-legged walker share a phase.
        leg(p, hips, glm::vec3(s * hindJoint.x, hindJoint.y, hindJoint.z), hindJoint.y, p.hindR, false, s,
            s < 0 ? 0.0f : 0.5f);
    });
    if (p.biped) {
        mirrored([&](float s) {
            const glm::vec3 shoulder =
                chestAt + glm::vec3(s * p.chestR * w * 0.7f, -p.chestR * 0.4f, p.chestR * 0.4f);
            const glm::vec3 elbow = shoulder + glm::vec3(s * 0.02f, -p.armLength * 0.5f, p.armLength * 0.12f);
            // The hand is a point at the forearm's end, not a bone, so the claws hang on the
            // forearm. These arms get no entry in legs and stay out of the gait.
            const glm::vec3 hand = elbow + glm::vec3(0, -p.armLength * 0.2f, p.armLength * 0.4f);
            const int upper = bone("Arm", chest, shoulder, BoneRole::ArmUpper, p.armR, s);
            const int lower = bone("Forearm", upper, elbow, BoneRole::ArmLower, p.armR * 0.8f, s);
            cone(upper, shoulder, elbow, p.armR * 1.3f, p.armR, p.armR * 0.5f);
            cone(lower, elbow, hand, p.armR, p.armR * 0.75f, p.armR * 0.4f);
            if (p.claws) {
                for (float k : {-1.0f, 1.0f}) {
                    cone(lower, hand, hand + glm::vec3(k * p.armR * 0.4f, -p.armR * 0.8f, p.armR * 0.9f),
                         p.armR * 0.45f, p.armR * 0.15f, p.armR * 0.2f, kClaw);
                }
            }
            arm[s > 0 ? 1 : 0] = upper;
            forearm[s > 0 ? 1 : 0] = lower;
        });
    } else {
        const glm::vec3 frontJoint(p.shoulderSpread, chestAt.y - p.chestR * 0.45f,
                                   chestAt.z + p.chestR * 0.1f);
        mirrored([&](float s) {
            leg(p, chest, glm::vec3(s * frontJoint.x, frontJoint.y, frontJoint.z), frontJoint.y, p.frontR,
                true, s, s < 0 ? 0.25f : 0.75f);
        });
    }

    // The box for a deer comes to 0.53 wide, 0.6 + 0.48 = 1.08 high and 0.95 + 0.25 + 0.28 = 1.48
    // long.
    m_d.torsoCentre = (hipsAt + chestAt) * 0.5f;
    m_d.torsoSize = glm::vec3(p.bellyR * w * 2.2f, p.bellyR * 2.0f + (hipsAt.y + chestAt.y) * 0.25f,
                              glm::length(chestAt - hipsAt) + p.hipR + p.chestR);
    // Stride and lift scale with hip height; layoutBody() fills in the speeds afterwards.
    m_d.gait.strideLength = 0.55f * p.hipY;
    m_d.gait.liftHeight = 0.1f * p.hipY;
}

} // namespace body

namespace {

// Ignores the case of name but not of word, so words must be given in lower case. The unsigned
// char matters because tolower() is undefined for negative values.
bool nameHas(const std::string& name, const char* word) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

// One layout of a kind with the mesher's grid at `cell` (thin parts are sized from it).
BodyDesign layoutBody(const CreatureKind& kind, float cell) {
    BodyDesign d;
    // Must be set before a plan runs: walker() sizes the mouth, teeth and ears from it.
    d.cellSize = cell;
    body::Builder b(d);
    struct Named {
        const char* word;
        const char* plan;
        void (*build)(body::Builder&);
    };
    // The first row whose word occurs anywhere in the name wins, so a name holding both "wolf" and
    // "bear" becomes a wolf. Put a new word ahead of any row that would catch its names first.
    static const Named kPlans[] = {
        {"trex", "TRex", body::planTRex},
        {"raptor", "Raptor", body::planRaptor},
        {"allosaur", "Allosaurus", body::planAllosaurus},
        {"spino", "Spinosaurus", body::planSpinosaurus},
        {"tricera", "Triceratops", body::planTriceratops},
        {"stego", "Stegosaurus", body::planStegosaurus},
        {"elk", "Elk", [](body::Builder& x) { body::planDeer(x, true); }},
        {"deer", "Deer", [](body::Builder& x) { body::planDeer(x, false); }},
        {"boar", "Boar", body::planBoar},
        {"wolf", "Wolf", body::planWolf},
        {"bear", "Bear", body::planBear},
        {"rabbit", "Rabbit", body::planRabbit},
        {"zebra", "Zebra", body::planZebra},
        {"kong", "Ape", body::planApe},
        {"ape", "Ape", body::planApe},
        {"ptera", "Pterosaur", body::planPterosaur},
        {"ptero", "Pterosaur", body::planPterosaur},
    };
    const Named* chosen = nullptr;
    for (const Named& n : kPlans) {
        if (nameHas(kind.name, n.word)) {
            chosen = &n;
            break;
        }
    }
    if (chosen) {
        d.plan = chosen->plan;
        chosen->build(b);
    } else if (kind.shape == CreatureShape::Biped) {
        d.plan = "generic biped";
        body::planAllosaurus(b);
    } else {
        d.plan = "generic quadruped";
        body::planDeer(b, false);
        // Drops the antlers so that the generic body is a plain grazer. They have no bones of
        // their own, so the skeleton is untouched, and exact comparison works because the colour
        // was copied unchanged.
        d.flesh.erase(std::remove_if(d.flesh.begin(), d.flesh.end(),
                                     [](const FleshPrimitive& f) { return f.colour == body::kHorn; }),
                      d.flesh.end());
    }
    // Speeds are divided by size to bring them into model units: walking at 3 with size 2 becomes
    // 1.5. The floor prevents a division by zero.
    const float size = std::max(kind.size, 0.05f);
    d.gait.walkSpeed = kind.walkSpeed / size;
    // Keeps running faster than walking even if the kind gives no run speed: walk 2 and run 0
    // yield 2.1 before scaling.
    d.gait.runSpeed = std::max(kind.runSpeed, kind.walkSpeed + 0.1f) / size;
    float top = 0.0f;
    for (const FleshPrimitive& f : d.flesh) {
        top = std::max(top, f.ellipsoid ? f.a.y + f.radii.y : std::max(f.a.y + f.ra, f.b.y + f.rb));
    }
    d.height = top;
    return d;
}

} // namespace

// The name is the whole key, so kinds that share a name share the first one's design, speeds
// included. Callers get a copy and may change it freely.
BodyDesign designBody(const CreatureKind& kind) {
    static std::mutex mutex;
    static std::map<std::string, BodyDesign> designs;
    {
        // The lock is dropped before the slow layout and meshing, so other kinds aren't held up.
        // Two threads may then build the same kind at once, which the emplace at the end settles.
        const std::lock_guard<std::mutex> lock(mutex);
        if (auto it = designs.find(kind.name); it != designs.end()) {
            return it->second;
        }
    }
    // The finest grid keeps claws and ears; big bodies get a coarser one, so that every kind lands near
    // the same triangle count. The count goes with the inverse square of the cell: a coarse trial run
    // tells how big the cell must be.
    constexpr float kFinest = 0.045f;
    constexpr float kTargetTriangles = 4800.0f;
    const BodyDesign trial = layoutBody(kind, kFinest * 2.0f);
    // The trial's cell is twice the finest, so the finest grid would give about four times its
    // triangles.
    const float estimate = 4.0f * static_cast<float>(buildBodyMesh(trial)->triangleCount());
    // A trial of 2400 triangles means 9600 at the finest grid, twice the target, so the cell grows
    // by sqrt(2) to 0.064. A trial of 1000 means 4000, and the floor of 1 holds the cell at 0.045.
    const float cell = kFinest * std::sqrt(std::max(1.0f, estimate / kTargetTriangles));
    // Laid out afresh instead of just changing the trial's cellSize, because the thin parts took
    // their sizes from the trial's grid.
    BodyDesign d = layoutBody(kind, cell);
    const std::lock_guard<std::mutex> lock(mutex);
    // emplace leaves an existing entry alone, so a thread that finishes second returns the stored
    // design and both callers get the same one.
    return designs.emplace(kind.name, std::move(d)).first->second;
}

} // namespace eng
