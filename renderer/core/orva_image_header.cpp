/*
 * Screens the first 33 bytes of a PNG, without decoding pixels, and gives back its size or the
 * first reason for refusal. The checks run in file order, so each reads fields whose place the
 * earlier ones have established, and a failure is returned as a code that pngHeaderResultMessage
 * turns into text.
 */
#include "orva_image_header.h"

namespace Orva {
namespace {

// PNG stores integers most significant byte first: 00 00 01 00 reads as 256 on any host. The casts
// come before the shifts because a byte of 0x80 or more shifted by 24 would overflow int.
uint32_t readBig32(const uint8_t* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

}  // namespace

const char* pngHeaderResultMessage(PNGHeaderResult result) {
    switch (result) {
        case PNGHeaderResult::Ok:
            return "";
        case PNGHeaderResult::TooShort:
            return "PNG file shorter than its header";
        case PNGHeaderResult::BadSignature:
            return "PNG file without its signature";
        case PNGHeaderResult::NoHeaderChunk:
            return "PNG file does not begin with a 13-byte IHDR chunk";
        // The number in this text does not follow ReplacementImageMaxDimension; change both
        // together.
        case PNGHeaderResult::BadDimensions:
            return "PNG width or height is 0 or above 16384";
        case PNGHeaderResult::BadBitDepth:
            return "PNG bit depth does not fit its colour type";
        case PNGHeaderResult::BadMethod:
            return "PNG compression, filter or interlace method is unknown";
    }
    return "unknown PNG header result";
}

PNGHeaderResult checkPNGHeader(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height) {
    // Cleared first, so that each refusal leaves both sizes 0.
    width = height = 0;
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Signature, chunk length and type, 13 bytes of header, its CRC.
    if (bytes == nullptr || size < 8 + 8 + 13 + 4) return PNGHeaderResult::TooShort;
    for (size_t i = 0; i < 8; i++) {
        if (bytes[i] != kSignature[i]) return PNGHeaderResult::BadSignature;
    }
    if (readBig32(bytes + 8) != 13 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return PNGHeaderResult::NoHeaderChunk;
    const uint32_t w = readBig32(bytes + 16), h = readBig32(bytes + 20);
    if (w == 0 || h == 0 || w > ReplacementImageMaxDimension || h > ReplacementImageMaxDimension)
        return PNGHeaderResult::BadDimensions;
    const uint8_t depth = bytes[24], colour = bytes[25];
    bool depthFits = false;
    switch (colour) {
        case 0:
            depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
            break;
        case 3:
            depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8;
            break;
        case 2:
        case 4:
        case 6:
            depthFits = depth == 8 || depth == 16;
            break;
        // Colour types 1, 5 and those above 6 fit no depth, so they are reported as BadBitDepth.
        default:
            break;
    }
    if (!depthFits) return PNGHeaderResult::BadBitDepth;
    if (bytes[26] != 0 || bytes[27] != 0 || bytes[28] > 1) return PNGHeaderResult::BadMethod;
    width = w;
    height = h;
    return PNGHeaderResult::Ok;
}

}  // namespace Orva
