#include "orva_tmem_hasher.h"

#include <algorithm>
#include <cstring>

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

namespace Orva {
namespace {

constexpr uint32_t kTMEMBytes = 4096;
constexpr uint32_t kPaletteStart = 2048;
// TMEM keeps each palette entry quadrupled: one entry every 8 bytes.
constexpr uint32_t kPaletteEntryBytes = 8;

class TexelHasher {
public:
    TexelHasher(const uint8_t* TMEM, uint32_t siz, uint32_t regionSize, uint32_t version, bool usesTLUT)
        : TMEM(TMEM), siz(siz), regionSize(regionSize), version(version), recordsPalette(version >= 5 && usesTLUT) {}

    // Bytes [offset, offset + length) of the region at `base`, wrapped at
    // the region's end so that the region is covered at most once.
    void range(uint32_t offset, uint32_t base, uint32_t length, bool odd) {
        // 64-bit sum: a length that wrapped below zero still counts as
        // running past the region.
        if (uint64_t(offset) + length > regionSize) {
            append(base + offset, regionSize - offset);
            length = std::min(uint32_t(offset + length - regionSize), offset);
            offset = 0;
        }
        const uint32_t start = base + offset;
        if (!odd || version <= 3) {
            append(start, length);
            return;
        }
        // Odd rows lie with the 32-bit halves of each 64-bit word swapped:
        // the whole words are hashed as they lie, the last partial one from
        // its swapped halves.
        const uint32_t whole = length & ~7u;
        append(start, whole);
        const uint32_t p = start + whole;
        const uint32_t rest = length & 7u;
        if (rest >= 5) {
            append(p, rest - 4);
            append(p + 4, 4);
        } else if (rest >= 1) {
            append(p + 4, rest);
        }
    }

    // Pieces are gathered before they reach the hash: rows and palette
    // entries are often only a few bytes each, and a name that fits the
    // buffer is hashed in one call, without a streaming state.
    void appendRaw(const uint8_t* bytes, size_t size) {
        if (size >= sizeof(buffer)) {
            flush();
            XXH3_64bits_update(&state, bytes, size);
            return;
        }
        if (pending + size > sizeof(buffer)) flush();
        std::memcpy(buffer + pending, bytes, size);
        pending += size;
    }
    void append(uint32_t at, uint32_t size) {
        if (size == 0) return;
        const uint8_t* bytes = TMEM + at;
        appendRaw(bytes, size);
        if (!recordsPalette) return;
        if (siz == 0) {
            for (uint32_t i = 0; i < size; i++) {
                usedIndices[bytes[i] >> 4] = true;
                usedIndices[bytes[i] & 0xF] = true;
            }
        } else {
            for (uint32_t i = 0; i < size; i++) usedIndices[bytes[i]] = true;
        }
    }

    // Versions before 5 hash the whole palette area, later ones only the
    // entries the texels recorded.
    void palette(uint32_t bank, uint32_t entries) {
        recordsPalette = false;
        if (version <= 4) {
            append(bank, entries * kPaletteEntryBytes);
            return;
        }
        for (uint32_t k = 0; k < entries; k++) {
            if (usedIndices[k]) append(bank + k * kPaletteEntryBytes, kPaletteEntryBytes);
        }
    }

    uint64_t digest() {
        if (!streaming) return XXH3_64bits(buffer, pending);
        flush();
        return XXH3_64bits_digest(&state);
    }

private:
    const uint8_t* TMEM;
    uint32_t siz;
    uint32_t regionSize;
    uint32_t version;
    bool recordsPalette;
    bool usedIndices[256] = {};
    XXH3_state_t state;
    // Room for a whole TMEM's texels with a palette bank and the trailer.
    uint8_t buffer[4096 + 256];
    size_t pending = 0;
    bool streaming = false;

    void flush() {
        if (!streaming) {
            XXH3_64bits_reset(&state);
            streaming = true;
        }
        if (pending > 0) XXH3_64bits_update(&state, buffer, pending);
        pending = 0;
    }
};

}  // namespace

uint64_t TMEMHasher::hash(const uint8_t* TMEM, const LoadTile& loadTile, uint16_t width, uint16_t height, uint32_t tlut,
                          uint32_t version) {
    const bool usesTLUT = tlut != 0;
    const uint32_t siz = loadTile.siz;
    const bool rgba32 = loadTile.fmt == 0 && siz == 3;
    const uint32_t regionSize = (rgba32 || (version > 2 && usesTLUT)) ? 2048 : 4096;
    const uint32_t mask = regionSize - 1;
    uint32_t rowBytes = rgba32 ? uint32_t(width) * 2 : (uint32_t(width) << siz) >> 1;
    if (rowBytes == 0) rowBytes = 1;
    const uint32_t stride = uint32_t(loadTile.line) * 8;
    const uint32_t start = (uint32_t(loadTile.tmem) * 8) & mask;

    TexelHasher hasher(TMEM, siz, regionSize, version, usesTLUT);
    if (version <= 1 || rowBytes >= stride) {
        const uint32_t length = rowBytes + (uint32_t(height) - 1) * stride;
        hasher.range(start, 0, length, false);
        // RGBA32 texels keep their blue and alpha in TMEM's upper half.
        if (rgba32) hasher.range(start, kTMEMBytes / 2, length, false);
    } else {
        for (uint32_t i = 0; i < height; i++) hasher.range((start + i * stride) & mask, 0, rowBytes, (i & 1) != 0);
        if (rgba32) {
            for (uint32_t j = 0; j < height; j++) {
                hasher.range((start + j * stride) & mask, kTMEMBytes / 2, rowBytes, (j & 1) != 0);
            }
        }
    }

    if (usesTLUT) {
        if (siz == 0) {
            // The tile's palette field is 4 bits: one of 16 banks.
            hasher.palette(kPaletteStart + 128 * (loadTile.palette & 0xF), 16);
        } else {
            hasher.palette(kPaletteStart, 256);
        }
    }

    const uint8_t trailer[12] = {
        uint8_t(width),         uint8_t(width >> 8),         uint8_t(height),     uint8_t(height >> 8),
        uint8_t(tlut),          uint8_t(tlut >> 8),          uint8_t(tlut >> 16), uint8_t(tlut >> 24),
        uint8_t(loadTile.line), uint8_t(loadTile.line >> 8), uint8_t(siz),        uint8_t(loadTile.fmt),
    };
    hasher.appendRaw(trailer, sizeof(trailer));
    return hasher.digest();
}

}  // namespace Orva
