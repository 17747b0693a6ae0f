/*
 * Writes one texture's source data to disk: the whole TMEM, the RDRAM ranges that its texels and
 * palette were loaded from, and JSON describing the tiles and loads. TextureManager::dumpTexture
 * drives it, looking up the state's record of the last load at a TMEM word and turning that load
 * into a byte range, which is clipped to RDRAM before writing. The JSON converters are picked up
 * by the library when a tile, texture or load type is placed in a JSON value. Loads must therefore
 * be recorded in the state before a dump.
 */
#include "orva_texture_dump.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "orva_export.h"
#include "orva_state.h"
#include "orva_texture_manager.h"

namespace Orva {

namespace {

// A missing key gives zero, so older or partial files still load; a key holding an incompatible
// type throws.
template <typename T>
void readOrZero(const nlohmann::json& j, const char* key, T& value) {
    value = j.value(key, T(0));
}

// The RDRAM bytes [start, start + length), cut at the end of RDRAM; empty
// when nothing of the range lies in RDRAM.
std::string_view rangeOfRDRAM(const State& state, int64_t start, int64_t length) {
    // The sign is tested before the cast, since a negative start would become a huge unsigned
    // offset.
    if (start < 0 || length <= 0 || uint64_t(start) >= state.rdramSize) {
        return {};
    }
    // The subtraction cannot wrap because start is below rdramSize: with 16 bytes left, a length
    // of 64 is cut to 16.
    const uint64_t size = std::min<uint64_t>(uint64_t(length), state.rdramSize - uint64_t(start));
    return {reinterpret_cast<const char*>(state.fromRDRAM(uint32_t(start))), size_t(size)};
}

}  // namespace

// The keys must match those in from_json: a name changed on one side only would silently read back
// as zero.
void to_json(nlohmann::json& j, const LoadTile& tile) {
    j = nlohmann::json{{"fmt", tile.fmt},       {"siz", tile.siz},         {"line", tile.line},
                       {"tmem", tile.tmem},     {"palette", tile.palette}, {"cms", tile.cms},
                       {"cmt", tile.cmt},       {"masks", tile.masks},     {"maskt", tile.maskt},
                       {"shifts", tile.shifts}, {"shiftt", tile.shiftt},   {"uls", tile.uls},
                       {"ult", tile.ult},       {"lrs", tile.lrs},         {"lrt", tile.lrt}};
}

void from_json(const nlohmann::json& j, LoadTile& tile) {
    readOrZero(j, "fmt", tile.fmt);
    readOrZero(j, "siz", tile.siz);
    readOrZero(j, "line", tile.line);
    readOrZero(j, "tmem", tile.tmem);
    readOrZero(j, "palette", tile.palette);
    readOrZero(j, "cms", tile.cms);
    readOrZero(j, "cmt", tile.cmt);
    readOrZero(j, "masks", tile.masks);
    readOrZero(j, "maskt", tile.maskt);
    readOrZero(j, "shifts", tile.shifts);
    readOrZero(j, "shiftt", tile.shiftt);
    readOrZero(j, "uls", tile.uls);
    readOrZero(j, "ult", tile.ult);
    readOrZero(j, "lrs", tile.lrs);
    readOrZero(j, "lrt", tile.lrt);
}

void to_json(nlohmann::json& j, const LoadTexture& texture) {
    j = nlohmann::json{
        {"address", texture.address}, {"fmt", texture.fmt}, {"siz", texture.siz}, {"width", texture.width}};
}

void from_json(const nlohmann::json& j, LoadTexture& texture) {
    readOrZero(j, "address", texture.address);
    readOrZero(j, "fmt", texture.fmt);
    readOrZero(j, "siz", texture.siz);
    readOrZero(j, "width", texture.width);
}

// Any value other than Block and TLUT is written as "Tile".
void to_json(nlohmann::json& j, const LoadOperation::Type& type) {
    switch (type) {
        case LoadOperation::Type::Block:
            j = "Block";
            break;
        case LoadOperation::Type::TLUT:
            j = "TLUT";
            break;
        default:
            j = "Tile";
            break;
    }
}

void TextureManager::dumpTexture(uint64_t hash, const State& state, const LoadTile& loadTile, uint16_t width,
                                 uint16_t height, uint32_t tlut) {
    // The hash is recorded before anything is written, so a repeated call returns here even if the
    // first dump failed.
    if (!dumpedHashSet.insert(hash).second) {
        return;
    }
    char base[40];
    std::snprintf(base, sizeof(base), "%016" PRIx64 ".v%u", hash, 5u);
    const std::filesystem::path folder = state.dumpTexturesPath;
    // A file that cannot be written ends the dump there, told once; the
    // texture is not dumped again.
    std::string failure;
    const auto write = [&](const char* suffix, std::string_view bytes) {
        if (failure.empty()) failure = writeExport(folder / (std::string(base) + suffix), bytes);
    };
    const auto writeJson = [&](const char* suffix, const nlohmann::json& j) { write(suffix, j.dump(4) + "\n"); };
    // A range of which nothing lies in RDRAM writes neither the bytes nor
    // their description.
    const auto writeRange = [&](const char* suffix, const char* description, int64_t start, int64_t length,
                                const nlohmann::json& j) {
        const std::string_view bytes = rangeOfRDRAM(state, start, length);
        if (bytes.empty()) return;
        write(suffix, bytes);
        writeJson(description, j);
    };

    write(".tmem", std::string_view(reinterpret_cast<const char*>(state.rdp->TMEM), RDP::kTMEMBytes));

    // The texture's image: the rows of RDRAM its last load read.
    {
        const LoadOperation& operation = state.tmemLoadOperations[loadTile.tmem & 511];
        const LoadTile& L = operation.tile;
        const LoadTexture& I = operation.texture;
        // Bytes in a row of the source image: the shift by siz counts half bytes and the halving
        // makes them bytes. A width of 64 gives 32 bytes at siz 0 and 128 at siz 2.
        int64_t R = (int64_t(I.width) << I.siz) >> 1;
        const int64_t X = (int64_t(L.uls / 4) << I.siz) >> 1;
        int64_t start = I.address;
        // Stays negative for a TLUT load, leaving the length to the tile's own size.
        int64_t N = -1;
        switch (operation.type) {
            case LoadOperation::Type::Tile:
                start = I.address + X + R * (L.ult / 4);
                // The last row is included: ult 0 and lrt 124 give 31 - 0 + 1 = 32 rows.
                N = (int64_t(L.lrt / 4) - int64_t(L.ult / 4) + 1) * R;
                break;
            case LoadOperation::Type::Block:
                start = I.address + X + R * L.ult;
                // Texels become 8-byte words, the last one included: at siz 2, texels 0 to 1023
                // give 255 * 8 + 8 = 2048 bytes.
                N = ((int64_t(L.lrs) - int64_t(L.uls)) >> (4 - L.siz)) * 8 + 8;
                // Widened only after start was computed from the image's own row size.
                R = std::max<int64_t>(R, int64_t(loadTile.line) * 8);
                break;
            case LoadOperation::Type::TLUT:
                break;
        }
        const int64_t P = (int64_t(width) << loadTile.siz) >> 1;
        int64_t length = std::max(P, R) * height;
        // The longer of the sampled area and the loaded area is kept.
        if (N >= 0 && N >= length) {
            length = N;
        }
        writeRange(".rice.rdram", ".rice.json", start, length, {{"tile", L}, {"type", operation.type}, {"texture", I}});
    }

    if (tlut != 0) {
        // At siz 0 the palette number selects a group of 16 words, so palette 3 looks up word 304;
        // other sizes use word 256.
        const uint32_t word = loadTile.siz != 0 ? 256u : 256u + 16u * loadTile.palette;
        const LoadOperation& operation = state.tmemLoadOperations[word & 511];
        const LoadTile& L = operation.tile;
        const LoadTexture& I = operation.texture;
        const int64_t R = (int64_t(I.width) << I.siz) >> 1;
        const int64_t start = I.address + ((int64_t(L.uls / 4) << I.siz) >> 1) + int64_t(L.ult / 4) * R;
        const int64_t length =
            (int64_t(L.lrs / 4) - int64_t(L.uls / 4)) * 8 + R * (int64_t(L.lrt / 4) - int64_t(L.ult / 4)) + 8;
        writeRange(".rice.palette.rdram", ".rice.palette.json", start, length,
                   {{"tile", L}, {"type", operation.type}, {"texture", I}});
    }

    const uint32_t tlutCode = tlut == 0x8000 ? 1u : tlut == 0xC000 ? 2u : 0u;
    writeJson(".tile.json", {{"tile", loadTile}, {"width", width}, {"height", height}, {"tlut", tlutCode}});
    // Replaced by each new dump, and empty when all its writes succeeded.
    dumpFailure = failure;
}

}  // namespace Orva
