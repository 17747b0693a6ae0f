// The draw-call debugger's view of the GPU side: the loaded texture pack of
// the GPU texture cache, the TMEM bytes its textures were made from, and the
// raster shader text of a call.
#pragma once

#include "orva_debugger_tree.h"

namespace Orva {

class GPUTextureCache;

class GPUDebuggerServices : public DebuggerServices {
public:
    // May be null: a renderer without a texture cache has no pack either.
    GPUTextureCache* textureCache = nullptr;

    bool singleReplacementDirectory() const override;
    uint32_t replacementHashVersion() const override;
    std::filesystem::path replacementDirectory() const override;
    std::optional<DebuggerReplacement> findReplacement(uint64_t hash) const override;
    void addReplacement(uint64_t hash, const std::string& relativePath, uint32_t shift) override;
    void setReplacementShift(uint64_t hash, uint32_t shift) override;
    void setReplacementOperation(uint64_t hash, uint32_t operation) override;
    bool textureTMEM(uint64_t hash, uint64_t workloadId, std::vector<uint8_t>& bytes) override;
    std::pair<std::string, std::string> shaderText(const ShaderDescription& desc) override;
};

}  // namespace Orva
