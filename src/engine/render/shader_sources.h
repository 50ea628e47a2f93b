// Shader sources: the renderer's GLSL programs, written once for both desktop GL 3.3 core and
// OpenGL ES 3.0 (the phone build). Bodies carry no #version line; withShaderHeader() puts the header of
// a dialect in front (for ES also the default precisions), followed by any #defines of a variant.
// Bodies keep to what GLSL ES 3.00 has. Pure strings: no GL is needed to read them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class ShaderDialect { Glsl330, GlslEs300 };

std::string_view shaderHeader(ShaderDialect dialect);
// header + defines + body.
std::string withShaderHeader(std::string_view body, ShaderDialect dialect, std::string_view defines = {});

struct ShaderProgramSource {
    const char* name;
    std::string_view vertex;
    std::string_view fragment;
    std::string_view defines; // prepended to both stages after the header
};

// Every built-in program, in the order the renderer compiles them.
const std::vector<ShaderProgramSource>& builtInShaderPrograms();

// The declarations put before a post effect's fragment body (see post_effect.h).
std::string_view postBlitPrelude();
std::string_view postMeshPrelude();
// The vertex stages of post passes.
std::string_view fullscreenVertexSource();
std::string_view meshVertexSource();

} // namespace eng
