/*
 * Hashes the shader key by its raw bytes, which works only while the struct has no padding, and
 * writes its five words out as shader source text.
 */
#include "orva_shader_common.h"

#include <xxhash.h>

namespace Orva {

uint64_t ShaderDescription::hash() const { return XXH3_64bits(this, sizeof(ShaderDescription)); }

std::string ShaderDescription::toShader() const {
    std::string text = "RenderParams rp;";
    text += "rp.omL = " + std::to_string(omL) + "U;";
    text += "rp.omH = " + std::to_string(omH) + "U;";
    text += "rp.ccL = " + std::to_string(ccL) + "U;";
    text += "rp.ccH = " + std::to_string(ccH) + "U;";
    text += "rp.flags = " + std::to_string(flags) + ";";
    return text;
}

}  // namespace Orva
