// The sprite turret at its link address and elsewhere: its start by its
// parent's kind, the shots at frames 13 and 32 between cooldowns, what stops
// a shot, the shot and its muzzle effect (skipped without the effect
// service), aiming the short way and settling, rotating with its wraps, and
// the draw's turned quads and strip image.
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_request.h"
#include "game/records/sprite_turret.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::SpriteTurretFrame;
using game::Vtx;
using zadove::test::FakeFunction;
using Data = game::SpriteTurretOverlay;
using Work = game::SpriteTurretWork;

constexpr uint32_t kRom = 0xDC0A80, kLink = 0x8069ACD0;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kWork = 0x80300800, kParent = 0x80301000;
constexpr uint32_t kShot = 0x80302000, kDesc = 0x80303000, kMotions = 0x80303400, kPlayer = 0x80304000;
constexpr uint32_t kList = 0x80305000, kRegistry = 0x80306000, kSlots = 0x80306100, kEffect = 0x807E0000;
constexpr uint32_t kContext = 0x80307000, kDl = 0x80308000, kTexture = 0x80309000;
constexpr uint32_t kRoutine = 0x807E1000;  // per-frame routines: kRoutine + 0x10 * (4 mode + sub-state)

uint32_t state_routine(uint32_t mode, uint32_t sub) { return kRoutine + 0x10 * (4 * mode + sub); }
float deg_cos(float a) { return static_cast<float>(std::cos(a * M_PI / 180.0)); }
float deg_sin(float a) { return static_cast<float>(std::sin(a * M_PI / 180.0)); }

class SpriteTurretTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t mode = 0; mode < 2; mode++)
            for (uint32_t sub = 0; sub < 4; sub++)
                mem().write<uint32_t>(at(Data::kStateTable) + Data::kStateRow * mode + 4 * sub,
                                      state_routine(mode, sub));
        for (uint32_t sub = 0; sub < 3; sub++) mem().write<uint32_t>(at(Data::kMotionTables) + 4 * sub, kMotions);
        for (uint32_t i = 0; i < 40; i++) mem().write<int32_t>(at(Data::kFramePoses) + 4 * i, 50 + i);
        for (uint32_t m = 0; m < 4; m++) mem().write<float>(at(Data::kShotAngles) + 4 * m, 90.0f * m);
        for (uint32_t m = 0; m < 5; m++) mem().write<float>(at(Data::kMuzzleHeights) + 4 * m, 0.5f * m);
        mem().write<float>(at(Data::kScales), 1.0f);
        mem().write<float>(at(Data::kScales) + 4, 2.0f);
        mem().write<float>(at(Data::kMuzzleSteps), 0.125f);
        mem().write<float>(at(Data::kShotDepth), -1.0f);
        mem().write<float>(at(Data::kTurnStep), 3.0f);
        mem().write<float>(at(Data::kStartAngle), 315.0f);
        make<GameObject>(kParent).set(GameObject::kind_code, uint16_t{0x4585});
        make_turret();
        make<GameObject>(kPlayer).set(GameObject::kind_code, game::ObjId::kPlayerKind);
        player = &replace<player_find>("player").returns(kPlayer);
        work_alloc = &replace<object_work_alloc>("work").returns(kWork);
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = deg_sin(game::arg_f(ctx, 0)); });
        replace<angle_cosine>("cosine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = deg_cos(game::arg_f(ctx, 0)); });
        put(game::ObjListSet::kAddress, game::ObjListSet::current, kList);
        put(kList, ObjList::count, int16_t{10});
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, kEffect);
        effect = &fake(kEffect, "effect").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t b = game::arg_u32(rdram, ctx, 0);
            std::vector<float> words;
            for (uint32_t i = 0; i < 10; i++) words.push_back(rd<float>(rdram, b + 4 * i));
            blocks.push_back(words);
        });
        instance = &replace<kind_free_instance_number>("instance").returns(700);
        create = &replace<object_create>("create").returns(kShot);
        pending = &replace<object_pending_add>("pending");
        replace<sound_args_pan>("pan").returns(0x1234);
        sound = &replace<sound_request_effect>("sound");
    }
    uint32_t at(uint32_t offset) const { return base + offset; }
    void make_turret() {
        make<GameObject>(kObj)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::parent, kParent)
            .set(GameObject::hidden, 1)
            .set(GameObject::world_pos, {100.0f, 50.0f, 2.0f});
        make<GameObject>(kShot);
    }
    void init(uint16_t parent_kind) {
        put(kParent, GameObject::kind_code, parent_kind);
        make_turret();
        caller.call(sprite_turret_init, kObj);
    }
    void set_frame(int32_t frame) { put(kWork, Work::frame, frame); }
    float angle() const { return get(kObj, GameObject::local_rot[2]); }
    uint32_t base = 0;
    std::vector<std::vector<float>> blocks;
    FakeFunction *player = nullptr, *work_alloc = nullptr, *effect = nullptr, *instance = nullptr, *create = nullptr,
                 *pending = nullptr, *sound = nullptr;
};

TEST_P(SpriteTurretTest, ItsParentsKindGivesTheFiringModeAngleAndState) {
    EXPECT_EQ(call_u32(sprite_turret_entry, 0x80310000u), game::address_of<sprite_turret_init>());
    struct Case {
        uint16_t parent;
        int32_t mode;
        uint32_t sub;
        float angle;
        int32_t y_scale, facing;
    };
    const Case cases[] = {
        {0x4585, 1, 0, 0.0f, 0, 0},     {0x4586, 2, 0, 0.0f, 0, 0},     {0x4587, 3, 0, 0.0f, 1, 2},
        {0x4588, 777, 0, 315.0f, 0, 0}, {0x4589, 777, 0, 225.0f, 0, 0}, {0x458A, 777, 0, 45.0f, 0, 0},
        {0x458B, 777, 0, 135.0f, 0, 0}, {0x458C, 777, 2, 0.0f, 0, 0},   {0x458D, 777, 1, 0.0f, 0, 0},
        {0x4584, 0, 0, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent);
        init(c.parent);
        EXPECT_EQ(get(kWork, Work::fire_mode), c.mode);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub);
        EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(1, c.sub));
        EXPECT_EQ(angle(), c.angle);
        EXPECT_EQ(get(kWork, Work::y_scale_index), c.y_scale);
        EXPECT_EQ(get(kObj, GameObject::motion_index), c.facing);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u) << "its parent moves it";
        EXPECT_EQ(get(kObj, GameObject::hidden), 0);
        EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<sprite_turret_draw>());
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(Data::kGraphics));
    }
    // Made alone, it takes the fixed state without reading through no parent.
    make_turret();
    put(kObj, GameObject::parent, 0u);
    caller.call(sprite_turret_init, kObj);
    EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(1, 0));
    EXPECT_EQ(get(kWork, Work::fire_mode), 0);

    work_alloc->returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    init(0x4585);
    EXPECT_EQ(destroy.last_call().arg(0), kObj);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
}

TEST_P(SpriteTurretTest, FiresAtFrames13And32OnceTheCooldownHasRunOut) {
    init(0x4585);
    // Frame 12, then 13 (a shot), then frame 32 on and on: the cooldown of
    // 20 lets the 20th frame after each shot fire again.
    std::vector<int> shots;
    for (int t = 0; t < 45; t++) {
        const int32_t frame = t == 0 ? 12 : t == 1 ? 13 : 32;
        set_frame(frame);
        caller.call(sprite_turret_state_fixed, kObj);
        EXPECT_EQ(get(kObj, GameObject::frame_id), 50 + frame);
        if (create->call_count() > shots.size()) shots.push_back(t);
    }
    EXPECT_EQ(shots, (std::vector<int>{1, 21, 41}));
    EXPECT_EQ(get(kWork, Work::cooldown), 17);
}

TEST_P(SpriteTurretTest, NoShotWithAFullListNoInstanceOrNoObject) {
    init(0x4585);
    struct Case {
        int16_t listed;
        uint32_t instance, shot;
        size_t created;
    };
    const Case cases[] = {{150, 700, kShot, 0}, {10, game::ObjId::kNoInstance, kShot, 0}, {10, 700, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        put(kList, ObjList::count, c.listed);
        instance->returns(c.instance);
        create->returns(c.shot);
        const size_t made = create->call_count();
        caller.call(sprite_turret_fire, kObj);
        EXPECT_EQ(create->call_count() - made, c.created);
        EXPECT_EQ(pending->call_count(), 0u);
        EXPECT_EQ(sound->call_count(), 0u);
        EXPECT_TRUE(blocks.empty());
    }
}

TEST_P(SpriteTurretTest, AShotLeavesByItsModeWithItsSoundAndMuzzleEffect) {
    struct Case {
        uint16_t parent;
        float shot_y, angle;
        uint32_t muzzle;
    };
    // Modes 1 and 2 low by 17, mode 3 raised by 5, the own angle level.
    const Case cases[] = {{0x4585, 33.0f, 90.0f, 1}, {0x4587, 55.0f, 270.0f, 3}, {0x4589, 50.0f, 225.0f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent);
        init(c.parent);
        blocks.clear();
        caller.call(sprite_turret_fire, kObj);
        EXPECT_EQ(create->last_call().arg(0), 0x458F0000u | 700u);
        EXPECT_EQ(std::bit_cast<float>(create->last_call().arg(1)), 100.0f);
        EXPECT_EQ(std::bit_cast<float>(create->last_call().arg(2)), c.shot_y);
        EXPECT_EQ(std::bit_cast<float>(create->last_call().arg(3)), 1.0f);
        EXPECT_EQ(pending->last_call().arg(0), kShot);
        EXPECT_EQ(sound->last_call().arg(0), Data::kShotSound);
        EXPECT_EQ(get(kShot, GameObject::local_rot[2]), c.angle);
        const float vx = -2.0f * deg_cos(c.angle), vy = 2.0f * deg_sin(c.angle);
        EXPECT_EQ(get(kShot, GameObject::velocity[0]), vx);
        EXPECT_EQ(get(kShot, GameObject::velocity[1]), vy);
        ASSERT_EQ(blocks.size(), 1u);
        const std::vector<float> expected = {0.0f,
                                             100.0f - 30.0f * deg_cos(c.angle),
                                             50.0f + 30.0f * deg_sin(c.angle) + 0.5f * c.muzzle,
                                             2.0f - 0.01f,
                                             6.0f,
                                             6.0f,
                                             vx / 3.0f,
                                             vy / 3.0f,
                                             0.125f,
                                             0.125f};
        EXPECT_EQ(blocks[0], expected);
    }
    // Without the effect service the shot still leaves.
    for (uint32_t empty : {ObjList::kEmpty, ObjList::kVacated}) {
        mem().write<uint32_t>(kSlots + 4 * Data::kEffectSlot, empty);
        const size_t made = pending->call_count();
        caller.call(sprite_turret_fire, kObj);
        EXPECT_EQ(pending->call_count(), made + 1);
    }
    EXPECT_EQ(effect->call_count(), 3u);
}

TEST_P(SpriteTurretTest, AimingTurnsTheShortWayAndSettlesNearItsTarget) {
    float direction = 0.0f;  // what the direction routine answers
    FakeFunction& toward =
        replace<vector_angle_degrees>("direction").does([&](uint8_t*, zadove_context* ctx) { ctx->f0.fl = direction; });
    init(0x458D);
    put(kObj, GameObject::parent, 0u);  // its world position its own
    put(kObj, GameObject::local_pos[0], 100.0f);
    put(kObj, GameObject::local_pos[1], 50.0f);
    put(kObj, GameObject::frame_id, uint16_t{0});
    player->returns(0);
    caller.call(sprite_turret_state_aim, kObj);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 0) << "nothing without a player";
    player->returns(kPlayer);
    put(kPlayer, GameObject::world_pos[0], 40.0f);
    put(kPlayer, GameObject::world_pos[1], 90.0f);
    struct Case {
        float start, direction;  // target 180 - direction
        float step;
    };
    // Up to 30 the short way, round through 0 to 280, up through 360 to
    // 30, down to 280, and already there.
    const Case cases[] = {{10.0f, 150.0f, 2.0f},
                          {10.0f, -100.0f, -2.0f},
                          {300.0f, 150.0f, 2.0f},
                          {300.0f, 260.0f, -2.0f},
                          {10.0f, 170.0f, -2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        put(kObj, GameObject::local_rot[2], c.start);
        put(kWork, Work::turn_step, 0.0f);
        direction = c.direction;
        set_frame(0);
        caller.call(sprite_turret_state_aim, kObj);
        EXPECT_EQ(get(kWork, Work::turn_step), c.step);
        EXPECT_EQ(angle(), c.start) << "the first moment only picks the way";
    }
    EXPECT_EQ(toward.last_call().f12, 100.0f - 40.0f);
    EXPECT_EQ(toward.last_call().f14, 50.0f - 90.0f);

    // Toward 6 from 0: the way, 2, 4, 6, then within 2 it settles and
    // picks again.
    put(kObj, GameObject::local_rot[2], 0.0f);
    put(kWork, Work::turn_step, 0.0f);
    direction = 174.0f;
    std::vector<float> angles;
    for (int i = 0; i < 5; i++) {
        caller.call(sprite_turret_state_aim, kObj);
        angles.push_back(angle());
    }
    EXPECT_EQ(angles, (std::vector<float>{0.0f, 2.0f, 4.0f, 6.0f, 6.0f}));
    set_frame(5);
    caller.call(sprite_turret_state_aim, kObj);
    EXPECT_EQ(angle(), 6.0f) << "turns only at frame 0";

    // A step carrying it to exactly 360 wraps to 0.
    put(kObj, GameObject::local_rot[2], 358.0f);
    put(kWork, Work::turn_step, 2.0f);
    put(kWork, Work::aim_target, 10.0f);
    set_frame(0);
    caller.call(sprite_turret_state_aim, kObj);
    EXPECT_EQ(angle(), 0.0f);
}

TEST_P(SpriteTurretTest, RotatingTurnsAtFrameZeroAndWraps) {
    init(0x458C);
    struct Case {
        float start, step, end;
        int32_t frame, cooldown;
    };
    const Case cases[] = {{10.0f, 3.0f, 13.0f, 0, 0},  {359.0f, 3.0f, 2.0f, 0, 0}, {358.0f, 2.0f, 360.0f, 0, 0},
                          {1.0f, -3.0f, 358.0f, 0, 0}, {10.0f, 3.0f, 10.0f, 4, 0}, {10.0f, 3.0f, 10.0f, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        mem().write<float>(at(Data::kTurnStep), c.step);
        put(kObj, GameObject::local_rot[2], c.start);
        set_frame(c.frame);
        put(kWork, Work::cooldown, c.cooldown);
        caller.call(sprite_turret_state_rotate, kObj);
        EXPECT_EQ(angle(), c.end);
        EXPECT_EQ(get(kObj, GameObject::frame_id), 50 + c.frame);
    }
}

TEST_P(SpriteTurretTest, DrawTurnsTheQuadsByTheFrameAngleAndPicksTheStripImage) {
    const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (uint32_t k = 0; k < 4; k++) {
        mem().write<float>(at(Data::kCorners) + 8 * k, corners[k][0]);
        mem().write<float>(at(Data::kCorners) + 8 * k + 4, corners[k][1]);
    }
    const uint32_t record = at(Data::kFrames) + SpriteTurretFrame::kSize * 3;
    for (uint32_t half = 0; half < 2; half++) {
        const uint32_t h = record + SpriteTurretFrame::kHalfSize * half;
        put(h, SpriteTurretFrame::x_origin, 10);
        put(h, SpriteTurretFrame::y_origin, 4);
        put(h, SpriteTurretFrame::x_scale, 8.0f);
        put(h, SpriteTurretFrame::y_scale, 4.0f);
        put(h, SpriteTurretFrame::angle, half == 0 ? 90.0f : 0.0f);
        put(h, SpriteTurretFrame::x_scale_index, static_cast<int32_t>(half));
    }
    put(kDesc, game::ObjKindDesc::images, kTexture);
    replace<render_state_entry_second_half>("render state");
    replace<palette_load_for_ci>("palette");
    replace<object_kind_value>("image size").returns(32);
    struct Case {
        uint16_t parent;
        std::vector<std::pair<int16_t, int16_t>> vertices;
    };
    // Half A turned a quarter: x = 10 - sy, y = sx + 1 - 4 (sx = 8 cx, sy = 4 cy); half B unturned, x
    // scale doubled: x = 10 + 16 cx, y = 4 cy - 4. Along its own angle nothing turns and y is taken from
    // its local y (3) + 17.
    const Case cases[] = {
        {0x4585, {{14, -11}, {14, 5}, {6, 5}, {6, -11}, {-6, -8}, {26, -8}, {26, 0}, {-6, 0}}},
        {0x458C, {{2, -23}, {18, -23}, {18, -15}, {2, -15}, {-6, -24}, {26, -24}, {26, -16}, {-6, -16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent);
        init(c.parent);
        put(kObj, GameObject::local_pos[1], 3.0f);
        set_frame(3);
        put(kContext, game::GfxBuffer::cursor, kDl);
        caller.call(sprite_turret_draw, kContext, kObj);
        std::vector<std::pair<int16_t, int16_t>> vertices;
        for (uint32_t i = 0; i < Work::kVertexCount; i++) {
            const uint32_t v = kWork + Work::kVertices + Vtx::kSize * i;
            vertices.emplace_back(get(v, Vtx::x), get(v, Vtx::y));
        }
        EXPECT_EQ(vertices, c.vertices);
        std::vector<std::pair<uint32_t, uint32_t>> list;
        for (uint32_t p = kDl; p < get(kContext, game::GfxBuffer::cursor); p += 8)
            list.emplace_back(mem().read<uint32_t>(p), mem().read<uint32_t>(p + 4));
        ASSERT_EQ(list.size(), 12u);  // the list helpers stand in and append nothing
        EXPECT_EQ(list[3], std::make_pair(0x0400207Fu, kWork + Work::kVertices));
        EXPECT_EQ(list[4], std::make_pair(0xFD500000u, kTexture + 2016u * 53u)) << "frame 3's image";
        EXPECT_EQ(list[11], std::make_pair(0x06000000u, at(Data::kTailList)));
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpriteTurretTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
