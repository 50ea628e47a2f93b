/*
 * Holds one process-wide font path that starts as the build default.
 */
#include "engine/core/asset_files.h"

#ifndef ZK_FONT_FILE
#define ZK_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace eng {
namespace {

std::string& current() {
    static std::string path = ZK_FONT_FILE;
    return path;
}

} // namespace

// Refers to the live string, so a held reference sees later setFontFile calls.
const std::string& fontFile() {
    return current();
}

void setFontFile(std::string path) {
    current() = std::move(path);
}

const std::string& builtInFontFile() {
    static const std::string path = ZK_FONT_FILE;
    return path;
}

} // namespace eng
