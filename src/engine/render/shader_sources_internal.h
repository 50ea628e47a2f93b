// The shader bodies shared between the files of the shader sources: the mesh vertex stage and the
// surface fragment stage (surface_shader_sources.cpp), and the fog function that the surface and the
// sprite fragment stages both put in their bodies (a macro, so that it joins the literals at compile
// time).
#pragma once

#include "engine/render/shader_sources.h"

// Returns how much of a surface still shows at a distance d (metres) in the frame's fog.
#define ZK_FOG_FUNCTION                                                                                      \
    "uniform int u_fogMode;\n"                                                                               \
    "uniform vec3 u_fogColour;\n"                                                                            \
    "uniform vec3 u_fogParams;\n"                                                                            \
    "float fogVisibility(float d) {\n"                                                                       \
    "    if (u_fogMode == 1) return clamp((u_fogParams.y - d) / max(u_fogParams.y - u_fogParams.x, 0.001), " \
    "0.0, 1.0);\n"                                                                                           \
    "    if (u_fogMode == 2) return exp(-u_fogParams.z * d);\n"                                              \
    "    if (u_fogMode == 3) { float k = u_fogParams.z * d; return exp(-k * k); }\n"                         \
    "    return 1.0;\n"                                                                                      \
    "}\n"

namespace eng {

// Lit, unlit, water, terrain and foliage surfaces, by the variant's #defines (see the file).
std::string_view surfaceFragmentSource();

} // namespace eng
