// The sound bank's catalogue and the machinery that makes its clips: one background worker walks
// the catalogue in order while any thread may ask for a clip, and each clip is made exactly once.
#include "engine/audio/sound_bank.h"

#include "engine/audio/sound_synth_internal.h"
#include "engine/log/log.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace eng {
namespace {

// Indexed by the value of VoiceFamily, so the order must match the enum. Inserting a family in
// only one of the two would shift the names after it.
constexpr std::string_view kFamilyNames[] = {"rex",  "raptor", "bellow", "deer", "boar",
                                             "wolf", "bear",   "ape",    "ptera"};
// Indexed by the value of Utterance, under the same rule as the families.
constexpr std::string_view kUtteranceNames[] = {"call", "attack", "hurt", "death"};
constexpr int kFamilies = static_cast<int>(std::size(kFamilyNames));
constexpr int kUtterances = static_cast<int>(std::size(kUtteranceNames));

// One catalogue entry. make is a plain function pointer, so its lambdas can't capture anything;
// whatever varies has to travel through arg.
struct Recipe {
    std::string name;
    synth::Buffer (*make)(int arg);
    int arg;
    double peak; // bakes in the mix: shots loud, steps and clicks soft, beds quiet
};

using synth::Buffer;

// The catalogue in the order the worker makes it: what the first menu frame may play comes first.
std::vector<Recipe> buildRecipes() {
    std::vector<Recipe> r = {
        {"ui_click", [](int) { return synth::uiClick(); }, 0, 0.4},
        {"ui_panel", [](int) { return synth::uiPanel(); }, 0, 0.3},
        {"menu_music", [](int) { return synth::menuMusic(); }, 0, 0.7},
        {"coin", [](int) { return synth::coin(); }, 0, 0.6},
        {"rifle_shot", [](int) { return synth::rifleShot(); }, 0, 0.92},
        {"drone_gun", [](int) { return synth::droneGun(); }, 0, 0.8},
        {"hit_thud", [](int) { return synth::hitThud(); }, 0, 0.8},
        {"impact_ground", [](int) { return synth::impactGround(); }, 0, 0.7},
        {"impact_wood", [](int) { return synth::impactWood(); }, 0, 0.7},
        {"impact_water", [](int) { return synth::impactWater(); }, 0, 0.65},
        {"impact_metal", [](int) { return synth::impactMetal(); }, 0, 0.6},
        {"footstep", [](int) { return synth::footstep(); }, 0, 0.45},
        {"step_small", [](int) { return synth::creatureStep(0); }, 0, 0.35},
        {"step_medium", [](int) { return synth::creatureStep(1); }, 0, 0.5},
        {"step_large", [](int) { return synth::creatureStep(2); }, 0, 0.8},
        {"wind_loop", [](int) { return synth::windLoop(); }, 0, 0.45},
        {"birds_loop", [](int) { return synth::birdsLoop(); }, 0, 0.35},
        {"insects_loop", [](int) { return synth::insectsLoop(); }, 0, 0.3},
        {"water_loop", [](int) { return synth::waterLoop(); }, 0, 0.45},
        {"rain_loop", [](int) { return synth::rainLoop(); }, 0, 0.5},
        {"engine_loop", [](int) { return synth::engineLoop(); }, 0, 0.55},
        {"drone_motor_loop", [](int) { return synth::droneMotorLoop(); }, 0, 0.45},
        {"chest_open", [](int) { return synth::chestOpen(); }, 0, 0.75},
        {"win_stinger", [](int) { return synth::winStinger(); }, 0, 0.75},
        {"lose_stinger", [](int) { return synth::loseStinger(); }, 0, 0.7},
        {"roar", [](int) { return synth::roar(); }, 0, 0.9},
        {"growl", [](int) { return synth::growl(); }, 0, 0.75},
    };
    for (int f = 0; f < kFamilies; ++f) {
        for (int u = 0; u < kUtterances; ++u) {
            // Family and utterance are packed into one int because the lambda can't capture them.
            // For "wolf_hurt", f is 5 and u is 2, so arg is 5 * 4 + 2 = 22, and the lambda gets
            // back 22 / 4 = 5 and 22 % 4 = 2. Hurt cries are normalized a little lower than the
            // rest.
            r.push_back(
                {cat(kFamilyNames[f], "_", kUtteranceNames[u]),
                 [](int arg) { return synth::creatureUtterance(arg / kUtterances, arg % kUtterances); },
                 f * kUtterances + u, u == static_cast<int>(Utterance::Hurt) ? 0.75 : 0.85});
        }
    }
    return r;
}

// Built on first use, which the language makes thread-safe for a local static, and never changed
// afterwards. Threads can therefore read it without a lock, and an index into it keeps its
// meaning.
const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> r = buildRecipes();
    return r;
}

// The views point into the strings held by recipes(), which live until the program ends. The loop
// must take each recipe by reference: a view into a copy would dangle.
const std::vector<std::string_view>& recipeNames() {
    static const std::vector<std::string_view> n = [] {
        std::vector<std::string_view> out;
        for (const Recipe& r : recipes()) {
            out.push_back(r.name);
        }
        return out;
    }();
    return n;
}

// Returns the position in the catalogue, which is also the index into Bank's arrays, or -1 for an
// unknown name.
int indexOf(std::string_view name) {
    const auto& all = recipes();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Touches no shared state of the bank, so it can run on several threads at once and without Bank's
// mutex.
std::shared_ptr<AudioClip> make(const Recipe& r) {
    Buffer b = r.make(r.arg);
    synth::normalize(b, r.peak);
    return AudioClip::create(r.name, synth::toPcm(b));
}

// The worker runs a little below the frame's threads: on a machine with one or two cores the boot
// screens and the menu's preparation come first, and nothing waits for the worker (a clip asked for
// before it is made is made by the asking thread).
void yieldToTheFrame() {
#ifdef __linux__
    // On Linux a thread has its own nice value; raising it needs no privilege.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
#endif
}

// Holds the shared clips. m_clips and m_busy run parallel to recipes(), and each entry goes from
// empty to busy to made, never back. Those two and m_made are guarded by m_mutex.
class Bank {
public:
    static Bank& instance() {
        static Bank bank;
        return bank;
    }

    // The worker looks at m_stop between clips, so the join lasts at most until the clip in hand
    // is finished.
    ~Bank() {
        m_stop = true;
        if (m_worker.joinable()) {
            m_worker.join();
        }
    }

    std::shared_ptr<AudioClip> get(int i) {
        std::unique_lock lock(m_mutex);
        // Wakes either because the clip is there or because nobody is making it, in which case
        // this thread takes the job.
        m_ready.wait(lock, [&] { return m_clips[i] || !m_busy[i]; });
        if (m_clips[i]) {
            return m_clips[i];
        }
        // Claims the clip before the lock is released; a second caller then waits for it instead
        // of making it again.
        m_busy[i] = true;
        // Synthesis runs unlocked, so other threads can meanwhile fetch or make other clips, and
        // find() is not held up.
        lock.unlock();
        std::shared_ptr<AudioClip> clip = make(recipes()[static_cast<std::size_t>(i)]);
        lock.lock();
        m_clips[i] = clip;
        m_busy[i] = false;
        ++m_made;
        // One condition variable serves all clips, so everyone is woken: a single notify could
        // reach a thread waiting for a different clip.
        m_ready.notify_all();
        return clip;
    }

    std::shared_ptr<AudioClip> find(int i) {
        std::lock_guard lock(m_mutex);
        return m_clips[i];
    }

    bool allReady() {
        std::lock_guard lock(m_mutex);
        return m_made == m_clips.size();
    }

    void startWorker() {
        // Repeated calls start nothing new. The exception is caught inside, so call_once counts a
        // failed start as done and does not try again.
        std::call_once(m_started, [this] {
            try {
                m_worker = std::thread([this] {
                    yieldToTheFrame();
                    for (std::size_t i = 0; i < m_clips.size() && !m_stop; ++i) {
                        get(static_cast<int>(i));
                    }
                });
            } catch (const std::system_error&) {
                // No thread to be had: every clip is then made by its first get().
            }
        });
    }

private:
    // Calling recipes() here completes the catalogue before the bank, so at exit it is destroyed
    // after the bank, whose worker may read it until joined.
    Bank() : m_clips(recipes().size()), m_busy(recipes().size(), false) {}

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::shared_ptr<AudioClip>> m_clips;
    std::vector<bool> m_busy;
    // Goes up once per clip, so it equals m_clips.size() exactly when all are made.
    std::size_t m_made = 0;
    std::once_flag m_started;
    // Atomic because the worker reads it without taking m_mutex.
    std::atomic<bool> m_stop = false;
    std::thread m_worker;
};

// Shared by get() and find(), which log an unknown name. synthesize() calls indexOf() directly and
// stays silent.
int checkedIndex(std::string_view name) {
    const int i = indexOf(name);
    if (i < 0) {
        log::error(cat("Audio: the sound bank has no clip \"", name, "\""));
    }
    return i;
}

} // namespace

std::string_view impactClip(ImpactSurface surface) {
    switch (surface) {
        case ImpactSurface::Flesh:
            return "hit_thud";
        case ImpactSurface::Ground:
            return "impact_ground";
        case ImpactSurface::Wood:
            return "impact_wood";
        case ImpactSurface::Water:
            return "impact_water";
        case ImpactSurface::Metal:
            return "impact_metal";
    }
    // Reached only by a value outside the enum. With no default case in the switch, compilers can
    // warn when a new surface is left out.
    return "impact_ground";
}

std::string_view stepClip(StepWeight weight) {
    switch (weight) {
        case StepWeight::Player:
            return "footstep";
        case StepWeight::Small:
            return "step_small";
        case StepWeight::Medium:
            return "step_medium";
        case StepWeight::Large:
            return "step_large";
    }
    return "footstep";
}

// Joins the names just as buildRecipes() does, so the result can be looked up in the bank: Wolf
// and Hurt give "wolf_hurt".
std::string voiceClip(VoiceFamily family, Utterance utterance) {
    return cat(kFamilyNames[static_cast<int>(family)], "_", kUtteranceNames[static_cast<int>(utterance)]);
}

std::span<const std::string_view> SoundBank::names() {
    return recipeNames();
}

std::shared_ptr<AudioClip> SoundBank::get(std::string_view name) {
    const int i = checkedIndex(name);
    return i < 0 ? nullptr : Bank::instance().get(i);
}

std::shared_ptr<AudioClip> SoundBank::find(std::string_view name) {
    const int i = checkedIndex(name);
    return i < 0 ? nullptr : Bank::instance().find(i);
}

void SoundBank::preload() {
    Bank::instance().startWorker();
}

bool SoundBank::allReady() {
    return Bank::instance().allReady();
}

// get() returns at once for a finished clip and waits for one the worker is busy with, so when the
// loop ends every clip exists.
void SoundBank::makeAll() {
    for (std::size_t i = 0; i < recipes().size(); ++i) {
        Bank::instance().get(static_cast<int>(i));
    }
}

// Goes around Bank entirely: the result is not stored, does not count towards allReady(), and is
// made anew on each call.
std::shared_ptr<AudioClip> SoundBank::synthesize(std::string_view name) {
    const int i = indexOf(name);
    return i < 0 ? nullptr : make(recipes()[static_cast<std::size_t>(i)]);
}

} // namespace eng
