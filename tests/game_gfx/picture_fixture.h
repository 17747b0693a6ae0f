// The picture drawing tests' fixture: a display-list holder and readers of
// the commands written after it.
#pragma once

#include <utility>
#include <vector>

#include "game/function.h"
#include "game/records/bg_layer.h"
#include "game/records/frame_record.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/s2dex.h"
#include "zadove_test/game_fixture.h"

namespace picture_test {

using namespace game;
using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;
using Cmd = std::pair<uint32_t, uint32_t>;

constexpr uint32_t kHolder = 0x80200000;
constexpr uint32_t kList = 0x80201000;
constexpr uint32_t kRecord = 0x80300000;
constexpr uint32_t kScratch = 0x80310000;

class PictureTest : public zadove::test::GameTest {
public:
    // Texture rectangles in their three-command form, as (w0, w1, st, steps).
    struct Rect {
        uint32_t w0, w1, st, steps;
    };

protected:
    PictureTest() { mem().write<uint32_t>(kHolder, kList); }
    uint32_t end() { return mem().read<uint32_t>(kHolder); }
    size_t count() { return (end() - kList) / 8; }
    std::vector<Cmd> commands(uint32_t from = kList) { return display_list(from, end()); }
    static std::vector<Rect> rects(const std::vector<Cmd>& cmds) {
        std::vector<Rect> out;
        for (size_t i = 0; i + 2 < cmds.size(); i++) {
            if ((cmds[i].first >> 24) == 0xE4 && cmds[i + 1].first == 0xB4000000 && cmds[i + 2].first == 0xB3000000) {
                out.push_back({cmds[i].first, cmds[i].second, cmds[i + 1].second, cmds[i + 2].second});
            }
        }
        return out;
    }
    // A stand-in for a routine that appends through the holder in its first
    // argument: it appends one command.
    static void appends(FakeFunction& fake, Cmd command) {
        fake.does([command](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t holder = game::arg_u32(rdram, ctx, 0);
            const uint32_t p = rd<uint32_t>(rdram, holder);
            wr<uint32_t>(rdram, p, command.first);
            wr<uint32_t>(rdram, p + 4, command.second);
            wr<uint32_t>(rdram, holder, p + 8);
        });
    }
    static uint32_t rect_w0(uint32_t lrx, uint32_t lry) {
        return 0xE4000000 | (lrx * 4 & 0xFFF) << 12 | (lry * 4 & 0xFFF);
    }
    static uint32_t rect_w1(uint32_t ulx, uint32_t uly) { return (ulx * 4 & 0xFFF) << 12 | (uly * 4 & 0xFFF); }
};

}  // namespace picture_test
