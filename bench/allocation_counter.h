// Counts heap allocations for the zero-allocations-per-frame budget.
//
// Include this header in exactly one source file of a program (a benchmark, or the test that holds a
// steady frame to the budget): it replaces the program's global allocation functions with counting
// ones. frame_allocations.h runs engine frames as a benchmark's iterations with it.
//
// A frame's count is what the thread that runs the frame allocates while a FrameCount is open on it:
// the sound bank's synthesis worker and a scene loader's preparation run beside the frame loop, and
// what they allocate is no part of a frame. Two counts are kept: `operator new` (our code and the
// C++ libraries) and, outside the sanitizers, every call of C's malloc, calloc and realloc as well
// (operator new's included), which also sees what C and C++ libraries such as Bullet, Detour or the
// GL driver take from the heap themselves.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZK_COUNT_MALLOC 0
#else
#define ZK_COUNT_MALLOC 1
#endif

namespace bench {

// Every operator new of the program, on any thread: 0 means the replacements are not in use.
inline std::atomic<long> g_allocations{0};
// This thread's allocations while a FrameCount is open on it.
inline thread_local bool t_inFrame = false;
inline thread_local long t_frameNews = 0;
inline thread_local long t_frameMallocs = 0;
// Set by a benchmark while it measures, to stop at each allocation of a frame (for a debugger's
// backtrace).
inline std::atomic<bool> g_trap{false};
// Called for each allocation of a frame while g_trap is set: a debugger's breakpoint here shows where
// they come from. `how` is "new" or the C function's name.
[[gnu::noinline]] inline void allocatedInMeasuredFrame(const char* how, std::size_t size) {
    t_inFrame = false; // what the report itself allocates is not counted
    std::fprintf(stderr, "%s of %zu bytes in a measured frame\n", how, size);
    t_inFrame = true;
}

// Counts what this thread allocates from its construction to its destruction.
class FrameCount {
public:
    FrameCount() : m_news(t_frameNews), m_mallocs(t_frameMallocs) { t_inFrame = true; }
    ~FrameCount() { t_inFrame = false; }
    FrameCount(const FrameCount&) = delete;
    FrameCount& operator=(const FrameCount&) = delete;
    // operator new calls so far.
    long news() const { return t_frameNews - m_news; }
    // malloc, calloc and realloc calls so far (operator new's among them); 0 where not counted.
    long mallocs() const { return t_frameMallocs - m_mallocs; }

private:
    long m_news;
    long m_mallocs;
};

inline void countNew(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (t_inFrame) {
        ++t_frameNews;
        if (g_trap.load(std::memory_order_relaxed)) {
            allocatedInMeasuredFrame("new", size);
        }
    }
}

} // namespace bench

// GCC cannot see that these replacements pair up.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// The array and no-throw forms of the library call these.
void* operator new(std::size_t size) {
    bench::countNew(size);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
    bench::countNew(size);
    const auto alignment = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

#pragma GCC diagnostic pop

#if ZK_COUNT_MALLOC
// glibc's own allocator under its internal names: replacing malloc, calloc and realloc in the program
// and handing on to these keeps free (and everything else) working on every block.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

namespace bench {
inline void countMalloc(const char* how, std::size_t size) {
    if (t_inFrame) {
        ++t_frameMallocs;
        if (g_trap.load(std::memory_order_relaxed)) {
            allocatedInMeasuredFrame(how, size);
        }
    }
}
} // namespace bench

extern "C" void* malloc(std::size_t size) {
    bench::countMalloc("malloc", size);
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    bench::countMalloc("calloc", count * size);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
    bench::countMalloc("realloc", size);
    return __libc_realloc(p, size);
}
#endif
