// Text windows in a scene on the real object core, heap and window code,
// with stand-ins for the text the windows read from the ROM and for the
// windows' image set-up (display code): a window of a kind that is made
// with a display of its own takes its own display in its place, and made
// and released it gives every heap byte it took back.
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/text_windows.h"
#include "zadove_test/scene_fixture.h"
#include "zadove_test/window_text.h"

namespace {

using game::GameObject;
using game::TextWindows;

constexpr uint16_t kWindowKind = 0x4030;
constexpr uint32_t kWindowDrawType = 1;

class TextWindowsScene : public zadove::test::SceneTest {
protected:
    TextWindowsScene() {
        start_scene();
        // The windows' text: a header of a 128 x 32 window, then blank codes.
        replace<rom_read_segmented>("ROM read").does(zadove::test::blank_window_text(128, 32));
        const uint32_t frame = routine("window frame").addr();
        for (uint32_t m = 0; m < 4; m++) mem().write<uint32_t>(TextWindows::kFixedStates + 4 * m, frame);
        mem().write<uint32_t>(game::KindTables::kDrawSetUps + 4u * kWindowDrawType,
                              routine("window image set-up").returns(1).addr());
        add_kind_with_init(kWindowKind, routine("window kind").addr());
    }
};

TEST_F(TextWindowsScene, AWindowReleasedGivesBackEveryHeapByte) {
    for (const uint32_t three_layer : {0u, 1u}) {
        const uint32_t heap_before = heap_free();
        const int16_t records_before = records_in_use();
        const uint32_t o = call_u32(text_window_create, kWindowKind, 3u, 0u, 0u, 0u, three_layer);
        ASSERT_NE(o, 0u);
        EXPECT_LT(heap_free(), heap_before);
        caller.call(object_destroy, o);
        step(3);
        EXPECT_FALSE(live(o));
        EXPECT_EQ(records_in_use(), records_before);
        EXPECT_EQ(heap_free(), heap_before) << "three layers: " << three_layer;
    }
}

}  // namespace
