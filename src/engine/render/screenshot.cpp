#include "engine/log/log.h"
#include "engine/render/render_system.h"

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
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        log::error(cat("Screenshot ", path, ": cannot write the file"));
        return false;
    }
    log::info(cat("Screenshot ", path, ": ", image.width, "x", image.height));
    return true;
}

} // namespace eng
