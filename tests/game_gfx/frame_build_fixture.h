// A graphics context at a test address, a list of the test's own with its
// cursor word, and readers for the display-list commands the frame build
// writes.
#pragma once

#include <utility>
#include <vector>

#include "game/records/draw_records.h"
#include "game/records/frame_record.h"
#include "game/records/graphics_context.h"
#include "game/records/irq_manager.h"
#include "game/records/os.h"
#include "game/records/rsp_scheduler.h"
#include "gfx/display_list.h"
#include "zadove_test/game_fixture.h"

namespace gfx_test {

using namespace game;
using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;
using Cmd = std::pair<uint32_t, uint32_t>;

constexpr uint32_t kContext = 0x80300000;
constexpr uint32_t kList = 0x80310000;     // a list of a test's own
constexpr uint32_t kListPtr = 0x80320000;  // the word that holds its cursor

class GfxTest : public zadove::test::GameTest {
protected:
    GfxTest() {
        put(FrameBuild::context, kContext);
        setw(kListPtr, kList);
    }
    uint32_t w(uint32_t addr) { return mem().read<uint32_t>(addr); }
    void setw(uint32_t addr, uint32_t v) { mem().write<uint32_t>(addr, v); }
    // Commands from start up to end.
    std::vector<Cmd> cmds(uint32_t start, uint32_t end) { return display_list(start, end); }
    // Commands from start up to the test list's cursor.
    std::vector<Cmd> written(uint32_t start = kList) { return cmds(start, w(kListPtr)); }
};

}  // namespace gfx_test
