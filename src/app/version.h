// The game's version, from the CMake project, and the git revision it was built from (empty when it
// was not built from a checkout).
#pragma once

#include <string>

namespace game {

const char* versionNumber();
const char* buildRevision();
// "Zembrak Hunter 0.1.0 (revision 1a2b3c4d5e)", or without the revision part.
std::string versionText();

} // namespace game
