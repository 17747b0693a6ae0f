// Replacement images from pack files turned into GPU textures: DDS files
// with every level they store, compressed blocks uploaded as they are, and
// PNG files decoded to 8-bit RGBA. The caller owns the command list (begun
// before, submitted after) and keeps the upload buffer until it has run.
#pragma once

#include <kiln/kiln.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "orva_texture_map.h"

namespace Orva {

// The render format of a DXGI format number; UNKNOWN for any number the
// replacements do not take.
kiln::RenderFormat renderFormatFromDXGI(uint32_t dxgiFormat);

// Decodes a DDS or PNG file. Null when the bytes are neither, or their
// header is refused, or the image would take more than `maximumBytes` of
// upload data (checked from the header, before anything is decoded), or the
// decoder fails, or the upload buffer can't be mapped; `refusal` (when
// given) then says why.
std::unique_ptr<Texture> loadTextureFromBytes(kiln::RenderDevice* device, kiln::RenderCommandList* commandList,
                                              const std::vector<uint8_t>& bytes,
                                              std::unique_ptr<kiln::RenderBuffer>& uploadBuffer,
                                              kiln::RenderPool* pool = nullptr, std::mutex* poolMutex = nullptr,
                                              std::string* refusal = nullptr, uint64_t maximumBytes = UINT64_MAX);

bool setDDS(Texture* texture, kiln::RenderDevice* device, kiln::RenderCommandList* commandList, const uint8_t* bytes,
            size_t byteCount, std::unique_ptr<kiln::RenderBuffer>& uploadBuffer, kiln::RenderPool* pool,
            std::mutex* poolMutex, std::string* refusal = nullptr, uint64_t maximumBytes = UINT64_MAX);

// Rows of `rowPitch` bytes, `height` of them, `byteCount` in all. False
// (nothing recorded) when the upload buffer can't be mapped.
bool setRGBA32(Texture* texture, kiln::RenderDevice* device, kiln::RenderCommandList* commandList,
               const uint8_t* pixels, size_t byteCount, uint32_t width, uint32_t height, uint32_t rowPitch,
               std::unique_ptr<kiln::RenderBuffer>& uploadBuffer, kiln::RenderPool* pool, std::mutex* poolMutex,
               std::string* refusal = nullptr);

// The upload bytes a PNG of this size takes (rows padded to 256 bytes).
uint64_t rgba32UploadBytes(uint32_t width, uint32_t height);

}  // namespace Orva
