// Reads the header of a DDS image: the legacy pixel-format description or
// the extended one that names a DXGI format. Only what the texture packs
// can upload is accepted; everything else is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>

namespace support_dds {

enum class TextureType : uint32_t { Texture1D, Texture2D, Texture3D, Cube };

// What the check of a header found: Ok, or the first thing wrong with it.
enum class HeaderCheck : uint32_t {
    Ok,
    TooShort,
    BadMagic,
    BadHeaderSize,
    BadPixelFormatSize,
    BadDimensions,
    BadDepth,
    BadMipCount,
    BadArraySize,
    BadResourceDimension,
    UnsupportedFormat,
    DataTooShort,
};

// The refusal's text, for a pack author reading the log.
const char* headerCheckMessage(HeaderCheck result);

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint32_t mipCount = 1;
    uint32_t arraySize = 1;
    // A number of the published DXGI format list.
    uint32_t dxgiFormat = 0;
    TextureType type = TextureType::Texture2D;
    // Bytes before the first level: the magic, the header and the extended
    // header when there is one.
    uint32_t dataOffset = 0;
    // Bits of one texel, or of one 4x4 block when compressed.
    uint32_t bitsPerElement = 0;
    uint32_t blockWidth = 1;
    uint32_t blockHeight = 1;
    bool compressed = false;
};

// Largest side accepted; far above any replacement a pack would ship and
// small enough that every level size fits comfortably in 64 bits.
inline constexpr uint32_t kMaxDimension = 16384;
inline constexpr uint32_t kMaxArraySize = 2048;

// Decodes and checks the header of the `size` bytes at `bytes`. The file
// must hold every level of its first image.
HeaderCheck readHeader(const uint8_t* bytes, size_t size, Header& header);

// Bits per texel or block of a DXGI format this reader accepts, 0 for any
// other; with its block side (4 or 1).
uint32_t formatBits(uint32_t dxgiFormat, uint32_t& blockSide);

// The tightly packed bytes of one level of the first image.
uint64_t levelSize(const Header& header, uint32_t level);

}  // namespace support_dds
