/*
 * Turns the first bytes of a DDS image into a checked Header, or into the first reason to refuse
 * it. readHeader drives the work: it checks the fixed part, takes the format from the extended
 * header or through legacyFormat, then asks formatBits for the element size and adds up levelSize
 * over the mip levels to see that the data is there. Both format paths end in one DXGI number, so
 * formatBits alone decides what is accepted. Nothing is allocated or kept between calls.
 */
#include "support_dds/dds_header.h"

#include <cstring>

namespace support_dds {
namespace {

// Puts the first letter in the lowest byte, the order read32 gives, so the two compare directly:
// 'D','X','T','1' becomes 0x31545844. The casts through uint8_t keep a negative char from
// spreading its sign into the higher bytes.
constexpr uint32_t fourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// Builds the little-endian value byte by byte, so neither the alignment of the buffer nor the byte
// order of the machine matters. It checks no bounds: the caller must know that at + 3 lies inside
// the data.
uint32_t read32(const uint8_t* bytes, size_t at) {
    return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
           (uint32_t(bytes[at + 3]) << 24);
}

// Offsets from the start of the file (the magic is its first four bytes).
constexpr size_t kHeaderSize = 124, kMainEnd = 4 + kHeaderSize, kExtendedSize = 20;
constexpr size_t kSize = 4, kHeight = 12, kWidth = 16, kDepth = 24, kMipCount = 28;
// The pixel format's 32 bytes run from 76 to 107; its four masks, red, green, blue and alpha,
// follow one another from 92.
constexpr size_t kPfSize = 76, kPfFlags = 80, kPfFourCC = 84, kPfBits = 88, kPfMasks = 92;
constexpr size_t kCaps2 = 112;
// Each group of flags belongs to its own field: these to the header flags at offset 8, the kPf
// ones to kPfFlags, the kCaps2 ones to kCaps2, and kMiscCube to the extended header.
constexpr uint32_t kFlagMipCount = 0x20000, kFlagDepth = 0x800000;
constexpr uint32_t kPfAlpha = 0x2, kPfFourCCFlag = 0x4, kPfRGB = 0x40, kPfLuminance = 0x20000;
constexpr uint32_t kCaps2Cube = 0x200, kCaps2Volume = 0x200000;
constexpr uint32_t kMiscCube = 0x4;

// The format of a legacy description, 0 when none of ours.
uint32_t legacyFormat(const uint8_t* bytes) {
    const uint32_t flags = read32(bytes, kPfFlags);
    // A four-letter code settles the format alone; the bit count and masks are read only without
    // one.
    if ((flags & kPfFourCCFlag) != 0) {
        switch (read32(bytes, kPfFourCC)) {
            case fourCC('D', 'X', 'T', '1'):
                return 71;
            // Two codes that share a block layout share a number; how their colour relates to
            // alpha is not passed on.
            case fourCC('D', 'X', 'T', '2'):
            case fourCC('D', 'X', 'T', '3'):
                return 74;
            case fourCC('D', 'X', 'T', '4'):
            case fourCC('D', 'X', 'T', '5'):
                return 77;
            case fourCC('A', 'T', 'I', '1'):
            case fourCC('B', 'C', '4', 'U'):
                return 80;
            case fourCC('B', 'C', '4', 'S'):
                return 81;
            case fourCC('A', 'T', 'I', '2'):
            case fourCC('B', 'C', '5', 'U'):
                return 83;
            case fourCC('B', 'C', '5', 'S'):
                return 84;
            // Writers put a bare format number where the four letters go.
            case 36:
                return 11;
            case 110:
                return 13;
            case 111:
                return 54;
            case 112:
                return 34;
            case 113:
                return 10;
            case 114:
                return 41;
            case 115:
                return 16;
            case 116:
                return 2;
            default:
                return 0;
        }
    }
    // The masks apply to the texel read as a little-endian number, so a red mask of 0xFF means red
    // is the first byte in memory.
    const uint32_t bits = read32(bytes, kPfBits);
    const uint32_t r = read32(bytes, kPfMasks), g = read32(bytes, kPfMasks + 4), b = read32(bytes, kPfMasks + 8),
                   a = read32(bytes, kPfMasks + 12);
    if ((flags & kPfRGB) != 0) {
        if (bits == 32 && r == 0xFF && g == 0xFF00 && b == 0xFF0000) return 28;
        // Blue comes first in memory here. The alpha mask must match too: with an alpha mask of 0
        // no line fits, and readHeader answers UnsupportedFormat.
        if (bits == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF && a == 0xFF000000) return 87;
        if (bits == 32 && r == 0xFFFF && g == 0xFFFF0000 && b == 0 && a == 0) return 35;
        if (bits == 32 && r == 0xFFFFFFFF && g == 0 && b == 0 && a == 0) return 41;
        return 0;
    }
    if ((flags & kPfLuminance) != 0) {
        if (bits == 8 && r == 0xFF) return 61;
        // The bit count is the same for this line and the next; the red mask tells one 16-bit
        // channel from two of 8 bits.
        if (bits == 16 && r == 0xFFFF) return 56;
        if (bits == 16 && r == 0xFF && a == 0xFF00) return 49;
        return 0;
    }
    if ((flags & kPfAlpha) != 0) return 0;
    return 0;
}

}  // namespace

// The limits in these texts are written out, so a change to kMaxDimension or kMaxArraySize needs
// the text changed as well. The return after the switch serves a value outside the enum.
const char* headerCheckMessage(HeaderCheck result) {
    switch (result) {
        case HeaderCheck::Ok:
            return "";
        case HeaderCheck::TooShort:
            return "DDS file shorter than its header";
        case HeaderCheck::BadMagic:
            return "DDS file without its \"DDS \" magic";
        case HeaderCheck::BadHeaderSize:
            return "DDS header size is not 124 bytes";
        case HeaderCheck::BadPixelFormatSize:
            return "DDS pixel format size is not 32 bytes";
        case HeaderCheck::BadDimensions:
            return "DDS width or height is 0 or above 16384";
        case HeaderCheck::BadDepth:
            return "DDS volume depth is not 1: only single-slice volumes are read";
        case HeaderCheck::BadMipCount:
            return "DDS mip count exceeds the levels its size allows";
        case HeaderCheck::BadArraySize:
            return "DDS array size is 0 or above 2048";
        case HeaderCheck::BadResourceDimension:
            return "DDS resource dimension is not 1D, 2D or 3D";
        case HeaderCheck::UnsupportedFormat:
            return "DDS format is not one a replacement can use";
        case HeaderCheck::DataTooShort:
            return "DDS data is shorter than its levels";
    }
    return "unknown DDS header result";
}

// blockSide is set on every path and is never 0, which levelSize needs because it divides by it.
// Format 28 gives 32 bits with side 1, format 71 gives 64 bits with side 4. A new block format
// belongs below the switch to side 4, a plain one above it.
uint32_t formatBits(uint32_t f, uint32_t& blockSide) {
    blockSide = 1;
    if (f >= 1 && f <= 4) return 128;
    if (f >= 5 && f <= 8) return 96;
    if (f >= 9 && f <= 18) return 64;
    if (f == 27 || (f >= 28 && f <= 32 && f != 29)) return 32;
    if (f >= 33 && f <= 43) return 32;
    if (f >= 48 && f <= 59) return 16;
    if (f >= 60 && f <= 64) return 8;
    if (f == 87) return 32;
    blockSide = 4;
    if ((f >= 70 && f <= 72) || (f >= 79 && f <= 81)) return 64;
    if ((f >= 73 && f <= 78) || (f >= 82 && f <= 84) || (f >= 94 && f <= 99)) return 128;
    blockSide = 1;
    return 0;
}

// Sides halve per level but stop at 1, and partial blocks count as whole ones. A 10x6 image of
// 64-bit 4x4 blocks takes 3 columns by 2 rows, 48 bytes; its level 2 is 2x1 texels and still takes
// one block, 8 bytes. The level must be below 32 for the shift to be defined.
uint64_t levelSize(const Header& header, uint32_t level) {
    const uint64_t width = header.width >> level > 0 ? header.width >> level : 1;
    const uint64_t height = header.height >> level > 0 ? header.height >> level : 1;
    const uint64_t columns = (width + header.blockWidth - 1) / header.blockWidth;
    const uint64_t rows = (height + header.blockHeight - 1) / header.blockHeight;
    return rows * columns * header.bitsPerElement / 8;
}

HeaderCheck readHeader(const uint8_t* bytes, size_t size, Header& header) {
    // Clears what an earlier call left. A later refusal can leave some fields filled, so the
    // header is meaningful only with Ok.
    header = Header();
    // This one check covers each read below offset 128, those in legacyFormat included.
    if (bytes == nullptr || size < kMainEnd) return HeaderCheck::TooShort;
    if (read32(bytes, 0) != fourCC('D', 'D', 'S', ' ')) return HeaderCheck::BadMagic;
    if (read32(bytes, kSize) != kHeaderSize) return HeaderCheck::BadHeaderSize;
    if (read32(bytes, kPfSize) != 32) return HeaderCheck::BadPixelFormatSize;
    const uint32_t flags = read32(bytes, 8);
    header.width = read32(bytes, kWidth);
    header.height = read32(bytes, kHeight);
    if (header.width == 0 || header.height == 0 || header.width > kMaxDimension || header.height > kMaxDimension)
        return HeaderCheck::BadDimensions;
    const uint32_t mipCount = read32(bytes, kMipCount);
    // A count whose flag is missing, or a count of 0, means the top level alone.
    header.mipCount = (flags & kFlagMipCount) != 0 && mipCount > 0 ? mipCount : 1;
    const uint32_t caps2 = read32(bytes, kCaps2);
    uint32_t depth = (flags & kFlagDepth) != 0 ? read32(bytes, kDepth) : 1;

    const bool extended =
        (read32(bytes, kPfFlags) & kPfFourCCFlag) != 0 && read32(bytes, kPfFourCC) == fourCC('D', 'X', '1', '0');
    if (extended) {
        // The extended header's fields lie past the size checked so far, so 148 bytes are required
        // before the first of them is read.
        if (size < kMainEnd + kExtendedSize) return HeaderCheck::TooShort;
        header.dxgiFormat = read32(bytes, kMainEnd);
        const uint32_t dimension = read32(bytes, kMainEnd + 4);
        const uint32_t misc = read32(bytes, kMainEnd + 8);
        // Kept as the file gives it; for a cube it is not multiplied by the six faces.
        header.arraySize = read32(bytes, kMainEnd + 12);
        switch (dimension) {
            case 2:
                header.type = TextureType::Texture1D;
                break;
            case 3:
                header.type = (misc & kMiscCube) != 0 ? TextureType::Cube : TextureType::Texture2D;
                break;
            case 4:
                header.type = TextureType::Texture3D;
                break;
            default:
                return HeaderCheck::BadResourceDimension;
        }
        if (header.arraySize == 0 || header.arraySize > kMaxArraySize) return HeaderCheck::BadArraySize;
        // A depth field counts only for a volume; whatever a flat image carries there is ignored.
        if (header.type != TextureType::Texture3D) depth = 1;
        header.dataOffset = uint32_t(kMainEnd + kExtendedSize);
    } else {
        // An unknown description gives 0 here and is refused further down, when formatBits finds
        // no bits for it.
        header.dxgiFormat = legacyFormat(bytes);
        if ((caps2 & kCaps2Volume) != 0) {
            header.type = TextureType::Texture3D;
        } else {
            header.type = (caps2 & kCaps2Cube) != 0 ? TextureType::Cube : TextureType::Texture2D;
            depth = 1;
        }
        header.dataOffset = uint32_t(kMainEnd);
    }
    // Only the first slice of a level is uploaded, and the levels of a
    // volume hold all their slices one after another: with more than one,
    // the second level would be read out of the first one's slices.
    if (depth != 1) return HeaderCheck::BadDepth;
    header.depth = 1;

    // Counts the halvings of the longer side down to 1: 256x64 allows 9 levels, 16384 allows 15.
    // The limit also keeps the summing loop short and levelSize's shift in range.
    uint32_t maxSide = header.width > header.height ? header.width : header.height;
    uint32_t levels = 0;
    while (maxSide > 0) {
        levels++;
        maxSide >>= 1;
    }
    if (header.mipCount > levels) return HeaderCheck::BadMipCount;

    uint32_t blockSide = 1;
    header.bitsPerElement = formatBits(header.dxgiFormat, blockSide);
    if (header.bitsPerElement == 0) return HeaderCheck::UnsupportedFormat;
    header.blockWidth = header.blockHeight = blockSide;
    header.compressed = blockSide > 1;

    uint64_t total = 0;
    for (uint32_t level = 0; level < header.mipCount; level++) total += levelSize(header, level);
    // The subtraction cannot wrap, as both branches made sure that size reaches dataOffset. The
    // total covers one image, so further array elements or cube faces are not shown to be present
    // by Ok.
    if (total > size - header.dataOffset) return HeaderCheck::DataTooShort;
    return HeaderCheck::Ok;
}

}  // namespace support_dds
