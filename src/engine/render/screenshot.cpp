#include "engine/log/log.h"
#include "engine/render/render_system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace eng {

bool RenderSystem::saveScreenshot(const std::string& path) const {
    const FrameImage image = lastFrame();
    if (image.width == 0 || image.height == 0) {
        log::error(cat("Screenshot ", path, ": no frame has been drawn", hasGl() ? "" : " (no GL)"));
        return false;
    }
    // Encoded in memory and written here, so that a short write (a full disk) or a failed close is
    // seen: the image writer's own file output does not check them.
    int size = 0;
    unsigned char* png =
        stbi_write_png_to_mem(image.rgba.data(), image.width * 4, image.width, image.height, 4, &size);
    if (!png) {
        log::error(cat("Screenshot ", path, ": cannot encode the image"));
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written =
        file && std::fwrite(png, 1, static_cast<std::size_t>(size), file) == static_cast<std::size_t>(size);
    const int openError = file ? 0 : errno;
    const bool closed = file && std::fclose(file) == 0;
    STBIW_FREE(png);
    if (!written || !closed) {
        log::error(cat("Screenshot ", path, ": cannot write the file (",
                       std::strerror(openError ? openError : errno), ")"));
        std::remove(path.c_str());
        return false;
    }
    log::info(cat("Screenshot ", path, ": ", image.width, "x", image.height));
    return true;
}

} // namespace eng
