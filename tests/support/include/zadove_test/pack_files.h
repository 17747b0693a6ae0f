#pragma once
// Files of a texture pack written by tests and benchmarks: PNG and DDS
// images, low-mip cache records and the pack's database.
#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orva_replacement_database.h"

namespace zadove::test {

inline void appendBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

inline void append32(std::vector<uint8_t>& out, uint32_t value) {
    for (uint32_t i = 0; i < 4; i++) out.push_back(uint8_t(value >> (8 * i)));
}

// A PNG of RGBA8 texels, row by row.
inline std::vector<uint8_t> pngBytes(uint32_t width, uint32_t height, const std::vector<uint32_t>& texels) {
    std::vector<uint8_t> bytes;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            appendBytes(*static_cast<std::vector<uint8_t>*>(context), data, size_t(size));
        },
        &bytes, int(width), int(height), 4, texels.data(), int(width * 4));
    return bytes;
}

struct DDSDescription {
    uint32_t width = 4, height = 4, mipCount = 1;
    // A DXGI format number written in the extended header, or 0 for a
    // legacy four-letter code.
    uint32_t dxgiFormat = 28;
    uint32_t fourCC = 0;
    uint32_t headerSize = 124;
    uint32_t pixelFormatSize = 32;
    uint32_t depth = 0;
};

// A DDS file with its header as described and `data` after it.
inline std::vector<uint8_t> ddsBytes(const DDSDescription& d, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    appendBytes(out, "DDS ", 4);
    append32(out, d.headerSize);
    append32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | (d.depth != 0 ? 0x800000 : 0));
    append32(out, d.height);
    append32(out, d.width);
    append32(out, 0);
    append32(out, d.depth);
    append32(out, d.mipCount);
    for (int i = 0; i < 11; i++) append32(out, 0);
    append32(out, d.pixelFormatSize);
    append32(out, 0x4);                                         // a four-letter code
    append32(out, d.dxgiFormat != 0 ? 0x30315844u : d.fourCC);  // "DX10"
    for (int i = 0; i < 5; i++) append32(out, 0);
    append32(out, 0x1000);
    append32(out, d.depth != 0 ? 0x200000 : 0);
    for (int i = 0; i < 3; i++) append32(out, 0);
    if (d.dxgiFormat != 0) {
        append32(out, d.dxgiFormat);
        append32(out, d.depth != 0 ? 4 : 3);
        append32(out, 0);
        append32(out, 1);
        append32(out, 0);
    }
    appendBytes(out, data.data(), data.size());
    return out;
}

inline constexpr uint32_t fourCC(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | (uint32_t(uint8_t(text[1])) << 8) | (uint32_t(uint8_t(text[2])) << 16) |
           (uint32_t(uint8_t(text[3])) << 24);
}

// One low-mip cache record: one level of RGBA8 texels at a 256-byte pitch,
// its data at the next 512-byte boundary of the file being built.
inline void appendLowMipRecord(std::vector<uint8_t>& file, const std::string& name, uint32_t width, uint32_t height,
                               const std::vector<uint32_t>& texels, uint32_t version = 3, uint32_t magic = 0x434D4F4C) {
    append32(file, magic);
    append32(file, version);
    append32(file, width);
    append32(file, height);
    append32(file, 28);
    append32(file, 1);
    append32(file, uint32_t(name.size()));
    append32(file, 256 * height);
    append32(file, 256);
    appendBytes(file, name.data(), name.size());
    file.resize((file.size() + 511) / 512 * 512, 0);
    for (uint32_t y = 0; y < height; y++) {
        std::vector<uint8_t> row(256, 0);
        std::memcpy(row.data(), texels.data() + y * width, width * 4);
        appendBytes(file, row.data(), row.size());
    }
}

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void writeDatabase(const std::filesystem::path& pack, const Orva::ReplacementDatabase& database) {
    std::string text;
    Orva::writeReplacementDatabaseText(database, text);
    writeFile(pack / Orva::ReplacementDatabaseFilename, std::vector<uint8_t>(text.begin(), text.end()));
}

inline Orva::ReplacementTexture packEntry(uint64_t hash, const std::string& path,
                                          Orva::ReplacementOperation operation) {
    Orva::ReplacementTexture entry;
    entry.path = path;
    entry.hashes.orva = Orva::ReplacementDatabase::hashToString(hash);
    entry.operation = operation;
    return entry;
}

}  // namespace zadove::test
