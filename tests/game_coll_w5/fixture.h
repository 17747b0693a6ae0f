// An object with a probe set on the game heap, tile shapes in console
// memory, and a fake tile map answering the filtered point lookup.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "collision/probes.h"
#include "objects/objects.h"
#include "zadove_test/harness.h"

namespace coll_w5_test {

namespace C = game::collision;
using zadove::test::FakeFunction;

constexpr uint32_t kObject = 0x80300000;
constexpr uint32_t kProbeSet = 0x80300400;
constexpr uint32_t kKindData = 0x80300500;
constexpr uint32_t kBitmaps = 0x80310000;
constexpr uint32_t kList = 0x80320000, kSlots = 0x80320100, kMap = 0x80320200;
constexpr uint16_t kKind = 0x4010;

// Shape numbers (low bytes) placed by the fixture.
constexpr uint8_t kFull = 1;       // every pixel solid
constexpr uint8_t kLowRows = 2;    // rows 0-5 solid
constexpr uint8_t kShape4 = 4;     // full, but open for the filtered rightward walk
constexpr uint8_t kRightHalf = 5;  // columns 8-15 solid

class CollisionTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        caller.call(func_80064BAC);
        shape(kFull, [](int, int) { return true; });
        shape(kLowRows, [](int, int r) { return r <= 5; });
        shape(kShape4, [](int, int) { return true; });
        shape(kRightHalf, [](int c, int) { return c >= 8; });
        lookup_ = std::make_unique<FakeFunction>(C::neighbour::kTileLookup, "tile lookup");
        lookup_->does([this](uint8_t*, zadove_context* ctx) {
            auto cell = std::make_pair(floor16(ctx->f12.fl), floor16(ctx->f14.fl));
            auto it = tiles_.find(cell);
            ctx->r2 = it == tiles_.end() ? 0 : it->second;
        });
        kind_data_ = std::make_unique<FakeFunction>(C::neighbour::kKindProbeData, "kind probe data");
        kind_data_->returns(kKindData);
        for (auto [addr, fn] : {std::pair<uint32_t, double (*)(double)>{C::neighbour::kSinDeg, std::sin},
                                {C::neighbour::kCosDeg, std::cos}}) {
            trig_.push_back(std::make_unique<FakeFunction>(addr));
            trig_.back()->does([fn](uint8_t*, zadove_context* ctx) {
                ctx->f0.fl = static_cast<float>(fn(ctx->f12.fl * M_PI / 180.0));
            });
        }
        mem().write<uint16_t>(kObject + C::obj::kKind, kKind);
        mem().write<uint32_t>(kObject + C::obj::kProbeSet, kProbeSet);
        for (int i = 0; i < 3; i++) mem().write<float>(kObject + C::obj::kScale + 4 * i, 1.0f);
    }

    static int floor16(float v) { return static_cast<int>(std::floor(static_cast<int>(v) / 16.0)); }

    template <class F>
    void shape(uint8_t b, F solid) {
        uint32_t bitmap = kBitmaps + 32 * b;
        mem().write<uint32_t>(C::data::kShapeTable + 4 * b, bitmap);
        for (int r = 0; r < 16; r++) {
            uint16_t bits = 0;
            for (int c = 0; c < 16; c++)
                if (solid(c, r)) bits |= static_cast<uint16_t>(0x8000 >> c);
            mem().write<uint16_t>(bitmap + 2 * r, bits);
        }
    }
    void tile(int col, int row, uint16_t code) { tiles_[{col, row}] = code; }

    // Kind data of n probes (x, y, third each) and the kind bits; builds the
    // header through the game's own build routine.
    uint32_t build(const std::vector<std::vector<int16_t>>& probes, uint16_t kind_bits, uint16_t flags = 0) {
        uint32_t header = static_cast<uint32_t>(caller.call(func_80064D1C, C::hdr::kSize));
        for (uint32_t o = 0; o < C::hdr::kSize; o += 4) mem().write<uint32_t>(header + o, 0);
        mem().write<uint32_t>(kProbeSet, header);
        mem().write<uint32_t>(header + C::hdr::kScalePtr, kObject + C::obj::kScale);
        mem().write<uint16_t>(header + C::hdr::kFlags, flags);
        uint32_t n = static_cast<uint32_t>(probes.size());
        for (uint32_t i = 0; i < n; i++)
            for (uint32_t t = 0; t < 3; t++) mem().write<int16_t>(kKindData + 6 * i + 2 * t, probes[i][t]);
        mem().write<uint16_t>(kKindData + 6 * n, kind_bits);
        EXPECT_EQ(caller.call(func_8004A780, kObject, kProbeSet, n), 1);
        return header;
    }
    uint32_t header() { return mem().read<uint32_t>(kProbeSet); }
    uint32_t table(int t) { return mem().read<uint32_t>(header() + C::hdr::kTables + 4 * t); }
    float offset(int t, int i) { return mem().read<float>(table(t) + 4 * i); }
    uint32_t entry(int i) { return mem().read<uint32_t>(header() + C::hdr::kEntries) + C::entry::kSize * i; }
    uint16_t code(int i) { return mem().read<uint16_t>(entry(i) + C::entry::kCode); }
    uint8_t valid(int i) { return mem().read<uint8_t>(entry(i) + C::entry::kValid); }
    void set_code(int i, uint16_t c) { mem().write<uint16_t>(entry(i) + C::entry::kCode, c); }

    // A probing position; the object's stored position is the same unless set.
    uint32_t position(float x, float y, float z = 0.0f) {
        constexpr uint32_t kPos = 0x80300300;
        mem().write<float>(kPos, x);
        mem().write<float>(kPos + 4, y);
        mem().write<float>(kPos + 8, z);
        mem().write<float>(kObject + C::obj::kStoredX, x);
        mem().write<float>(kObject + C::obj::kStoredY, y);
        return kPos;
    }
    void stored(float x, float y) {
        mem().write<float>(kObject + C::obj::kStoredX, x);
        mem().write<float>(kObject + C::obj::kStoredY, y);
    }

    std::map<std::pair<int, int>, uint16_t> tiles_;
    std::unique_ptr<FakeFunction> lookup_, kind_data_;
    std::vector<std::unique_ptr<FakeFunction>> trig_;
};

}  // namespace coll_w5_test
