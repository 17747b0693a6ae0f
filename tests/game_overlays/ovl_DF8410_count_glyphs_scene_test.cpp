// The count glyphs in a scene on the real object core, pool and hierarchy,
// at the overlay's link address and elsewhere: the count hook labels an
// object with its glyphs, which run their init on their first frame, follow
// the object and go with it; a later entry keeps the live glyphs; with two
// elements left a three-glyph count gives them back.
#include <vector>

#include "game/records/count_glyphs.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_pool.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjPool;
using D = game::CountGlyphsOverlay;

// kLink is the first of the two load addresses the suite runs at. Addresses inside the overlay are
// therefore worked out from base, never from kLink.
constexpr uint32_t kRom = 0xDF8410, kLink = 0x806E07B0;
constexpr uint16_t kLabelledKind = 0x4251;

// The test parameter is the address the overlay is loaded at. The fixture registers the glyph kind
// from the overlay's ROM and one plain kind to hang glyphs on, so the glyphs are the only children
// a labelled object has.
class CountGlyphsScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CountGlyphsScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        add_overlay_kind(D::kKind, kRom);
        zadove::test::FakeFunction& stand = routine("the labelled object's frame");
        // The init stores a do-nothing frame routine in the object, so it stays where it was
        // placed and any movement of its glyphs comes from the overlay alone.
        add_kind_with_init(kLabelledKind, routine("the labelled object's init")
                                              .does([&stand](uint8_t* rdram, zadove_context* ctx) {
                                                  wr<uint32_t>(
                                                      rdram, GameObject::state_routine.at(game::arg_u32(rdram, ctx, 0)),
                                                      stand.addr());
                                              })
                                              .addr());
    }
    // The call goes through the address held in value_hook, as a caller in the game would make it.
    // It works only after the overlay's entry has filled the hook.
    void label(uint32_t o, int32_t count) {
        caller.call_addr(get(GameGlobals::kAddress, GameGlobals::value_hook), o, count);
    }
    // The one frame stepped here lets the object's own init run before anything is attached to it.
    uint32_t labelled(float at_x) {
        const uint32_t o = place(kLabelledKind, at_x, 100.0f);
        step();
        return o;
    }
    // Lists the glyphs' frame ids in child order, which the tests expect to be the sign first and
    // then the digits from left to right.
    std::vector<int> poses(uint32_t o) {
        std::vector<int> out;
        for (const uint32_t g : children(o)) out.push_back(get(g, GameObject::frame_id));
        return out;
    }
    // Reads the use count from the pool header inside the loaded overlay, so it follows the load
    // address.
    int16_t in_pool() { return get(base + D::kPool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(CountGlyphsScene, ACountLabelsAnObjectAndGoesWithIt) {
    const uint32_t o = labelled(100.0f);
    label(o, 42);
    // The poses are already set before a frame is stepped: 10 is the sign, and 4 and 2 are the
    // digits of 42.
    EXPECT_EQ(poses(o), (std::vector<int>{10, 4, 2}));
    step();
    const std::vector<uint32_t> glyphs = children(o);
    ASSERT_EQ(glyphs.size(), 3u);
    for (size_t i = 0; i < glyphs.size(); i++) {
        EXPECT_EQ(get(glyphs[i], GameObject::state_routine), game::address_of<count_glyphs_state_follow>());
        // The object stands at 100 and the first glyph sits 16 to its right, the others 8 apart:
        // 116, 124 and 132.
        EXPECT_EQ(world_x(glyphs[i]), 116.0f + 8.0f * static_cast<float>(i));
    }
    caller.call(object_tree_release, o);
    // The glyphs are checked a few frames after the release, not straight after the call.
    step(4);
    EXPECT_FALSE(live(glyphs[0]));
    EXPECT_EQ(in_pool(), 0) << "every element given back";
}

TEST_P(CountGlyphsScene, ALaterEntryKeepsTheLiveGlyphs) {
    const uint32_t o = labelled(100.0f);
    label(o, 7);
    step();
    // The entry takes the address of a halfword holding the kind code, so the test needs a little
    // memory of its own to call it by hand.
    const uint32_t code = scene_memory(4);
    mem().write<uint16_t>(code, D::kKind);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, code)), game::address_of<count_glyphs_init>());
    // Two elements are the sign and the 7. A count of 0 here would mean that the second entry had
    // set the pool up again under live glyphs.
    EXPECT_EQ(in_pool(), 2);
    const uint32_t other = labelled(200.0f);
    label(other, 3);
    step();
    EXPECT_EQ(poses(o), (std::vector<int>{10, 7})) << "the first display kept its glyphs";
    EXPECT_EQ(poses(other), (std::vector<int>{10, 3}));
    EXPECT_EQ(in_pool(), 4);
}

TEST_P(CountGlyphsScene, WithTwoElementsLeftAThreeGlyphCountGivesThemBack) {
    std::vector<uint32_t> shown;
    // Eight objects with two glyphs each take 16 of the pool's 18 elements, which leaves two.
    for (int i = 0; i < 8; i++) {
        shown.push_back(labelled(20.0f + 30.0f * static_cast<float>(i)));
        label(shown.back(), 5);
    }
    ASSERT_EQ(in_pool(), 16);
    const uint32_t o = labelled(100.0f);
    // A count of 12 needs three glyphs, so the third request finds the pool empty after two have
    // been made.
    label(o, 12);
    step(4);
    EXPECT_TRUE(children(o).empty()) << "no half display";
    EXPECT_EQ(in_pool(), 16);
    // A one-digit count needs exactly the two elements that the failed display took and gave back.
    label(o, 4);
    EXPECT_EQ(poses(o), (std::vector<int>{10, 4})) << "the two elements are free again";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CountGlyphsScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
