// BPS patches built by the test: actions, bounds, framing and checksums.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "zadove/patcher.h"

namespace {

using zadove::patcher::calculate_crc32;
using zadove::patcher::PatchResult;
using Bytes = std::vector<uint8_t>;

void put_number(Bytes& out, uint64_t v) {
    for (;;) {
        uint8_t b = v & 0x7F;
        v >>= 7;
        if (v == 0) {
            out.push_back(b | 0x80);
            return;
        }
        out.push_back(b);
        v--;
    }
}
void put_signed(Bytes& out, int64_t v) { put_number(out, (static_cast<uint64_t>(v < 0 ? -v : v) << 1) | (v < 0)); }
void put_u32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A patch under construction: header, actions, then a footer with the right
// checksums unless a test spoils them.
struct PatchBuilder {
    Bytes body;
    uint64_t source_size;
    uint64_t target_size;

    PatchBuilder(uint64_t source, uint64_t target, const std::string& metadata = "")
        : source_size(source), target_size(target) {
        body = {'B', 'P', 'S', '1'};
        put_number(body, source);
        put_number(body, target);
        put_number(body, metadata.size());
        body.insert(body.end(), metadata.begin(), metadata.end());
    }
    PatchBuilder& source_read(uint64_t len) { return action(0, len); }
    PatchBuilder& target_read(const Bytes& data) {
        action(1, data.size());
        body.insert(body.end(), data.begin(), data.end());
        return *this;
    }
    PatchBuilder& source_copy(uint64_t len, int64_t rel) {
        action(2, len);
        put_signed(body, rel);
        return *this;
    }
    PatchBuilder& target_copy(uint64_t len, int64_t rel) {
        action(3, len);
        put_signed(body, rel);
        return *this;
    }
    PatchBuilder& action(uint64_t kind, uint64_t len) {
        put_number(body, ((len - 1) << 2) | kind);
        return *this;
    }
    Bytes finish(const Bytes& source, const Bytes& target) const {
        Bytes p = body;
        put_u32(p, calculate_crc32(source));
        put_u32(p, calculate_crc32(target));
        put_u32(p, calculate_crc32(p));
        return p;
    }
};

const Bytes kSource = {10, 11, 12, 13, 14, 15, 16, 17};
const Bytes kUntouched = {0xEE};

PatchResult apply_patch(const Bytes& patch, Bytes& out, const Bytes& source = kSource) {
    out = kUntouched;
    return zadove::patcher::patch_rom(source, patch, out);
}

TEST(PatcherTest, Crc32IsTheZlibOne) {
    const std::string check = "123456789";
    EXPECT_EQ(calculate_crc32(Bytes(check.begin(), check.end())), 0xCBF43926u);
    EXPECT_EQ(calculate_crc32({}), 0u);
}

TEST(PatcherTest, EveryActionBuildsItsPartOfTheTarget) {
    // source read 2 (10 11), target read (1 2 3), source copy of 3 at +4
    // (14 15 16), target copy of 4 from output offset 1 (11 1 2 3).
    Bytes target = {10, 11, 1, 2, 3, 14, 15, 16, 11, 1, 2, 3};
    Bytes patch = PatchBuilder(8, target.size(), "meta")
                      .source_read(2)
                      .target_read({1, 2, 3})
                      .source_copy(3, 4)
                      .target_copy(4, 1)
                      .finish(kSource, target);
    Bytes out;
    ASSERT_EQ(apply_patch(patch, out), PatchResult::Success);
    EXPECT_EQ(out, target);
}

TEST(PatcherTest, ATargetCopyRepeatsWhatItJustWrote) {
    Bytes target(9, 7);
    Bytes patch = PatchBuilder(8, 9).target_read({7}).target_copy(8, 0).finish(kSource, target);
    Bytes out;
    ASSERT_EQ(apply_patch(patch, out), PatchResult::Success);
    EXPECT_EQ(out, target);
}

TEST(PatcherTest, APatchWithNoActionsGivesAnEmptyImage) {
    Bytes out;
    ASSERT_EQ(apply_patch(PatchBuilder(8, 0).finish(kSource, {}), out), PatchResult::Success);
    EXPECT_TRUE(out.empty());
}

TEST(PatcherTest, BadPatchesAreRefusedAndTheOutputKept) {
    Bytes good_target = {10, 11};
    Bytes good = PatchBuilder(8, 2).source_read(2).finish(kSource, good_target);
    auto spoil = [](Bytes p, size_t from_end, uint8_t x) {
        p[p.size() - from_end] ^= x;
        return p;
    };
    Bytes footer_short = PatchBuilder(8, 2).source_read(2).finish(kSource, good_target);
    footer_short.pop_back();
    Bytes other_source = kSource;
    other_source[7] ^= 1;
    const struct {
        const char* what;
        Bytes patch;
        PatchResult result;
    } cases[] = {
        {"magic only", {'B', 'P', 'S', '1'}, PatchResult::InvalidPatch},
        {"wrong magic", spoil(good, good.size(), 'X'), PatchResult::InvalidPatch},
        {"empty", {}, PatchResult::InvalidPatch},
        {"source size off by one", PatchBuilder(9, 2).source_read(2).finish(kSource, good_target),
         PatchResult::WrongSource},
        {"metadata past the end", PatchBuilder(8, 2, std::string(40, 'm')).body, PatchResult::InvalidPatch},
        {"source read past the source", PatchBuilder(8, 9).source_read(9).finish(kSource, Bytes(9)),
         PatchResult::InvalidPatch},
        {"source copy below zero", PatchBuilder(8, 2).source_copy(2, -1).finish(kSource, good_target),
         PatchResult::InvalidPatch},
        {"source copy past the end", PatchBuilder(8, 2).source_copy(2, 7).finish(kSource, good_target),
         PatchResult::InvalidPatch},
        {"target copy of nothing yet", PatchBuilder(8, 2).target_copy(2, 0).finish(kSource, good_target),
         PatchResult::InvalidPatch},
        {"target copy below zero", PatchBuilder(8, 3).target_read({1}).target_copy(2, -1).finish(kSource, Bytes(3)),
         PatchResult::InvalidPatch},
        {"footer one byte short", footer_short, PatchResult::InvalidPatch},
        {"patch checksum wrong", spoil(good, 1, 0x01), PatchResult::InvalidPatch},
        {"target checksum wrong", PatchBuilder(8, 2).source_read(2).finish(kSource, {10, 12}),
         PatchResult::InvalidPatch},
        {"made for another source", PatchBuilder(8, 2).source_read(2).finish(other_source, good_target),
         PatchResult::WrongSource},
        {"result shorter than the target size", PatchBuilder(8, 3).source_read(2).finish(kSource, good_target),
         PatchResult::InvalidPatch},
        {"result longer than the target size", PatchBuilder(8, 1).source_read(2).finish(kSource, good_target),
         PatchResult::InvalidPatch},
        // Refused from the header alone, before any of the 8 GiB is made.
        {"target larger than a cartridge can be",
         PatchBuilder(8, 8ull << 30).target_read({1}).target_copy((8ull << 30) - 1, 0).finish(kSource, {1}),
         PatchResult::InvalidPatch},
        {"source copy offset past the 64-bit range",
         PatchBuilder(8, 4).source_copy(2, 0).source_copy(2, INT64_MAX).finish(kSource, Bytes(4)),
         PatchResult::InvalidPatch},
        {"target copy offset past the 64-bit range",
         PatchBuilder(8, 4).target_read({1, 2}).target_copy(1, 1).target_copy(1, INT64_MAX).finish(kSource, Bytes(4)),
         PatchResult::InvalidPatch},
    };
    for (const auto& c : cases) {
        Bytes out;
        EXPECT_EQ(apply_patch(c.patch, out), c.result) << c.what;
        EXPECT_EQ(out, kUntouched) << c.what;
    }
}

TEST(PatcherTest, NumberHelpersStopAtTheEnd) {
    size_t pos = 0;
    uint64_t n = 0;
    Bytes two = {0x00, 0x80};  // 0 + (0 + 1) * 128 = 128
    ASSERT_TRUE(zadove::patcher::read_number(two, pos, n));
    EXPECT_EQ(n, 128u);
    EXPECT_EQ(pos, 2u);
    pos = 0;
    EXPECT_FALSE(zadove::patcher::read_number(Bytes{0x01, 0x02}, pos, n));
    int64_t s = 0;
    pos = 0;
    ASSERT_TRUE(zadove::patcher::read_signed_number(Bytes{0x83}, pos, s));
    EXPECT_EQ(s, -1);
    uint32_t w = 0;
    pos = 1;
    EXPECT_FALSE(zadove::patcher::read_u32(Bytes{1, 2, 3, 4}, pos, w));
    pos = 0;
    ASSERT_TRUE(zadove::patcher::read_u32(Bytes{1, 2, 3, 4}, pos, w));
    EXPECT_EQ(w, 0x04030201u);
}

}  // namespace
