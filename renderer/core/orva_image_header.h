// The checks a replacement image's header passes before it is decoded: a
// pack is outside input, and a decoder told to make a picture of a million
// texels a side would try.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Orva {

enum class PNGHeaderResult : uint32_t {
    Ok,
    TooShort,
    BadSignature,
    NoHeaderChunk,
    BadDimensions,
    BadBitDepth,
    BadMethod,
};

const char* pngHeaderResultMessage(PNGHeaderResult result);

// Largest side of a replacement image, PNG or DDS alike.
inline constexpr uint32_t ReplacementImageMaxDimension = 16384;

// Reads the size from the first chunk, which must be a well-formed image
// header.
PNGHeaderResult checkPNGHeader(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height);

}  // namespace Orva
