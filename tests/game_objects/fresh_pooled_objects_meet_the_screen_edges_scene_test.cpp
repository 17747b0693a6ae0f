// A fresh object from a pool, in a scene on the game's own object run,
// view and camera: its record comes blank, with nothing projected yet, so
// its first frame projects it, its stored screen position is where it
// stands, and the screen-bound tests find it past the screen's edges; the
// tests also take no offset pair at all.
#include <cstdint>

#include "game/records/game_object.h"
#include "game/records/object_pool.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjPool;
using game::ObjPoolElement;

constexpr uint16_t kPooled = 0x4130;
constexpr uint32_t kElements = 2;

class FreshPooledScene : public zadove::test::SceneTest {
protected:
    FreshPooledScene() {
        start_scene();
        add_kind_with_init(kPooled, routine("idle").addr());
        pool = scene_memory(ObjPool::kSize);
        caller.call(pool_init, pool, scene_memory(ObjPoolElement::kSize * kElements), kElements);
    }
    // A pooled object queued as a spawner queues it, run for a frame.
    uint32_t fresh(float x, float y) {
        const uint32_t o = call_u32(pool_object_create, pool, new_id(kPooled), zadove_float_to_bits(x),
                                    zadove_float_to_bits(y), zadove_float_to_bits(0.0f));
        EXPECT_NE(o, 0u);
        put(o, GameObject::width, int16_t{16});
        put(o, GameObject::height, int16_t{16});
        caller.call(object_pending_add, o);
        step();
        return o;
    }
    // Where a projection made now puts it.
    std::pair<int32_t, int32_t> projected_now(uint32_t o) {
        const uint32_t at = scene_memory(8);
        caller.call(object_screen_position_fresh, at, at + 4, o);
        return {mem().read<int32_t>(at), mem().read<int32_t>(at + 4)};
    }
    uint32_t pool = 0;
};

TEST_F(FreshPooledScene, ItsFirstFrameStoresWhereItStandsOnTheScreen) {
    const uint32_t o = fresh(100.0f, 60.0f);
    EXPECT_NE(get(o, GameObject::proj_scale), 0.0f);
    const auto [sx, sy] = projected_now(o);
    EXPECT_EQ(get(o, GameObject::screen_x), sx);
    EXPECT_EQ(get(o, GameObject::screen_y), sy);
    EXPECT_GT(sx, 0);
    EXPECT_GT(sy, 0);
}

TEST_F(FreshPooledScene, TheScreenEdgesTestsSeeItWithOrWithoutAnOffsetPair) {
    struct Case {
        const char* what;
        zadove_func_ptr test;
        float x, y;
        int32_t limit;
        bool offset;
        uint32_t beyond;
    };
    for (Case c : {Case{"below the bottom", object_bottom_edge_test, 100, 300, 240, true, 1},
                   Case{"on screen, bottom", object_bottom_edge_test, 100, 100, 240, true, 0},
                   Case{"left of the screen", object_left_edge_test, -50, 100, 0, false, 1},
                   Case{"on screen, left", object_left_edge_test, 100, 100, 0, false, 0},
                   Case{"right of the screen", object_right_edge_test, 400, 100, 320, false, 1},
                   Case{"above the screen", object_top_edge_test, 100, -50, 0, false, 1},
                   Case{"on screen, top", object_top_edge_test, 100, 100, 0, false, 0}}) {
        const uint32_t o = fresh(c.x, c.y);
        const uint32_t offset = c.offset ? GameObject::velocity.at(o) : 0u;
        EXPECT_EQ(call_u32(c.test, o, offset, static_cast<uint32_t>(c.limit)), c.beyond) << c.what;
        caller.call(object_destroy, o);
        step(3);
    }
}

}  // namespace
