// Bullet's heap: every allocation Bullet makes goes through here, and small blocks are kept for reuse.
//
// While creatures and vehicles move, Bullet keeps taking and giving back small blocks: broadphase
// tree nodes as bodies move between its trees, collision algorithms and manifolds as pairs of
// bodies start and stop overlapping. Each freed block of up to kLargest bytes goes onto a free list
// of its size class and the next request of that class takes it from there, so a world in steady
// motion asks the system heap for nothing. Larger blocks go straight to and from malloc. Blocks are
// never given back to the system: the lists hold at most what Bullet held at its busiest.
//
// The pool is installed before main (a static initialiser of this file, which PhysicsWorldImpl's
// call of installBulletBlockPool links in), so every block Bullet frees was taken from it. Bullet may
// run on any thread; a mutex guards the lists.
#include "engine/physics/physics_world_internal.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace eng {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 64; // size classes of 16, 32, ... kLargest bytes
constexpr std::size_t kLargest = kGrain * kClasses;
constexpr std::uint32_t kUnpooled = 0xFFFFFFFFu;

// In front of every block: its size class, padded so that the block keeps malloc's alignment.
struct alignas(std::max_align_t) BlockHeader {
    std::uint32_t sizeClass;
};

struct FreeBlock {
    FreeBlock* next;
};

std::mutex g_mutex;
FreeBlock* g_free[kClasses] = {};

void* allocateBlock(std::size_t size) {
    const std::size_t sizeClass = size == 0 ? 0 : (size - 1) / kGrain; // blocks of (class + 1) grains
    if (sizeClass < kClasses) {
        {
            const std::lock_guard<std::mutex> lock(g_mutex);
            if (FreeBlock* block = g_free[sizeClass]) {
                g_free[sizeClass] = block->next;
                return block;
            }
        }
        auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + (sizeClass + 1) * kGrain));
        if (!header) {
            return nullptr;
        }
        header->sizeClass = static_cast<std::uint32_t>(sizeClass);
        return header + 1;
    }
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!header) {
        return nullptr;
    }
    header->sizeClass = kUnpooled;
    return header + 1;
}

void freeBlock(void* memory) {
    if (!memory) {
        return;
    }
    BlockHeader* header = static_cast<BlockHeader*>(memory) - 1;
    if (header->sizeClass == kUnpooled) {
        std::free(header);
        return;
    }
    auto* block = static_cast<FreeBlock*>(memory);
    const std::lock_guard<std::mutex> lock(g_mutex);
    block->next = g_free[header->sizeClass];
    g_free[header->sizeClass] = block;
}

struct InstallPool {
    InstallPool() { installBulletBlockPool(); }
} g_installPool;

static_assert(kLargest >= 1024, "the broadphase nodes and the collision algorithms are pooled");

} // namespace

void installBulletBlockPool() {
    btAlignedAllocSetCustom(allocateBlock, freeBlock);
}

} // namespace eng
