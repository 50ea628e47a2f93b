/*
 * Compiles and links the shader programs and decides when each is built. buildGlProgram does the
 * GL work for all of them: it looks up the uniform locations and ties the samplers to fixed
 * texture units. buildPrograms picks built-in sources by name, while the shadow and terrain
 * programs wait until they are asked for. Shaders supplied by effects go through customProgram,
 * which caches them by source. Failures in the shadow, terrain and custom paths are remembered, so
 * a broken shader is logged once and not compiled again each frame.
 */
#include "engine/render/gl_renderer_internal.h"

#include "engine/log/log.h"
#include "engine/render/quality_settings.h"

#include <functional>

namespace eng {
namespace {

constexpr ShaderDialect kDialect = ShaderDialect::Glsl330;

// Returns 0 on failure with nothing left to free. The error text is optional here, so a null
// pointer is accepted.
GLuint compileStage(GLenum stage, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        if (error) {
            *error = cat(stage == GL_VERTEX_SHADER ? "vertex" : "fragment", " stage: ", log);
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

void releaseShaderCompiler() {
    // Mesa keeps the GLSL library of built-in functions, compiled, while the compiler may be needed
    // (6 MB on llvmpipe); a later compile makes it again.
    if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) {
        // The call came to desktop GL with version 4.1 and with this extension; other contexts
        // skip it.
        glReleaseShaderCompiler();
    }
}

// A failed build returns a program whose id is 0, which callers test. On success the new program
// is left in use.
GlProgram buildGlProgram(const std::string& vertex, const std::string& fragment, std::string* error) {
    GlProgram p;
    GLuint vs = compileStage(GL_VERTEX_SHADER, vertex, error);
    if (!vs) {
        return p;
    }
    GLuint fs = compileStage(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return p;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Shaders attached to a program are only marked for deletion and go when the program does, so
    // they need no further care on either path below.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof(log), nullptr, log);
        if (error) {
            *error = cat("link: ", log);
        }
        glDeleteProgram(id);
        return p;
    }
    p.id = id;
    // A uniform the program lacks gets -1, and GL ignores writes to that location. This lets one
    // struct serve programs with different uniforms.
    auto loc = [id](const char* name) { return glGetUniformLocation(id, name); };
    p.viewProj = loc("u_viewProj");
    p.shadowMatrix = loc("u_shadowMatrix");
    p.texST = loc("u_texST");
    p.flipV = loc("u_flipV");
    p.colour = loc("u_colour");
    p.lightCount = loc("u_lightCount");
    p.lightDir = loc("u_lightDir");
    p.lightColour = loc("u_lightColour");
    p.ambient = loc("u_ambient");
    p.cameraPos = loc("u_cameraPos");
    p.shadowOn = loc("u_shadowOn");
    p.shadowTexel = loc("u_shadowTexel");
    p.fogMode = loc("u_fogMode");
    p.fogColour = loc("u_fogColour");
    p.fogParams = loc("u_fogParams");
    p.invViewProj = loc("u_invViewProj");
    p.zenith = loc("u_zenith");
    p.horizon = loc("u_horizon");
    p.ground = loc("u_ground");
    p.exposure = loc("u_exposure");
    p.sunDir = loc("u_sunDir");
    p.sunColour = loc("u_sunColour");
    p.canvas = loc("u_canvas");
    p.texelSize = loc("u_texelSize");
    p.time = loc("u_time");
    p.wind = loc("u_wind");
    p.weather = loc("u_weather");
    p.spotPos = loc("u_spotPos");
    p.spotDir = loc("u_spotDir");
    p.spotColour = loc("u_spotColour");
    p.skyZenith = loc("u_skyZenith");
    p.skyHorizon = loc("u_skyHorizon");
    p.layers = loc("u_layers");
    p.params = loc("u_params");
    p.clouds = loc("u_clouds");
    p.moon = loc("u_moon");
    p.nightGlow = loc("u_nightGlow");
    // glUniform1i writes to the program in use, so this must come before the sampler units are
    // set.
    glUseProgram(id);
    // Fixed texture units: the main texture (or post source) on 0, the shadow map on 1.
    for (const char* name : {"u_mainTex", "u_source"}) {
        if (GLint l = loc(name); l >= 0) {
            glUniform1i(l, 0);
        }
    }
    if (GLint l = loc("u_shadowMap"); l >= 0) {
        glUniform1i(l, 1);
    }
    // The bone palette sits on unit 2, where uploadBonePalette binds it.
    if (GLint l = loc("u_bones"); l >= 0) {
        glUniform1i(l, 2);
    }
    return p;
}

// Builds the requested programs whose names match the built-in table exactly, in the table's
// order. It stops at the first failure, leaving those already built for the caller to release. The
// error pointer must not be null.
bool GlRenderer::buildPrograms(std::initializer_list<NamedProgram> programs, std::string* error) {
    for (const ShaderProgramSource& src : builtInShaderPrograms()) {
        for (const NamedProgram& e : programs) {
            if (std::string_view(e.name) != src.name) {
                continue;
            }
            std::string reason;
            *e.program = buildGlProgram(withShaderHeader(src.vertex, kDialect, src.defines),
                                        withShaderHeader(src.fragment, kDialect, src.defines), &reason);
            if (!e.program->id) {
                *error = cat("shader '", src.name, "' failed: ", reason);
                return false;
            }
        }
    }
    // Done once after the whole batch, so the compiler's library is not dropped and made again
    // between programs.
    releaseShaderCompiler();
    return true;
}

// Builds the three depth programs together on first need. Returns false when shadows cannot be
// drawn.
bool GlRenderer::buildShadowPrograms() {
    // m_depth stands for all three, which holds because a failure below clears the whole set.
    if (m_depth.id) {
        return true;
    }
    if (m_shadowProgramsFailed) {
        return false;
    }
    std::string error;
    if (!buildPrograms(
            {{"depth", &m_depth}, {"depth_skinned", &m_depthSkinned}, {"depth_foliage", &m_depthFoliage}},
            &error)) {
        log::error(cat("Renderer: ", error, "; shadows are off"));
        m_shadowProgramsFailed = true;
        // If depth was built and depth_skinned was not, m_depth would still have an id, and the
        // next call would report success. Clearing all three prevents that.
        for (GlProgram* p : {&m_depth, &m_depthSkinned, &m_depthFoliage}) {
            if (p->id) {
                glDeleteProgram(p->id);
            }
            *p = {};
        }
        return false;
    }
    return true;
}

// Returns the ground program for the current quality, building it when first asked for. The fine
// and coarse versions have separate failure flags, so one failing leaves the other usable, and
// m_lit stands in for a failed one.
GlProgram& GlRenderer::terrainProgram() {
    const bool fine = QualitySettings::current().fineGround;
    GlProgram& program = fine ? m_terrain : m_terrainCoarse;
    bool& failed = m_terrainProgramFailed[fine ? 1 : 0];
    if (program.id || failed) {
        return program.id ? program : m_lit;
    }
    std::string error;
    if (!buildPrograms({{fine ? "terrain" : "terrain_coarse", &program}}, &error)) {
        log::error(cat("Renderer: ", error, "; the ground is drawn plainly lit"));
        failed = true;
        return m_lit;
    }
    return program;
}

// Returns null for a shader that did not build. The vertex body is not part of the key, so each
// prelude must go with one vertex body, as in drawRenderer and blit. The pointer leads into the
// cache entry, which a later call may replace.
const GlProgram* GlRenderer::customProgram(std::string_view vertexBody, std::string_view prelude,
                                           std::string_view body) {
    const std::size_t key =
        std::hash<std::string_view>{}(body) ^ (std::hash<std::string_view>{}(prelude) << 1);
    auto it = m_customPrograms.find(key);
    // Comparing the text catches two bodies with the same hash. An entry with id 0 records an
    // earlier failure and returns null without compiling again.
    if (it != m_customPrograms.end() && it->second.source == body) {
        return it->second.program.id ? &it->second.program : nullptr;
    }
    // The fragment source is joined by hand because the prelude must sit between the header and
    // the effect's body.
    std::string fragment(shaderHeader(kDialect));
    fragment += prelude;
    fragment += body;
    std::string reason;
    GlProgram program = buildGlProgram(withShaderHeader(vertexBody, kDialect), fragment, &reason);
    if (!program.id) {
        log::error(cat("Renderer: a post-processing shader failed to build: ", reason));
    }
    releaseShaderCompiler();
    CustomProgram& slot = m_customPrograms[key];
    // The slot may hold another body whose key collided; its program is deleted before being
    // overwritten.
    if (slot.program.id) {
        glDeleteProgram(slot.program.id);
    }
    slot = {std::string(body), program};
    return program.id ? &slot.program : nullptr;
}

} // namespace eng
