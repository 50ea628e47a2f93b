// Asset files: where the engine finds the files the game ships beside its designer data (for now the
// UI font, which the 2D text and the 3D text both draw with).
//
// Until the program says otherwise the build's default is used (ZK_FONT_FILE, the system's DejaVu Sans);
// the program points it into the game's data folder at start, before the first text is drawn. A font
// named later affects only fonts loaded after. Main thread.
#pragma once

#include <string>

namespace eng {

const std::string& fontFile();
void setFontFile(std::string path);
// The build's default font file.
const std::string& builtInFontFile();

} // namespace eng
