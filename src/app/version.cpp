/*
 * Hands out the version and revision strings that the build supplies as macros, and joins them
 * into one readable line.
 */
#include "app/version.h"

#include <zk_version.h>

namespace game {

const char* versionNumber() {
    return ZK_VERSION;
}

const char* buildRevision() {
    return ZK_REVISION;
}

std::string versionText() {
    std::string text = std::string("Zembrak Hunter ") + ZK_VERSION;
    if (*ZK_REVISION) {
        text += std::string(" (revision ") + ZK_REVISION + ")";
    }
    return text;
}

} // namespace game
