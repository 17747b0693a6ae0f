/*
 * Answers the debugger panels' questions about the texture pack, TMEM bytes and shader text from
 * the GPU texture cache and the raster shader generator. Reads of the texture map hold its mutex
 * and hand back copies, so no result depends on the lock afterwards. Changes to the pack go
 * through the cache's own methods, called here without that mutex. With no cache, queries give
 * empty or zero answers and changes do nothing; shader text needs no cache.
 */
#include "orva_debugger_services.h"

#include <cstdio>
#include <mutex>

#include "orva_gpu_texture_cache.h"
#include "orva_raster_shader.h"

namespace Orva {

bool GPUDebuggerServices::singleReplacementDirectory() const {
    if (textureCache == nullptr) return false;
    std::lock_guard lock(textureCache->textureMapMutex);
    // Only a pack loaded as the one folder can be edited; an archive cannot.
    return textureCache->textureMap.replacementMap.editable;
}

uint32_t GPUDebuggerServices::replacementHashVersion() const {
    if (textureCache == nullptr) return 0;
    std::lock_guard lock(textureCache->textureMapMutex);
    return textureCache->textureMap.replacementMap.database.configuration.hashVersion;
}

std::filesystem::path GPUDebuggerServices::replacementDirectory() const {
    if (textureCache == nullptr) return {};
    std::lock_guard lock(textureCache->textureMapMutex);
    const ReplacementMap& map = textureCache->textureMap.replacementMap;
    // When several directories are loaded, the last in the list answers.
    return map.replacementDirectories.empty() ? std::filesystem::path() : map.replacementDirectories.back().path;
}

std::optional<DebuggerReplacement> GPUDebuggerServices::findReplacement(uint64_t hash) const {
    if (textureCache == nullptr) return std::nullopt;
    std::lock_guard lock(textureCache->textureMapMutex);
    const ReplacementTexture entry = textureCache->textureMap.replacementMap.database.getReplacement(hash);
    // An entry with an empty path counts as no replacement.
    if (entry.path.empty()) return std::nullopt;
    return DebuggerReplacement{entry.path, uint32_t(entry.shift), uint32_t(entry.operation)};
}

void GPUDebuggerServices::addReplacement(uint64_t hash, const std::string& relativePath, uint32_t shift) {
    if (textureCache == nullptr) return;
    // A failed load is told on stderr only; the caller gets no result to check.
    if (!textureCache->addReplacement(hash, relativePath, ReplacementShift(shift)))
        std::fprintf(stderr, "The replacement %s could not be loaded.\n", relativePath.c_str());
}

void GPUDebuggerServices::setReplacementShift(uint64_t hash, uint32_t shift) {
    if (textureCache != nullptr) textureCache->setReplacementShift(hash, ReplacementShift(shift));
}

void GPUDebuggerServices::setReplacementOperation(uint64_t hash, uint32_t operation) {
    if (textureCache != nullptr) textureCache->setReplacementOperation(hash, ReplacementOperation(operation));
}

bool GPUDebuggerServices::textureTMEM(uint64_t hash, uint64_t workloadId, std::vector<uint8_t>& bytes) {
    if (textureCache == nullptr) return false;
    uint32_t index = 0;
    // This method holds no lock between finding the index and reading the map, so the lookup below
    // checks for null. `bytes` stays untouched on every false return.
    if (!textureCache->useTexture(hash, workloadId, index)) return false;
    std::lock_guard lock(textureCache->textureMapMutex);
    const Texture* texture = textureCache->textureMap.get(index);
    if (texture == nullptr) return false;
    bytes = texture->bytesTMEM;
    return true;
}

std::pair<std::string, std::string> GPUDebuggerServices::shaderText(const ShaderDescription& desc) {
    // The generator gives the vertex text first, while callers expect the pixel text first.
    auto [vertex, pixel] = RasterShader::generateShaderText(desc, true);
    return {std::move(pixel), std::move(vertex)};
}

}  // namespace Orva
