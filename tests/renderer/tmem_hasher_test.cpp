// Texture names: each case lists the TMEM byte ranges the name must be made
// of, in order, and the name is checked against XXH3 over exactly those
// bytes and the size trailer.
#include <gtest/gtest.h>

#include <xxhash.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "orva_tmem_hasher.h"

namespace zadove::test {
namespace {

using Orva::LoadTile;
using Orva::TMEMHasher;
using Range = std::pair<uint32_t, uint32_t>;  // [begin, end) in TMEM

// With a nonzero TLUT mode the expected ranges end with palette bytes, even in the RGBA32 cases
// that set one; with mode 0 the CI cases list texels only.
constexpr uint32_t kRGBA16Palette = 0x8000;

// Bytes laid over the pattern before hashing, used where a case needs particular palette indices
// as its texels.
struct Patch {
    uint32_t at;
    std::vector<uint8_t> bytes;
};

// One texture and the bytes its name must cover. line and tmem count 8-byte words, so tmem 508 is
// byte 4064; width and height count texels.
struct HashCase {
    const char* name;
    uint8_t fmt, siz;
    uint16_t line, tmem;
    uint8_t palette;
    uint16_t width, height;
    uint32_t tlut;
    // The versions that must all give the same name from the same ranges. Where versions differ,
    // the texture has one case for each behaviour.
    std::vector<uint32_t> versions;
    // Order matters and a range may repeat. For the case that wraps, 4 rows of 32 bytes make 128
    // bytes from 4064: 32 up to 4096, then 96 from 0.
    std::vector<Range> ranges;
    // Example: the CI4 case patched with 0xF1, 0x2A has the indices 15, 1, 2 and 10, and lists
    // those four entries in ascending order.
    std::vector<Patch> patches = {};
};

// A distinct byte at every address.
uint8_t patternByte(uint32_t at) { return uint8_t(at * 13 + 7); }

// Palette entries k..., eight bytes each from 2048.
std::vector<Range> entries(std::initializer_list<uint32_t> indices, uint32_t bank = 2048) {
    std::vector<Range> ranges;
    // Index 7 in the default bank gives [2104, 2112). CI4 banks are 128 bytes apart, so index 15
    // of palette 1 gives [2296, 2304).
    for (uint32_t k : indices) ranges.push_back({bank + 8 * k, bank + 8 * k + 8});
    return ranges;
}

// Appends to its own copy of a and keeps the order, so texel ranges passed first are hashed before
// the palette ranges.
std::vector<Range> join(std::vector<Range> a, const std::vector<Range>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the expected name without the hasher's own range logic: the listed bytes in order, then
// the trailer, through XXH3 in one go. With no ranges, as for height 0, the trailer alone is
// hashed.
uint64_t expectedHash(const uint8_t* tmem, const HashCase& c) {
    std::vector<uint8_t> bytes;
    for (const Range& r : c.ranges) bytes.insert(bytes.end(), tmem + r.first, tmem + r.second);
    // Multi-byte values go low byte first, written out by shifts so that the host's byte order has
    // no effect: TLUT mode 0x8000 becomes 0, 0x80, 0, 0. The tile's tmem and palette are left out,
    // so they count only through the bytes they select.
    const uint8_t trailer[12] = {uint8_t(c.width),
                                 uint8_t(c.width >> 8),
                                 uint8_t(c.height),
                                 uint8_t(c.height >> 8),
                                 uint8_t(c.tlut),
                                 uint8_t(c.tlut >> 8),
                                 uint8_t(c.tlut >> 16),
                                 uint8_t(c.tlut >> 24),
                                 uint8_t(c.line),
                                 uint8_t(c.line >> 8),
                                 c.siz,
                                 c.fmt};
    bytes.insert(bytes.end(), trailer, trailer + sizeof(trailer));
    return XXH3_64bits(bytes.data(), bytes.size());
}

// In the cases with swapped odd rows, the two 4-byte halves of each 8-byte word trade places. A
// 6-byte row at byte 8 takes its first four bytes from 12..15 and the other two from 8..9, and the
// ranges list them by ascending address: {8, 10}, {12, 16}. A 3-byte row there takes 12..14 only.
const std::vector<HashCase>& hashCases() {
    // For the version 5 case with entries in ascending order, row 0 reads bytes 0..3 of the
    // pattern, which are 7, 20, 33 and 46. The swapped row 1 reads bytes 12..15, which are 163,
    // 176, 189 and 202. Those eight values are the entries listed after the texels, so a change to
    // the pattern changes this list too.
    static const std::vector<HashCase> cases = {
        {"I4 one texel wide hashes one byte", 4, 0, 1, 0, 0, 1, 1, 0, {0, 2, 5}, {{0, 1}}},
        {"contiguous range wraps to the region start", 0, 2, 4, 508, 0, 16, 4, 0, {0, 3, 5}, {{4064, 4096}, {0, 96}}},
        {"contiguous range stops before its own start", 0, 2, 4, 8, 0, 16, 200, 0, {1, 5}, {{64, 4096}, {0, 64}}},
        {"rows shorter than the stride: one range before version 2", 0, 2, 2, 0, 0, 4, 2, 0, {0, 1}, {{0, 24}}},
        {"rows shorter than the stride: row by row from version 2",
         0,
         2,
         2,
         0,
         0,
         4,
         2,
         0,
         {2, 3, 4, 5},
         {{0, 8}, {16, 24}}},
        {"height 0 rows hash no texels", 0, 2, 2, 0, 0, 4, 0, 0, {2, 5}, {}},
        {"height 0 contiguous: a row as long as the stride", 0, 2, 1, 0, 0, 4, 0, 0, {5}, {}},
        {"row across the region end, odd rows as they lie",
         0,
         2,
         2,
         511,
         0,
         6,
         2,
         0,
         {2, 3},
         {{4088, 4096}, {0, 4}, {8, 20}}},
        {"row across the region end, odd row swapped",
         0,
         2,
         2,
         511,
         0,
         6,
         2,
         0,
         {4, 5},
         {{4088, 4096}, {0, 4}, {8, 16}, {20, 24}}},
        {"odd row of 6 bytes as it lies", 4, 1, 1, 0, 0, 6, 2, 0, {3}, {{0, 6}, {8, 14}}},
        {"odd row of 6 bytes swapped", 4, 1, 1, 0, 0, 6, 2, 0, {4, 5}, {{0, 6}, {8, 10}, {12, 16}}},
        {"odd row of 3 bytes swapped", 4, 1, 1, 0, 0, 3, 2, 0, {4, 5}, {{0, 3}, {12, 15}}},
        {"odd row of 11 bytes swapped", 4, 1, 2, 0, 0, 11, 2, 0, {4, 5}, {{0, 11}, {16, 24}, {28, 31}}},
        {"RGBA32 keeps both halves in 2048-byte regions",
         0,
         3,
         1,
         255,
         0,
         4,
         2,
         0,
         {0, 2, 4, 5},
         {{2040, 2048}, {0, 8}, {4088, 4096}, {2048, 2056}}},
        {"RGBA32 row by row, high halves after all rows",
         0,
         3,
         2,
         0,
         0,
         2,
         2,
         0,
         {2, 3},
         {{0, 4}, {16, 20}, {2048, 2052}, {2064, 2068}}},
        {"RGBA32 with a palette: still 2048-byte regions",
         0,
         3,
         1,
         255,
         0,
         4,
         2,
         kRGBA16Palette,
         {2},
         {{2040, 2048}, {0, 8}, {4088, 4096}, {2048, 2056}, {2048, 4096}}},
        {"RGBA32 filling both halves, with the whole palette area",
         0,
         3,
         64,
         0,
         0,
         256,
         4,
         kRGBA16Palette,
         {2, 4},
         {{0, 2048}, {2048, 4096}, {2048, 4096}}},
        {"CI8 before version 3: texels in all 4096 bytes",
         2,
         1,
         1,
         255,
         0,
         8,
         2,
         kRGBA16Palette,
         {0, 2},
         {{2040, 2056}, {2048, 4096}}},
        {"CI8 from version 3: texels in the lower 2048 bytes",
         2,
         1,
         1,
         255,
         0,
         8,
         2,
         kRGBA16Palette,
         {3, 4},
         {{2040, 2048}, {0, 8}, {2048, 4096}}},
        {"CI8 version 5 hashes the referenced entries in ascending order",
         2,
         1,
         1,
         0,
         0,
         4,
         2,
         kRGBA16Palette,
         {5},
         join({{0, 4}, {12, 16}}, entries({7, 20, 33, 46, 163, 176, 189, 202}))},
        {"CI8 version 5, an index used twice hashes its entry once",
         2,
         1,
         1,
         0,
         0,
         4,
         1,
         kRGBA16Palette,
         {5},
         join({{0, 4}}, entries({3, 9})),
         {{0, {9, 3, 9, 3}}}},
        {"CI4 all 16 indices: the whole bank",
         2,
         0,
         1,
         0,
         3,
         16,
         1,
         kRGBA16Palette,
         {4, 5},
         {{0, 8}, {2432, 2560}},
         {{0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}}}},
        {"CI4 version 5: both nibbles of each byte",
         2,
         0,
         1,
         0,
         1,
         4,
         1,
         0xC000,
         {5},
         join({{0, 2}}, entries({1, 2, 10, 15}, 2048 + 128)),
         {{0, {0xF1, 0x2A}}}},
        {"CI4 before version 5: the 128-byte bank",
         2,
         0,
         1,
         0,
         15,
         4,
         1,
         kRGBA16Palette,
         {0, 4},
         {{0, 2}, {3968, 4096}}},
        {"no TLUT mode: no palette bytes for a CI texture", 2, 1, 1, 0, 0, 8, 1, 0, {0, 4, 5}, {{0, 8}}},
        {"no TLUT mode: no palette bytes for a CI4 texture", 2, 0, 1, 0, 0, 16, 1, 0, {5}, {{0, 8}}},
    };
    return cases;
}

TEST(TMEMHasherTest, EveryVersionHashesExactlyTheListedBytes) {
    for (const HashCase& c : hashCases()) {
        // Filled anew for each case, so one case's patches cannot reach the next.
        uint8_t tmem[4096];
        for (uint32_t i = 0; i < sizeof(tmem); i++) tmem[i] = patternByte(i);
        // The patches must follow the pattern fill, which would otherwise overwrite them.
        for (const Patch& p : c.patches) std::memcpy(tmem + p.at, p.bytes.data(), p.bytes.size());
        const LoadTile tile{.fmt = c.fmt, .siz = c.siz, .line = c.line, .tmem = c.tmem, .palette = c.palette};
        for (uint32_t version : c.versions) {
            EXPECT_EQ(TMEMHasher::hash(tmem, tile, c.width, c.height, c.tlut, version), expectedHash(tmem, c))
                << c.name << ", version " << version;
        }
    }
}

// Two CI8 textures that differ only in a palette entry no texel uses.
TEST(TMEMHasherTest, UnreferencedPaletteEntriesCountFromVersion5Only) {
    uint8_t a[4096] = {};
    // The 8x2 texture with an 8-byte stride covers exactly these 16 bytes, so the referenced
    // entries are 0 to 15, with or without the swap in the odd row.
    for (uint32_t i = 0; i < 16; i++) a[i] = uint8_t(i);
    uint8_t b[4096];
    std::memcpy(b, a, sizeof(a));
    // Entry 200 lies at byte 3648, outside the texels and the 16 referenced entries.
    b[2048 + 8 * 200] ^= 0x5A;
    const LoadTile tile{.fmt = 2, .siz = 1, .line = 1};
    for (uint32_t version = 0; version <= 5; version++) {
        const uint64_t ha = TMEMHasher::hash(a, tile, 8, 2, kRGBA16Palette, version);
        const uint64_t hb = TMEMHasher::hash(b, tile, 8, 2, kRGBA16Palette, version);
        // Versions 0 to 4 take in the whole palette area for CI8 and so see byte 3648; version 5
        // takes only the entries in use.
        if (version == 5) {
            EXPECT_EQ(ha, hb);
        } else {
            EXPECT_NE(ha, hb) << "version " << version;
        }
    }
    // A referenced entry changes the name in every version.
    b[2048 + 8 * 3] ^= 0x5A;
    // b still differs in entry 200 as well, which the loop has shown version 5 to ignore, so the
    // new name can only come from entry 3.
    EXPECT_NE(TMEMHasher::hash(a, tile, 8, 2, kRGBA16Palette, 5), TMEMHasher::hash(b, tile, 8, 2, kRGBA16Palette, 5));
}

TEST(TMEMHasherTest, TheTrailerSeparatesSizesAndLayouts) {
    // With TMEM all zero, the texel bytes cannot tell two textures of equal size apart, which
    // leaves the difference in fmt to the trailer.
    uint8_t tmem[4096] = {};
    const LoadTile base{.fmt = 0, .siz = 2, .line = 2};
    const uint64_t h = TMEMHasher::hash(tmem, base, 4, 4, 0, 5);
    EXPECT_NE(h, TMEMHasher::hash(tmem, base, 4, 5, 0, 5));
    EXPECT_NE(h, TMEMHasher::hash(tmem, LoadTile{.fmt = 3, .siz = 2, .line = 2}, 4, 4, 0, 5));
    EXPECT_NE(h, TMEMHasher::hash(tmem, base, 4, 4, 0xC000, 2)) << "the TLUT mode is part of the name";
}

}  // namespace
}  // namespace zadove::test
