// zembrak-icons OUT_DIR SIZE...: writes OUT_DIR/<SIZE>x<SIZE>/apps/<name>.png for each size, the icon
// theme layout that the install step copies under share/icons/hicolor.
#include "app/icon.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Sizes are handled in the order given, and the first one refused or not written ends the run, so
// icons of earlier sizes stay on disk.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: zembrak-icons OUT_DIR NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // atoi gives 0 for text that does not start with a number, so the lower bound refuses that
        // too.
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "zembrak-icons: \"%s\" is not an icon size\n", argv[i]);
            return 2;
        }
        const std::filesystem::path dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        // The error code keeps this from throwing; a directory that could not be made shows up as
        // a failed write below.
        std::filesystem::create_directories(dir, ec);
        const std::string file = (dir / (name + ".png")).string();
        const auto rgba = game::paintIcon(size);
        // Rows are packed without padding: at size 48 the stride is 192 bytes.
        if (!stbi_write_png(file.c_str(), size, size, 4, rgba.data(), size * 4)) {
            std::fprintf(stderr, "zembrak-icons: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
