// A pack's low-mip cache file: records of small, already laid-out mip
// chains, all uploaded through one buffer when the pack is loaded.
#include "orva_low_mip_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "orva_image_header.h"
#include "orva_replacement_image.h"

namespace Orva {

namespace {

// The value is built byte by byte, so neither the host's byte order nor the address's alignment
// matters: a name of any length can leave the next record at an odd offset. The bytes 00 02 00 00
// give 512.
uint32_t readLittle32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

// Rounds up to the next multiple and leaves an exact multiple alone: with 512, 700 becomes 1024
// and 512 stays 512.
uint64_t alignUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// The number of textures the file's records would add to `known`, counted
// from their headers alone, so that a file of too many is refused before a
// single texture is made. A torn record ends the count: the load that
// follows refuses it.
uint64_t countNewRecords(const uint8_t* bytes, uint64_t byteCount,
                         const std::unordered_map<std::string, LowMipCacheTexture>& known) {
    // A set, so that a name repeated within the file counts once, as the load makes one texture of
    // it.
    std::unordered_set<std::string> names;
    uint64_t offset = 0;
    while (offset < byteCount && byteCount - offset >= 28) {
        const uint8_t* head = bytes + offset;
        const uint64_t levels = readLittle32(head + 20), nameLength = readLittle32(head + 24);
        // Both values are 64 bits wide, so the product and sum can't wrap. Past this test the
        // level table and the name lie inside the file.
        if (byteCount - offset - 28 < levels * 8 + nameLength) break;
        std::string name(reinterpret_cast<const char*>(head + 28 + levels * 8), nameLength);
        // The same slash change as in the load. Without it a name could miss its match in `known`
        // and be counted as new.
        std::replace(name.begin(), name.end(), '\\', '/');
        offset += 28 + levels * 8 + nameLength;
        for (uint64_t i = 0; i < levels && offset <= byteCount; i++) {
            // Levels start at multiples of 512 counted from the file's start, not the record's.
            // The next record follows the last level directly, without padding.
            offset = alignUp(offset, 512) + readLittle32(head + 28 + 4 * i);
        }
        if (known.count(name) == 0) names.insert(std::move(name));
    }
    return names.size();
}

}  // namespace

// Works in two stages. The first walks the file, checks it and gathers textures, barriers and
// copies in local lists; the second, reached when no record failed, fills the map and records the
// commands. The copies read `uploadBuffer` when the list runs, so the caller must keep it alive
// until the GPU has finished them.
bool loadLowMipCache(kiln::RenderDevice* device, kiln::RenderCommandList* commandList, const uint8_t* bytes,
                     uint64_t byteCount, std::unique_ptr<kiln::RenderBuffer>& uploadBuffer,
                     std::unordered_map<std::string, LowMipCacheTexture>& lowMipTextures, uint64_t& totalBytes) {
    if (byteCount == 0) return true;
    // The file's bytes bound the textures' bytes: the whole file is checked
    // before anything is made of it.
    if (totalBytes > ReplacementLowMipCacheMaximumBytes ||
        byteCount > ReplacementLowMipCacheMaximumBytes - totalBytes) {
        std::fprintf(stderr, "A low mip cache of %llu bytes would take the stand-ins past %llu bytes.\n",
                     static_cast<unsigned long long>(byteCount),
                     static_cast<unsigned long long>(ReplacementLowMipCacheMaximumBytes));
        return false;
    }
    if (lowMipTextures.size() + countNewRecords(bytes, byteCount, lowMipTextures) >
        ReplacementLowMipCacheMaximumRecords) {
        std::fprintf(stderr, "A low mip cache would make more than %llu stand-ins.\n",
                     static_cast<unsigned long long>(ReplacementLowMipCacheMaximumRecords));
        return false;
    }
    // The buffer is a byte-for-byte image of the file, so an offset found while parsing serves
    // unchanged as the source offset of a copy.
    uploadBuffer = device->createBuffer(kiln::RenderBufferDesc::UploadBuffer(byteCount));
    void* mapped = uploadBuffer->map();
    if (mapped == nullptr) return false;
    std::memcpy(mapped, bytes, byteCount);
    uploadBuffer->unmap();

    // Owns a texture until the whole file has passed, so that an early return frees what was made
    // so far.
    struct Pending {
        std::string name;
        std::unique_ptr<Texture> texture;
    };
    std::vector<Pending> pending;
    std::unordered_set<std::string> pendingNames;
    std::vector<kiln::RenderTextureBarrier> barriers;
    // The plain pointer stays good after the texture is released into the map, since the object
    // itself does not move.
    struct Copy {
        Texture* texture;
        uint32_t level;
        kiln::RenderTextureCopyLocation source;
    };
    std::vector<Copy> copies;
    // Compares by subtraction so that a huge length can't wrap the sum. With 1000 bytes, offset
    // 990 and length 20, 20 is more than the 10 left and the answer is no.
    const auto fits = [byteCount](uint64_t offset, uint64_t length) {
        return offset <= byteCount && length <= byteCount - offset;
    };

    uint64_t offset = 0;
    bool failed = false;
    while (offset < byteCount && !failed) {
        const uint64_t record = offset;
        // Trailing bytes too few for a header fail the load instead of being ignored.
        if (!fits(record, 28)) {
            failed = true;
            break;
        }
        const uint8_t* head = bytes + record;
        const uint32_t magic = readLittle32(head), version = readLittle32(head + 4);
        const uint32_t width = readLittle32(head + 8), height = readLittle32(head + 12);
        const uint32_t formatCode = readLittle32(head + 16), levels = readLittle32(head + 20);
        const uint32_t nameLength = readLittle32(head + 24);
        if (magic != ReplacementMipmapCacheHeaderMagic || version > ReplacementMipmapCacheHeaderVersion ||
            !fits(record + 28, uint64_t(levels) * 8 + nameLength)) {
            failed = true;
            break;
        }
        // Sizes, pitches and name follow the 28-byte header. With 3 levels the sizes start at 28,
        // the pitches at 40 and the name at 52.
        const uint8_t* levelSizes = head + 28;
        const uint8_t* rowPitches = levelSizes + 4 * uint64_t(levels);
        std::string name(reinterpret_cast<const char*>(rowPitches + 4 * uint64_t(levels)), nameLength);
        std::replace(name.begin(), name.end(), '\\', '/');
        offset = record + 28 + uint64_t(levels) * 8 + nameLength;

        const bool known = lowMipTextures.count(name) != 0 || pendingNames.count(name) != 0;
        // The first record of a name wins. A repeated one is still walked level by level, because
        // the next record's place is known only from these sizes.
        if (known) {
            for (uint32_t i = 0; i < levels && !failed; i++) {
                offset = alignUp(offset, 512);
                const uint32_t size = readLittle32(levelSizes + 4 * i);
                if (!fits(offset, size)) failed = true;
                offset += size;
            }
            continue;
        }

        // A record the GPU could not take is as bad as a torn one: no
        // format, no size, more levels than its size has, or texels that
        // sit apart from 512-byte level starts.
        const kiln::RenderFormat format = renderFormatFromDXGI(formatCode);
        // Counts the halvings of the longer side down to 1: 256 by 64 gives 9 levels.
        uint32_t possibleLevels = 0;
        for (uint32_t side = std::max(width, height); side > 0; side >>= 1) possibleLevels++;
        if (format == kiln::RenderFormat::UNKNOWN || kiln::formatByteSize(format) == 12 || width == 0 || height == 0 ||
            width > ReplacementImageMaxDimension || height > ReplacementImageMaxDimension || levels == 0 ||
            levels > possibleLevels) {
            failed = true;
            break;
        }
        // Holds the cap at the point of creation too, counting the textures still pending.
        if (lowMipTextures.size() + pending.size() >= ReplacementLowMipCacheMaximumRecords) {
            std::fprintf(stderr, "A low mip cache would make more than %llu stand-ins.\n",
                         static_cast<unsigned long long>(ReplacementLowMipCacheMaximumRecords));
            failed = true;
            break;
        }
        auto texture = std::make_unique<Texture>();
        texture->format = format;
        texture->width = width;
        texture->height = height;
        texture->mipmaps = levels;
        texture->texture = device->createTexture(kiln::RenderTextureDesc::Texture2D(width, height, levels, format));
        const uint32_t blockSide = kiln::isBlockCompressedFormat(format) ? 4 : 1;
        const uint32_t elementBytes = kiln::formatByteSize(format);
        for (uint32_t i = 0; i < levels; i++) {
            barriers.push_back({texture->texture.get(), kiln::RenderTextureLayout::COPY_DEST});
            offset = alignUp(offset, 512);
            const uint32_t size = readLittle32(levelSizes + 4 * i), pitch = readLittle32(rowPitches + 4 * i);
            const uint32_t levelWidth = std::max(width >> i, 1u), levelHeight = std::max(height >> i, 1u);
            // The pitch is in bytes but the footprint wants texels. A pitch of 256 is 64 texels at
            // 4 bytes each, or 32 blocks and so 128 texels with 8-byte blocks.
            const uint64_t rowLength = blockSide * ((uint64_t(pitch) + elementBytes - 1) / elementBytes);
            const uint64_t rows = (levelHeight + blockSide - 1) / blockSide;
            // The copy reads whole rows at the pitch: they must lie inside
            // the level, and the level inside the file.
            if (!fits(offset, size) || rowLength < levelWidth || rowLength > UINT32_MAX ||
                rows * (rowLength / blockSide) * elementBytes > size) {
                // This leaves the level loop only. The half-described texture still joins
                // `pending`, and the return below destroys it.
                failed = true;
                break;
            }
            copies.push_back(
                {texture.get(), i,
                 kiln::RenderTextureCopyLocation::PlacedFootprint(uploadBuffer.get(), format, levelWidth, levelHeight,
                                                                  1, uint32_t(rowLength), offset)});
            offset += size;
            texture->memorySize += size;
        }
        pendingNames.insert(name);
        pending.push_back({name, std::move(texture)});
    }
    // Up to here the map, `totalBytes` and the command list are untouched, which is what makes a
    // failure leave no trace in them.
    if (failed) return false;

    // The map receives a raw pointer, so ownership passes to its holder. The bytes added are level
    // sizes without headers or padding, so they can't exceed the file size tested against the cap.
    for (Pending& p : pending) {
        totalBytes += p.texture->memorySize;
        lowMipTextures[p.name] = {p.texture.release(), false};
    }
    // Empty when the file held nothing but known names. Otherwise the textures must be in the copy
    // layout before the copies below, and they are left in it.
    if (!barriers.empty()) {
        commandList->barriers(kiln::RenderBarrierStage::COPY, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
    }
    for (const Copy& copy : copies) {
        commandList->copyTextureRegion(
            kiln::RenderTextureCopyLocation::Subresource(copy.texture->texture.get(), copy.level), copy.source);
    }
    return true;
}

}  // namespace Orva
