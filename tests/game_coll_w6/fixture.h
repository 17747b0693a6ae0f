// A stage tile map of 4 by 4 blocks (64 by 64 cells) reached the way the game
// reaches it, and an object with a probe set, in clean console memory with
// the main section callable by address.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "collision/contacts.h"
#include "zadove_test/harness.h"

namespace w6_test {

using zadove::test::FakeFunction;
namespace C = game::contacts;

constexpr uint32_t kList = 0x80200000, kSlots = 0x80200100, kMapObj = 0x80200200, kGfx = 0x80200400,
                   kHolder = 0x80200600, kTileMap = 0x80200700, kBlocks = 0x80200800, kTiles = 0x80201000;
constexpr int kBlocksWide = 4, kStride = 16 * kBlocksWide * kBlocksWide;
constexpr uint32_t kObj = 0x80300000, kSet = 0x80300400, kHeader = 0x80300500, kEntries = 0x80300600,
                   kWork = 0x80300A00, kXOffs = 0x80300C00, kYOffs = 0x80300D00, kWorld = 0x80300E00;

struct Push {
    float x, y;
    bool valid;
};

class W6Test : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        zadove::test::start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress,
                                          game::kBootSize);
        setw(C::map::kCurrentList, kList);
        setw(kList + 0x10, kSlots);
        setw(kSlots + 4, kMapObj);
        mem().write<uint8_t>(kMapObj + 0x18, 1);
        setw(kMapObj + 0x16C, kGfx);
        setw(kGfx + 0x1B0, kHolder);
        setw(kHolder + 0x20, kTileMap);
        mem().write<int16_t>(kTileMap + 0x12, kBlocksWide);
        mem().write<int16_t>(kTileMap + 0x14, kBlocksWide);
        mem().write<int16_t>(kTileMap + 0x16, kStride);
        setw(kTileMap + 0x18, kBlocks);
        setw(kTileMap + 0x24, kTiles);
        for (int i = 0; i < kBlocksWide * kBlocksWide; i++) mem().write<uint8_t>(kBlocks + i, i);
        // The object: not mirrored (draw type 7), with five probes.
        mem().write<uint8_t>(kObj + 0x164, 7);
        setw(kObj + 0xC, 0x40030000);
        setw(kObj + 0x174, kSet);
        setw(kObj + 0x1F4, kWork);
        setw(kSet, kHeader);
        setw(kHeader + 0x40, kEntries);
    }
    void setw(uint32_t a, uint32_t v) { mem().write<uint32_t>(a, v); }
    uint32_t w(uint32_t a) { return mem().read<uint32_t>(a); }
    void setf(uint32_t a, float v) { mem().write<float>(a, v); }
    float f(uint32_t a) { return mem().read<float>(a); }
    static uint32_t bits(float v) { return zadove_float_to_bits(v); }

    uint32_t tile_addr(int col, int row) {
        const int chunk = (row >> 4) * kBlocksWide + (col >> 4);
        return kTiles + 2u * static_cast<uint32_t>((row & 15) * kStride + chunk * 16 + (col & 15));
    }
    void set_tile(int col, int row, uint16_t code) { mem().write<uint16_t>(tile_addr(col, row), code); }
    uint16_t tile(int col, int row) { return mem().read<uint16_t>(tile_addr(col, row)); }

    uint32_t entry(int i) { return kEntries + 24u * static_cast<uint32_t>(i); }
    void set_probe(int i, uint16_t code, Push p = {0, 0, false}) {
        mem().write<uint16_t>(entry(i), code);
        setf(entry(i) + 4, p.x);
        setf(entry(i) + 8, p.y);
        mem().write<uint8_t>(entry(i) + 0x14, p.valid);
    }
    uint16_t probe_tile(int i) { return mem().read<uint16_t>(entry(i)); }
    bool probe_valid(int i) { return mem().read<uint8_t>(entry(i) + 0x14) != 0; }
    void set_layer(uint8_t layer) { mem().write<uint8_t>(kSet + 0x10, layer); }
    void set_mode(uint8_t mode) { mem().write<uint8_t>(kObj + 0x18, mode); }
    void set_flags(uint16_t flags) { mem().write<uint16_t>(kHeader + 0x4C, flags); }
    uint32_t contacts() { return w(kSet + 8); }

    FakeFunction& fake(uint32_t addr, const char* name = "") {
        fakes_.push_back(std::make_unique<FakeFunction>(addr, name));
        return *fakes_.back();
    }
    FakeFunction& mirror(bool on) { return fake(C::call::kMirror, "mirror").returns(on ? 1 : 0); }
    // A push-out routine that leaves the given push-out in the probe's entry
    // (probes not listed get none).
    FakeFunction& pushes(uint32_t addr, std::map<int, Push> result) {
        return fake(addr, "push-out").does([this, result](uint8_t*, zadove_context* ctx) {
            const int i = static_cast<int>(ctx->r5);
            auto it = result.find(i);
            const Push p = it != result.end() ? it->second : Push{0, 0, false};
            setf(entry(i) + 4, p.x);
            setf(entry(i) + 8, p.y);
            mem().write<uint8_t>(entry(i) + 0x14, p.valid);
        });
    }
    std::vector<std::unique_ptr<FakeFunction>> fakes_;
};

}  // namespace w6_test
