/*
 * Turns the bytes of a DDS or PNG file into a texture and records its upload into the caller's
 * command list. loadTextureFromBytes chooses by the first four bytes: DDS levels go through setDDS
 * as they are, while a PNG is checked, decoded to RGBA and passed to setRGBA32. Pixels travel
 * through an upload buffer that is handed to the caller, who must keep it until the GPU has run
 * the recorded copies. Size limits are tested before the large allocations they guard, and a
 * failure returns with a reason in refusal when the caller asked for one.
 */
#include "orva_replacement_image.h"

#include <stb_image.h>
#include <support_dds/dds_header.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "orva_image_header.h"

namespace Orva {
namespace {

using kiln::RenderFormat;

// Divides instead of masking, so the alignment need not be a power of two: 100 aligned to 48 gives
// 144. The alignment must not be zero.
uint64_t alignUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

std::unique_ptr<kiln::RenderBuffer> createUploadBuffer(kiln::RenderDevice* device, kiln::RenderPool* pool,
                                                       std::mutex* poolMutex, uint64_t size) {
    const kiln::RenderBufferDesc desc = kiln::RenderBufferDesc::UploadBuffer(size);
    // The pool is used only together with its mutex; with either one missing the buffer comes
    // straight from the device. The lock covers the allocation alone, not the later mapping and
    // copying.
    if (pool != nullptr && poolMutex != nullptr) {
        std::lock_guard lock(*poolMutex);
        return pool->createBuffer(desc);
    }
    return device->createBuffer(desc);
}

void setRefusal(std::string* refusal, const std::string& text) {
    if (refusal != nullptr) *refusal = text;
}

// PNG stores its integers with the high byte first, so the bytes 0, 0, 1, 0 read as 256.
uint32_t readBig32(const uint8_t* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Whether a PNG file (its header already checked) holds whole chunks up to
// its end chunk, and the data of its image chunks inflates to no more than
// the picture its header declares can use. The decoder takes neither on
// trust: it reserves what a chunk's length claims before reading it, and
// grows its inflated data for as long as the stream goes on, so a file of a
// few bytes could make it reserve gigabytes.
enum class PNGData { Fits, Torn, TooLarge };

// Reads the header fields without testing the size, so checkPNGHeader must have accepted the file
// first. It then walks the chunks and inflates the image data into a scratch buffer just to count
// it. An 8-bit RGBA picture of 100x50 has 400 bytes a row and a limit of 50 * 401 + 700 + 64 =
// 20814 bytes.
PNGData checkPNGData(const uint8_t* bytes, size_t size) {
    const uint32_t width = readBig32(bytes + 16), height = readBig32(bytes + 20);
    const uint32_t depth = bytes[24], colour = bytes[25];
    // Colour type 2 is RGB, 4 is grey with alpha and 6 is RGBA; grey and palette pictures have one
    // value per pixel. Depths under 8 bits pack several pixels in a byte, so the row size is
    // rounded up from bits.
    const uint64_t channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    const uint64_t rowBytes = (uint64_t(width) * channels * depth + 7) / 8;
    // Seven interlace passes add at most a filter byte and a rounded-up
    // byte per row each.
    const uint64_t limit = uint64_t(height) * (rowBytes + 1) + 14 * uint64_t(height) + 64;

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return PNGData::Torn;
    // Each inflate call overwrites this buffer, so the check needs the same small amount of memory
    // however far the data expands.
    std::vector<uint8_t> sink(64 * 1024);
    uint64_t inflated = 0;
    bool fits = true, ended = false, tooLarge = false;
    // The chunks start after the 8-byte signature. From here on `at` never passes `size`, which
    // keeps the subtractions below from wrapping.
    size_t at = 8;
    while (fits) {
        if (size - at < 8) {
            fits = false;
            break;
        }
        const uint32_t length = readBig32(bytes + at);
        const uint8_t* type = bytes + at + 4;
        at += 8;
        // Compared with what is left rather than added to `at`, so a huge claimed length cannot
        // overflow. A small file with a chunk length of 0xFFFFFFFF ends here as torn.
        if (length > size - at) {
            fits = false;
            break;
        }
        // The one way out of the loop with `fits` still true: a file that runs out before its end
        // chunk is torn.
        if (std::memcmp(type, "IEND", 4) == 0) break;
        if (std::memcmp(type, "IDAT", 4) == 0 && !ended) {
            // All image chunks together form one zlib stream. Only the input pointer moves to the
            // new chunk; the inflate state carries on from the previous one.
            stream.next_in = const_cast<Bytef*>(bytes + at);
            stream.avail_in = length;
            while (stream.avail_in > 0 && !ended) {
                stream.next_out = sink.data();
                stream.avail_out = uInt(sink.size());
                const int result = inflate(&stream, Z_NO_FLUSH);
                inflated += sink.size() - stream.avail_out;
                // Tested after each piece of at most 64 KiB, so inflating stops soon after the
                // limit is passed instead of running to the end of the stream.
                if (inflated > limit) {
                    tooLarge = true;
                    fits = false;
                    break;
                }
                // Damaged data is the decoder's to refuse (it is laxer: it
                // reads no checksum); what it could make of it is bounded.
                if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR)) ended = true;
                // No progress although there is room for output means that inflate wants more
                // input, which the next image chunk may bring.
                if (result == Z_BUF_ERROR && stream.avail_out != 0) break;
            }
        }
        // Chunks other than the end one carry their CRC after the data.
        if (size - at - length < 4) {
            fits = false;
            break;
        }
        at += length + 4;
    }
    inflateEnd(&stream);
    // Asked first because an oversized stream clears `fits` as well and would otherwise be
    // reported as torn.
    if (tooLarge) return PNGData::TooLarge;
    return fits ? PNGData::Fits : PNGData::Torn;
}

constexpr const char* UnmappedRefusal = "its upload buffer could not be mapped";

std::string tooLargeRefusal(uint64_t bytes, uint64_t maximumBytes) {
    return "it needs " + std::to_string(bytes) + " bytes, more than the " + std::to_string(maximumBytes) +
           " the replacement pool holds";
}

}  // namespace

// Maps whole runs of DXGI codes by their distance from the start of the run, so RenderFormat has
// to list the formats of each run in DXGI order. Code 28 lies in the run 27 to 28 and becomes
// R8G8B8A8_TYPELESS plus 1; code 29 lies in no run and gives UNKNOWN.
RenderFormat renderFormatFromDXGI(uint32_t code) {
    static constexpr struct {
        uint32_t first, last;
        RenderFormat format;
    } kRuns[] = {
        {1, 4, RenderFormat::R32G32B32A32_TYPELESS},
        {5, 8, RenderFormat::R32G32B32_TYPELESS},
        {9, 14, RenderFormat::R16G16B16A16_TYPELESS},
        {15, 18, RenderFormat::R32G32_TYPELESS},
        {27, 28, RenderFormat::R8G8B8A8_TYPELESS},
        {30, 32, RenderFormat::R8G8B8A8_UINT},
        {33, 38, RenderFormat::R16G16_TYPELESS},
        {39, 40, RenderFormat::R32_TYPELESS},
        {41, 43, RenderFormat::R32_FLOAT},
        {48, 52, RenderFormat::R8G8_TYPELESS},
        {53, 59, RenderFormat::R16_TYPELESS},
        {60, 64, RenderFormat::R8_TYPELESS},
        {70, 84, RenderFormat::BC1_TYPELESS},
        {87, 87, RenderFormat::B8G8R8A8_UNORM},
        {94, 99, RenderFormat::BC6H_TYPELESS},
    };
    for (const auto& run : kRuns) {
        if (code >= run.first && code <= run.last) return RenderFormat(uint32_t(run.format) + (code - run.first));
    }
    return RenderFormat::UNKNOWN;
}

// Matches the size setRGBA32 allocates for tightly packed rows: at 100x50 a row of 400 bytes is
// padded to 512, which makes 25600 bytes.
uint64_t rgba32UploadBytes(uint32_t width, uint32_t height) { return alignUp(uint64_t(width) * 4, 256) * height; }

bool setRGBA32(Texture* texture, kiln::RenderDevice* device, kiln::RenderCommandList* commandList,
               const uint8_t* pixels, size_t byteCount, uint32_t width, uint32_t height, uint32_t rowPitch,
               std::unique_ptr<kiln::RenderBuffer>& uploadBuffer, kiln::RenderPool* pool, std::mutex* poolMutex,
               std::string* refusal) {
    texture->format = RenderFormat::R8G8B8A8_UNORM;
    texture->width = width;
    texture->height = height;
    texture->mipmaps = 1;
    texture->texture = device->createTexture(kiln::RenderTextureDesc::Texture2D(width, height, 1, texture->format));

    // Buffer rows are padded to a multiple of 256 bytes, which is why the source rows usually
    // cannot be copied in one block.
    const uint32_t pitch = uint32_t(alignUp(rowPitch, 256));
    const uint64_t size = uint64_t(pitch) * height;
    uploadBuffer = createUploadBuffer(device, pool, poolMutex, size);
    texture->memorySize = size;
    uint8_t* mapped = static_cast<uint8_t*>(uploadBuffer->map());
    // The texture and the upload buffer exist by now, but no copy has been recorded, so the caller
    // can drop both.
    if (mapped == nullptr) {
        setRefusal(refusal, UnmappedRefusal);
        return false;
    }
    // The pitch is never below rowPitch, so this holds only when they are equal, as for 64 pixels
    // with 256 bytes a row. The rows then lie the same way on both sides and one copy does.
    if (rowPitch >= pitch) {
        std::memcpy(mapped, pixels, std::min<size_t>(size, byteCount));
    } else {
        // Cleared first so that the row padding, and rows the source is too short to fill, hold
        // zeros rather than leftover memory.
        std::memset(mapped, 0, size);
        const size_t rowBytes = std::min<size_t>(rowPitch, size_t(width) * 4);
        // Stops at the end of the source even when `height` asks for more rows; a last row that is
        // only partly there is copied as far as it goes.
        for (uint32_t row = 0; row < height && size_t(row) * rowPitch < byteCount; row++) {
            const size_t offset = size_t(row) * rowPitch;
            std::memcpy(mapped + size_t(row) * pitch, pixels + offset, std::min(rowBytes, byteCount - offset));
        }
    }
    uploadBuffer->unmap();

    commandList->barriers(kiln::RenderBarrierStage::COPY,
                          kiln::RenderTextureBarrier{texture->texture.get(), kiln::RenderTextureLayout::COPY_DEST});
    // The footprint takes its row length in texels, so the pitch is divided by 4 bytes: 512
    // becomes 128. This only records the copy, and the texture is still in COPY_DEST on return.
    commandList->copyTextureRegion(kiln::RenderTextureCopyLocation::Subresource(texture->texture.get()),
                                   kiln::RenderTextureCopyLocation::PlacedFootprint(uploadBuffer.get(), texture->format,
                                                                                    width, height, 1, pitch / 4));
    return true;
}

// Lays the file's mip levels out anew in an upload buffer, with padded rows and aligned level
// offsets, and records one copy per level. Block-compressed data is moved as it is, without
// decoding.
bool setDDS(Texture* texture, kiln::RenderDevice* device, kiln::RenderCommandList* commandList, const uint8_t* bytes,
            size_t byteCount, std::unique_ptr<kiln::RenderBuffer>& uploadBuffer, kiln::RenderPool* pool,
            std::mutex* poolMutex, std::string* refusal, uint64_t maximumBytes) {
    support_dds::Header header;
    const support_dds::HeaderCheck result = support_dds::readHeader(bytes, byteCount, header);
    if (result != support_dds::HeaderCheck::Ok) {
        setRefusal(refusal, support_dds::headerCheckMessage(result));
        return false;
    }
    const RenderFormat format = renderFormatFromDXGI(header.dxgiFormat);
    if (format == RenderFormat::UNKNOWN) {
        setRefusal(refusal, support_dds::headerCheckMessage(support_dds::HeaderCheck::UnsupportedFormat));
        return false;
    }
    const uint32_t blockWidth = header.blockWidth, blockHeight = header.blockHeight;
    // The texture's top level must consist of whole blocks: with 4x4 blocks a 10x6 picture becomes
    // 12x8. Sampling coordinates therefore span the rounded size, not the one in the file's
    // header.
    const uint32_t width = uint32_t(alignUp(header.width, blockWidth));
    const uint32_t height = uint32_t(alignUp(header.height, blockHeight));
    const uint32_t elementBytes = header.bitsPerElement / 8;
    // Rows and levels also stay whole elements apart, which only 12-byte
    // texels would not be at 256 and 512.
    const uint64_t pitchAlignment = std::lcm<uint64_t>(256, elementBytes);
    // Elements of 12 bytes give a row alignment of 768 and a level alignment of 1536, while 4, 8
    // and 16 bytes keep 256 and 512.
    const uint64_t offsetAlignment = std::lcm<uint64_t>(512, elementBytes);

    // Describes one mip level twice: where it goes in the upload buffer and where it lies in the
    // file. The two differ in padding and can differ in size.
    struct Level {
        uint32_t width, height, rows, rowPitch;
        uint64_t offset;
        // Where the file keeps this level, in the file's own sizes.
        uint64_t fileOffset, fileRowBytes;
        uint32_t fileRows;
    };
    std::vector<Level> levels(header.mipCount);
    uint64_t total = 0, fileOffset = header.dataOffset;
    for (uint32_t i = 0; i < header.mipCount; i++) {
        Level& level = levels[i];
        // Levels halve from the rounded size, as the texture's own do: a width of 10 rounded to 12
        // gives 12, 6, 3, 1, while the file holds 10, 5, 2, 1. No side goes below 1.
        level.width = std::max(width >> i, 1u);
        level.height = std::max(height >> i, 1u);
        // A row is counted in blocks, then padded: 12 texels in blocks of 4 with 8 bytes each make
        // 24 bytes, which become 256.
        level.rowPitch =
            uint32_t(alignUp(uint64_t((level.width + blockWidth - 1) / blockWidth) * elementBytes, pitchAlignment));
        level.rows = (level.height + blockHeight - 1) / blockHeight;
        level.offset = alignUp(total, offsetAlignment);
        total = level.offset + uint64_t(level.rows) * level.rowPitch;
        const uint32_t fileWidth = std::max(header.width >> i, 1u), fileHeight = std::max(header.height >> i, 1u);
        level.fileRowBytes = uint64_t((fileWidth + blockWidth - 1) / blockWidth) * elementBytes;
        level.fileRows = (fileHeight + blockHeight - 1) / blockHeight;
        level.fileOffset = fileOffset;
        // The file's levels follow each other without padding, so each offset is the sum of the
        // sizes before it.
        fileOffset += level.fileRowBytes * level.fileRows;
    }

    // The total includes all padding, and the test comes before the texture or buffer is made, so
    // a refused file costs no GPU memory.
    if (total > maximumBytes) {
        setRefusal(refusal, tooLargeRefusal(total, maximumBytes));
        return false;
    }

    texture->format = format;
    texture->width = width;
    texture->height = height;
    texture->mipmaps = header.mipCount;
    // Every replacement is sampled as a 2D image: a 1D file is a picture one
    // row high, of a cube map or an array only the first face is used.
    texture->texture =
        device->createTexture(kiln::RenderTextureDesc::Texture2D(width, height, header.mipCount, format));

    uploadBuffer = createUploadBuffer(device, pool, poolMutex, total);
    texture->memorySize = total;
    uint8_t* mapped = static_cast<uint8_t*>(uploadBuffer->map());
    if (mapped == nullptr) {
        setRefusal(refusal, UnmappedRefusal);
        return false;
    }
    // Covers the row padding, the gaps between levels and whatever part of a level the file's
    // smaller size does not fill.
    std::memset(mapped, 0, total);
    for (const Level& level : levels) {
        // The file's rows are never longer or more than ours: its sizes only
        // round up to the block where ours did so at level 0 already.
        const uint64_t rowBytes = std::min<uint64_t>(level.fileRowBytes, level.rowPitch);
        const uint32_t rows = std::min(level.fileRows, level.rows);
        // One copy is possible only when the file's rows are exactly as long as the padded ones;
        // otherwise each row moves to its own aligned place.
        if (rowBytes == level.rowPitch && level.fileRowBytes == level.rowPitch) {
            std::memcpy(mapped + level.offset, bytes + level.fileOffset, rowBytes * rows);
            continue;
        }
        for (uint32_t row = 0; row < rows; row++) {
            std::memcpy(mapped + level.offset + uint64_t(row) * level.rowPitch,
                        bytes + level.fileOffset + uint64_t(row) * level.fileRowBytes, rowBytes);
        }
    }
    uploadBuffer->unmap();

    // One barrier prepares the texture for the copies of all its levels.
    commandList->barriers(kiln::RenderBarrierStage::COPY,
                          kiln::RenderTextureBarrier{texture->texture.get(), kiln::RenderTextureLayout::COPY_DEST});
    for (uint32_t i = 0; i < header.mipCount; i++) {
        const Level& level = levels[i];
        // Converts the pitch from bytes to texels by way of blocks: 256 bytes at 8 bytes a block
        // are 32 blocks, or 128 texels for blocks 4 wide.
        const uint32_t rowLength = blockWidth * uint32_t((level.rowPitch + elementBytes - 1) / elementBytes);
        commandList->copyTextureRegion(
            kiln::RenderTextureCopyLocation::Subresource(texture->texture.get(), i),
            kiln::RenderTextureCopyLocation::PlacedFootprint(uploadBuffer.get(), format, level.width, level.height, 1,
                                                             rowLength, level.offset));
    }
    return true;
}

// Returns null on failure, and the partly filled texture is freed with its local owner. For a PNG
// the checks run from cheap to costly: header, declared size, file size, chunk data, and only then
// the decoder.
std::unique_ptr<Texture> loadTextureFromBytes(kiln::RenderDevice* device, kiln::RenderCommandList* commandList,
                                              const std::vector<uint8_t>& bytes,
                                              std::unique_ptr<kiln::RenderBuffer>& uploadBuffer, kiln::RenderPool* pool,
                                              std::mutex* poolMutex, std::string* refusal, uint64_t maximumBytes) {
    static constexpr uint8_t kDDS[4] = {'D', 'D', 'S', ' '}, kPNG[4] = {0x89, 'P', 'N', 'G'};
    if (bytes.size() < 4) {
        setRefusal(refusal, "replacement image is neither DDS nor PNG");
        return nullptr;
    }
    auto texture = std::make_unique<Texture>();
    if (std::memcmp(bytes.data(), kDDS, 4) == 0) {
        if (!setDDS(texture.get(), device, commandList, bytes.data(), bytes.size(), uploadBuffer, pool, poolMutex,
                    refusal, maximumBytes))
            return nullptr;
        return texture;
    }
    if (std::memcmp(bytes.data(), kPNG, 4) != 0) {
        setRefusal(refusal, "replacement image is neither DDS nor PNG");
        return nullptr;
    }
    uint32_t headerWidth = 0, headerHeight = 0;
    // Has to come before checkPNGData, which relies on a complete header, and supplies the size
    // for the limit below.
    const PNGHeaderResult check = checkPNGHeader(bytes.data(), bytes.size(), headerWidth, headerHeight);
    if (check != PNGHeaderResult::Ok) {
        setRefusal(refusal, pngHeaderResultMessage(check));
        return nullptr;
    }
    // The decoder's pixels and the upload buffer are both this large at
    // once: a small file may declare a huge picture.
    if (rgba32UploadBytes(headerWidth, headerHeight) > maximumBytes) {
        setRefusal(refusal, tooLargeRefusal(rgba32UploadBytes(headerWidth, headerHeight), maximumBytes));
        return nullptr;
    }
    // The decoder takes the byte count as an int, so a larger file would be cut by the cast.
    if (bytes.size() > size_t(INT32_MAX)) {
        setRefusal(refusal, "PNG file is larger than the decoder reads");
        return nullptr;
    }
    switch (checkPNGData(bytes.data(), bytes.size())) {
        case PNGData::Fits:
            break;
        case PNGData::Torn:
            setRefusal(refusal, "PNG data could not be decoded");
            return nullptr;
        case PNGData::TooLarge:
            setRefusal(refusal, "PNG data inflates to more than its picture holds");
            return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    // Asks for four channels whatever the file holds, so the rows are always width * 4 bytes
    // without padding, as the call to setRGBA32 states.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        setRefusal(refusal, "PNG data could not be decoded");
        return nullptr;
    }
    const size_t byteCount = size_t(width) * size_t(height) * 4;
    const bool set = setRGBA32(texture.get(), device, commandList, pixels, byteCount, uint32_t(width), uint32_t(height),
                               uint32_t(width) * 4, uploadBuffer, pool, poolMutex, refusal);
    // The pixels are already copied into the upload buffer or no longer needed, so they are freed
    // before the result is looked at and neither outcome leaks them.
    stbi_image_free(pixels);
    if (!set) return nullptr;
    return texture;
}

}  // namespace Orva
