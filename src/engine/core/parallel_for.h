// parallelFor: a short burst of independent jobs spread over the machine's cores — the pictures of a
// scene painted while its loader waits, the rows of a mission's land, the tiles of a navmesh.
//
// work(i) runs once for every i in [0, count), on up to maxThreads threads (0: one per core), the
// calling thread among them; each thread takes the next index as it finishes one, so put the longest
// jobs first. The call returns when every job has returned. When no thread can be started, the ones
// already running and the calling thread share the jobs. work must be safe to run for different
// indices at once and must not throw. Any thread.
#pragma once

#include <cstddef>
#include <functional>

namespace eng {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& work, unsigned maxThreads = 0);

} // namespace eng
