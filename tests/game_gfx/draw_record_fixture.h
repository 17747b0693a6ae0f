// The draw-record tests' fixture: a display list to append to, the frame's
// scratch area, a clip window, stand-ins for the frame-build routines the
// drawers call (the tests observe their calls), and the game's sine data.
#pragma once

#include <map>
#include <vector>

#include "game/function.h"
#include "game/records/draw_records.h"
#include "game/records/frame_record.h"
#include "game/records/graphics_context.h"
#include "game/records/matrix.h"
#include "game/records/meshes.h"
#include "game/records/s2dex.h"
#include "game/records/sprites.h"
#include "zadove_test/game_fixture.h"

namespace draw_record_test {

using namespace game;
using zadove::test::FakeFunction;

// The frame-build routines the drawers hand the list to.
namespace frame_build {
inline constexpr uint32_t kRenderStateFirst = game::function_address<render_state_entry_first_half>;
inline constexpr uint32_t kRenderStateSecond = game::function_address<render_state_entry_second_half>;
inline constexpr uint32_t kImagePalette = game::function_address<sprite_image_palette_load>;
inline constexpr uint32_t kPaletteLoad = game::function_address<palette_load_for_ci>;
inline constexpr uint32_t kTextureLoad = game::function_address<texture_load_cached>;
inline constexpr uint32_t kBandLoad = game::function_address<texture_block_load_through>;
inline constexpr uint32_t kObjRectangle = game::function_address<image_draw_in_strips>;
}  // namespace frame_build

constexpr uint32_t kHolder = 0x80300000;
constexpr uint32_t kDlStart = 0x80310000;
constexpr uint32_t kScratchRecord = 0x80320000;
constexpr uint32_t kScratchTop = 0x80330000;
constexpr uint32_t kGfxContext = 0x80340000;
constexpr uint32_t kRecord = 0x80350000;
constexpr uint32_t kImage = 0x80351000;

// Equality lets whole lists be compared, and the stream operator prints a command in hex when a
// comparison fails.
struct Cmd {
    uint32_t w0, w1;
    bool operator==(const Cmd& o) const { return w0 == o.w0 && w1 == o.w1; }
};
inline std::ostream& operator<<(std::ostream& os, const Cmd& c) {
    return os << std::hex << "{0x" << c.w0 << ", 0x" << c.w1 << "}";
}

class DrawRecordTest : public zadove::test::GameTest {
protected:
    DrawRecordTest() {
        // The constructor has this ready before a test body runs: the list is empty, because its
        // write position equals kDlStart, and the scratch buffer's end is at its top.
        mem().write<uint32_t>(kHolder, kDlStart);
        put(FrameBuild::current_buffer, kScratchRecord);
        put(kScratchRecord, GfxBuffer::end, kScratchTop);
        put(FrameBuild::context, kGfxContext);
        // The window's right and bottom are the last pixels of a 320 by 240 screen; a test can
        // narrow it later.
        set_window(0, 0, 319, 239);
        using namespace frame_build;
        for (uint32_t a : {kRenderStateFirst, kRenderStateSecond, kImagePalette, kPaletteLoad, kTextureLoad, kBandLoad,
                           kObjRectangle}) {
            neighbours_[a] = &replace(a);
        }
        zadove::test::place_sine_table(mem());
        zadove::test::place_trig_constants(mem());
    }
    void set_window(uint16_t l, uint16_t t, uint16_t r, uint16_t b) {
        put(kGfxContext, GfxContext::scissor_left, l);
        put(kGfxContext, GfxContext::scissor_top, t);
        put(kGfxContext, GfxContext::scissor_right, r);
        put(kGfxContext, GfxContext::scissor_bottom, b);
    }
    // The stand-in at a neighbour's address.
    FakeFunction& neighbour(uint32_t addr) { return *neighbours_.at(addr); }
    std::vector<Cmd> commands() {
        std::vector<Cmd> out;
        // Reads the write position at the time of the call, so a later call also returns what was
        // appended since.
        for (const auto& [w0, w1] : display_list(kDlStart, mem().read<uint32_t>(kHolder))) out.push_back({w0, w1});
        return out;
    }
    // The opcode is the top byte of a command's first word.
    std::vector<Cmd> with_opcode(uint8_t op) {
        std::vector<Cmd> out;
        for (const Cmd& c : commands())
            if ((c.w0 >> 24) == op) out.push_back(c);
        return out;
    }
    // Runs the game's own sine on the table placed above, so expected values carry that table's
    // rounding and not the C library's.
    float host_fsin(float x) { return caller.call_f(fsin, x); }

private:
    std::map<uint32_t, FakeFunction*> neighbours_;
};

}  // namespace draw_record_test
