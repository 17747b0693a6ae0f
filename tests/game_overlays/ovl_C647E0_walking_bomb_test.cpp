// The walking bomb at its link address and elsewhere: its spawner and init,
// flight, walking and fuse, the player's chain, contacts, palettes, pacing
// and debris.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/stage.h"
#include "game/records/walking_bomb.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using game::GameGlobals;
using game::ObjList;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::PlayerTrail;
using game::ProbeHeader;
using game::StepChain;
using game::WalkingBombWork;
using B = game::WalkingBombOverlay;
constexpr uint32_t kRom = 0xC647E0, kLink = 0x80517C70;

uint16_t colour(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return static_cast<uint16_t>(r << 11 | g << 6 | b << 1 | a);
}

class WalkingBombTest : public TableKindOverlayTest {
protected:
    static constexpr uint32_t kDesc = 0x80302000, kPalettes = 0x80303000, kWork = 0x80304000;
    static constexpr uint32_t kProbes = 0x80305000, kHeader = 0x80305100, kBox = 0x80305200;
    static constexpr uint32_t kRecord = 0x80306000, kPoses = 0x80306100, kProbeTable = 0x80306200;
    static constexpr uint32_t kPlayer = 0x80340000, kPlayerWork = 0x80350000;
    static constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kPuffService = 0x807E0200;
    static constexpr uint32_t kRoutines = 0x80405000;

    struct Effect {
        int32_t type;
        float x, y, z, s;
    };

    uint32_t at(uint32_t offset) const { return base() + offset; }
    uint32_t step(uint32_t o = kObject) {
        return static_cast<uint32_t>(get(GameObject::step_block.at(o), ObjStepBlock::step));
    }

    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::work, kWork)
            .set(GameObject::sound_column, B::kNoColumn);
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        put(kDesc, game::ObjKindDesc::image_data, kPalettes);
        for (uint32_t i = 0; i < 0x20C; i += 4) mem().write<uint32_t>(kWork + i, 0);
        for (uint32_t i = 0; i < 0x80; i += 4)
            mem().write<uint32_t>(kProbes + i, 0), mem().write<uint32_t>(kHeader + i, 0);
        put(kProbes, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::box_record, kBox);
        // Every animation record is one without a start routine, pose 7 at
        // every step; every state routine its own number.
        mem().write<uint32_t>(kRecord, 5);
        mem().write<uint32_t>(kRecord + 4, 4);
        put(kRecord, ObjStateEntry::start_routine, 0u);
        put(kRecord, ObjStateEntry::frame_ids, kPoses);
        for (uint32_t i = 0; i < 8; i++) mem().write<uint16_t>(kPoses + 2 * i, 7);
        for (uint32_t i = 0; i < 10; i++) {
            mem().write<uint32_t>(at(B::kFreeEntries) + 4 * i, kRecord);
            mem().write<uint32_t>(at(B::kFreeRoutines) + 4 * i, kRoutines + i);
        }
        for (uint32_t i = 0; i < 2; i++) mem().write<uint32_t>(at(B::kProbeTables) + 4 * i, kProbeTable + 0x40 * i);
        mem().write<int32_t>(at(B::kGraceTimes), 30);
        mem().write<int32_t>(at(B::kGraceTimes) + 4, 0);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        mem().write<uint32_t>(kSlots + 4 * B::kPuffService, kPuffService);
        fake(kPuffService, "effect service").does([this](uint8_t* rdram, zadove_context* ctx) {
            const auto r = static_cast<uint32_t>(ctx->r4);
            effects.push_back({rd<int32_t>(rdram, r), rd<float>(rdram, r + 4), rd<float>(rdram, r + 8),
                               rd<float>(rdram, r + 12), rd<float>(rdram, r + 16)});
        });
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork);
        player = &replace<player_find>("player");
        player->returns(kPlayer);
        replace<sound_args_pan>("pan").returns(0x1234);
        sound = &replace<sound_request_effect>("sound");
        stop_sound = &replace<sound_request_table_stop>("stop sound");
    }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound->calls()) out.push_back(c.arg(0));
        return out;
    }
    std::vector<Effect> effects;
    FakeFunction *player = nullptr, *sound = nullptr, *stop_sound = nullptr;
};

TEST_P(WalkingBombTest, EntryOffersTheSpawnerEveryTimeAndNamesTheInit) {
    FakeFunction& offer = replace<pointer_list_put>("offer");
    mem().write<uint16_t>(0x80170000, 0x1234);
    for (int i = 0; i < 2; i++) EXPECT_EQ(call_u32(walking_bomb_entry, 0x80170000), base() + 0x2220);
    ASSERT_EQ(offer.call_count(), 2u);
    EXPECT_EQ(offer.last_call().arg(0), kRegistry);
    EXPECT_EQ(offer.last_call().arg(1), 9u);
    EXPECT_EQ(offer.last_call().arg(2), base() + 0x2318);
}

TEST_P(WalkingBombTest, TheTurretsBombsAreLaunchedOthersStartOnTheirCreator) {
    constexpr uint32_t kCreator = 0x80360000;
    make<GameObject>(kCreator).set(GameObject::screen_x, 40).set(GameObject::screen_y, 50);
    mem().write<uint8_t>(at(B::kSpawnSubStates), 0);
    mem().write<uint8_t>(at(B::kSpawnSubStates) + 1, 3);
    mem().write<float>(at(B::kFallStep), 0.25f);
    mem().write<float>(at(B::kPuffDepth), -2.0f);
    replace<kind_free_instance_number>("instance").returns(600);
    FakeFunction& create = replace<object_create>("create").returns(kObject);
    FakeFunction& top = replace<object_pending_add>("top level");
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& category = replace<object_join_contact_lists>("category");
    for (uint32_t variant : {0u, 1u}) {
        effects.clear();
        EXPECT_EQ(call_u32(walking_bomb_spawner, 1.0f, 2.0f, 3.0f, kCreator, variant), kObject);
        EXPECT_EQ(create.last_call().arg(0), 0x41440000u | 600u);
        EXPECT_EQ(get(kObject, GameObject::offscreen_routine),
                  game::function_address<object_offscreen_restore_release>);
        EXPECT_EQ(get(kObject, GameObject::velocity_step[1]), 0.25f);
        EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 6.0f);
        EXPECT_EQ(get(kObject, GameObject::sub_state), variant == 0 ? 0u : 3u);
        EXPECT_EQ(effects.size(), variant == 0 ? 1u : 0u);
        EXPECT_EQ(top.call_count(), 1u);
        EXPECT_EQ(attach.call_count(), variant);
        EXPECT_EQ(category.call_count(), variant);
    }
    ASSERT_EQ(sounds(), std::vector<uint32_t>{35});
    EXPECT_EQ(attach.last_call().arg(0), kCreator);
    EXPECT_EQ(attach.last_call().arg(1), kObject);
    create.returns(0);
    EXPECT_EQ(call_u32(walking_bomb_spawner, 1.0f, 2.0f, 3.0f, kCreator, 0u), 0u);
    EXPECT_EQ(top.call_count(), 1u);
}

TEST_P(WalkingBombTest, ThePuffRequestIsWhollyWritten) {
    constexpr uint32_t kCreator = 0x80360000;
    make<GameObject>(kCreator);
    mem().write<float>(at(B::kPuffDepth), -2.0f);
    replace<kind_free_instance_number>("instance").returns(600);
    replace<object_create>("create").returns(kObject);
    replace<object_pending_add>("top level");
    std::vector<uint32_t> words;
    fake(kPuffService + 0x10, "service words").does([&](uint8_t* rdram, zadove_context* ctx) {
        for (uint32_t i = 0; i < 10; i++) words.push_back(rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r4) + 4 * i));
    });
    mem().write<uint32_t>(kSlots + 4 * B::kPuffService, kPuffService + 0x10);
    caller.call(walking_bomb_spawner, 1.0f, 2.0f, 3.0f, kCreator, 0u);
    const float want[10] = {0.0f, 1.0f, 2.0f, 1.0f, 4.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(words.size(), 10u);
    EXPECT_EQ(words[0], 0u);
    for (uint32_t i = 1; i < 10; i++) EXPECT_EQ(zadove_bits_to_float(words[i]), want[i]) << i;
}

TEST_P(WalkingBombTest, InitWithoutWorkMemoryDestroysTheBomb) {
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(walking_bomb_init, kObject);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::work), 0u);
    EXPECT_EQ(get(kObject, GameObject::message_routine), 0u);
}

TEST_P(WalkingBombTest, InitStartsTheFuseInTheSpawnersSubState) {
    replace<object_work_alloc>("work").returns(kWork);
    put(kWork, WalkingBombWork::fade, 0.5f);
    for (uint8_t sub : {uint8_t{0}, uint8_t{2}}) {
        put(kGfx, game::ObjGfx::palette, 0u);
        put(kObject, GameObject::sub_state, sub);
        put(kObject, GameObject::hidden, uint8_t{1});
        game::StageDescSet::codes.set(rdram(), GameGlobals::stage_descs.at(GameGlobals::kAddress), 0,
                                      sub == 0 ? 78 : 77);
        put(GameGlobals::kAddress, GameGlobals::play_index, 0);
        put(kObject, GameObject::view_half_w, int16_t{1});
        caller.call(walking_bomb_init, kObject);
        EXPECT_EQ(get(kWork, WalkingBombWork::fade), 0.0f) << "cleared";
        EXPECT_EQ(get(kObject, GameObject::kind_word), 250);
        EXPECT_EQ(get(kObject, GameObject::mode), 1u);
        EXPECT_EQ(get(kObject, GameObject::sub_state), sub);
        EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutines + sub);
        EXPECT_EQ(get(kObject, GameObject::hidden), 0u);
        EXPECT_EQ(get(kObject, GameObject::fullness), 255);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(B::kGfx));
        EXPECT_EQ(get(kObject, GameObject::removal_routine), at(0x21F8));
        EXPECT_EQ(get(kObject, GameObject::message_routine), at(0x20B0));
        EXPECT_EQ(get(kObject, GameObject::motion_routine), game::function_address<object_motion_default>);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), at(0x060C));
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), at(0x063C));
        EXPECT_EQ(get(kGfx, game::ObjGfx::palette), sub == 0 ? 0u : kPalettes + 0x200);
        EXPECT_EQ(get(kObject, GameObject::view_half_w), sub == 0 ? 384 : 1);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    }
}

TEST_P(WalkingBombTest, PaletteBlendKeepsTheAlphaBitOfTheFirstPalette) {
    constexpr uint32_t kA = 0x80370000, kB = 0x80370200, kOut = 0x80370400;
    for (uint32_t k = 0; k < 256; k++) {
        mem().write<uint16_t>(kA + 2 * k, colour(31, 20, 10, 0));
        mem().write<uint16_t>(kB + 2 * k, colour(1, 0, 30, 1));
    }
    struct Row {
        float t;
        uint16_t want;
    };
    for (const Row& row : {Row{0.0f, colour(1, 0, 30, 0)}, Row{1.0f, colour(31, 20, 10, 0)},
                           Row{0.5f, colour(16, 10, 20, 0)}, Row{0.25f, colour(8, 5, 25, 0)}}) {
        caller.call(walking_bomb_blend_palettes, kOut, kA, kB, zadove_float_to_bits(row.t));
        EXPECT_EQ(mem().read<uint16_t>(kOut), row.want) << row.t;
        EXPECT_EQ(mem().read<uint16_t>(kOut + 510), row.want) << row.t;
    }
}

TEST_P(WalkingBombTest, FadeInLandsExactlyOnWholeThenStops) {
    mem().write<float>(at(B::kFadeStep), 0.75f);
    for (uint32_t k = 0; k < 256; k++) {
        mem().write<uint16_t>(kPalettes + 2 * k, colour(0, 0, 0, 1));
        mem().write<uint16_t>(kPalettes + 0x200 + 2 * k, colour(31, 31, 31, 0));
    }
    caller.call(walking_bomb_fade_in_colours, kObject);
    EXPECT_EQ(get(kWork, WalkingBombWork::fade), 0.75f);
    EXPECT_EQ(mem().read<uint16_t>(kWork), colour(23, 23, 23, 0));
    EXPECT_EQ(get(kGfx, game::ObjGfx::palette), kWork);
    caller.call(walking_bomb_fade_in_colours, kObject);
    EXPECT_EQ(get(kWork, WalkingBombWork::fade), 1.0f);
    EXPECT_EQ(mem().read<uint16_t>(kWork), colour(31, 31, 31, 0));
    mem().write<uint16_t>(kWork, 0);
    caller.call(walking_bomb_fade_in_colours, kObject);
    EXPECT_EQ(mem().read<uint16_t>(kWork), 0u) << "whole: no blend";
}

TEST_P(WalkingBombTest, FuseColoursShiftThenFlashEveryFourFrames) {
    for (uint32_t k = 0; k < 256; k++) {
        mem().write<uint16_t>(kPalettes + 0x200 + 2 * k, colour(30, 0, 0, 0));
        mem().write<uint16_t>(kPalettes + 0x400 + 2 * k, colour(0, 0, 30, 0));
    }
    struct Row {
        int32_t c;
        uint32_t selector;
        uint16_t blended;
    };
    for (const Row& row : {Row{39, kPalettes + 0x400, 0}, Row{35, kPalettes + 0x200, 0}, Row{4, kPalettes + 0x400, 0},
                           Row{0, kPalettes + 0x200, 0}, Row{40, kWork, colour(0, 0, 30, 0)},
                           Row{65, kWork, colour(15, 0, 15, 0)}, Row{90, kWork, colour(30, 0, 0, 0)}}) {
        mem().write<uint16_t>(kWork, 0);
        put(kObject, GameObject::kind_word, row.c);
        caller.call(walking_bomb_fuse_colours, kObject);
        EXPECT_EQ(get(kGfx, game::ObjGfx::palette), row.selector) << row.c;
        EXPECT_EQ(mem().read<uint16_t>(kWork), row.blended) << row.c;
    }
}

TEST_P(WalkingBombTest, StepTimerTakesOneStepAtMostAndWrapsAfterTheLast) {
    const uint32_t block = GameObject::step_block.at(kObject);
    put(block, ObjStepBlock::chain, kRecord);
    struct Row {
        uint32_t duration, timer, amount;
        int32_t step;
        uint32_t want_timer;
        int32_t want_step;
    };
    for (const Row& row : {Row{4, 0, 4, 2, 4, 2}, Row{4, 3, 2, 2, 1, 3}, Row{4, 1, 15, 2, 0, 3}, Row{4, 0, 5, 5, 1, 0},
                           Row{4, 0, 5, 9, 1, 0}, Row{0, 0, 0, 1, 0, 1}, Row{0, 0, 7, 1, 0, 2}}) {
        mem().write<uint32_t>(kRecord + 4, row.duration);
        put(block, ObjStepBlock::tick, row.timer);
        put(block, ObjStepBlock::step, row.step);
        caller.call(walking_bomb_advance_step_timer, kObject, row.amount);
        EXPECT_EQ(get(block, ObjStepBlock::tick), row.want_timer) << row.duration << " " << row.amount;
        EXPECT_EQ(get(block, ObjStepBlock::step), row.want_step) << row.duration << " " << row.amount;
    }
}

TEST_P(WalkingBombTest, TrailPaceHasALeastAndRingIndexZeroLooksAt255) {
    const uint32_t block = GameObject::step_block.at(kObject);
    put(block, ObjStepBlock::chain, kRecord);
    mem().write<uint32_t>(kRecord + 4, 100000);
    const auto ring = [](uint32_t i) { return kPlayerWork + PlayerTrail::kRing + 16 * i; };
    struct Row {
        uint32_t i;
        float here, before;
        uint32_t pace;
    };
    for (const Row& row :
         {Row{5, 3.0f, 3.0f, 80}, Row{5, 3.0f, 5.5f, 250}, Row{0, 1.0f, -1.0f, 200}, Row{5, 3.0f, 3.5f, 80}}) {
        for (uint32_t i = 0; i < 256; i++) mem().write<float>(ring(i), 0.0f);
        mem().write<float>(ring(row.i), row.here);
        mem().write<float>(ring(row.i == 0 ? 255 : row.i - 1), row.before);
        put(block, ObjStepBlock::tick, 0u);
        caller.call(walking_bomb_trail_pace, kObject, row.i, kPlayerWork);
        EXPECT_EQ(get(block, ObjStepBlock::tick), row.pace) << row.i << " " << row.before;
    }
}

TEST_P(WalkingBombTest, CarriedBombStepsWithThePlayersTrail) {
    const uint32_t block = GameObject::step_block.at(kObject);
    mem().write<uint32_t>(kRecord + 4, 100000);
    put(block, ObjStepBlock::chain, kRecord);
    EXPECT_EQ(call_u32(walking_bomb_carried_start, kObject), 1u);
    EXPECT_EQ(get(block, ObjStepBlock::routine), at(0x12A4));
    EXPECT_EQ(get(kObject, GameObject::frame_id), 3u);
    put(kWork, WalkingBombWork::chain_entry, uint16_t{2});
    const uint32_t entry = kPlayerWork + PlayerTrail::kChain + 24 * 2;
    mem().write<uint16_t>(entry, 3);  // delay
    put(kPlayerWork, PlayerTrail::ring_index, uint16_t{254});
    const uint32_t rec = kPlayerWork + PlayerTrail::kRing + 16 * 1;  // (254 + 3) & 0xFF
    mem().write<float>(rec, 2.0f);
    mem().write<float>(rec - 16, 0.0f);
    struct Row {
        uint8_t state, flags, walking, moving;
        uint32_t tick;
        int32_t step;
    };
    for (const Row& row : {Row{1, 0, 0, 0, 280, 1}, Row{2, 0, 1, 0, 280, 1}, Row{2, 0, 0, 0, 0, 0},
                           Row{2, 0x10, 0, 1, 200, 1}, Row{2, 0x10, 0, 0, 0, 4}}) {
        mem().write<uint8_t>(entry + 2, row.state);
        mem().write<uint8_t>(rec + 0xD, row.flags);
        put(kPlayerWork, PlayerTrail::walking, row.walking);
        put(kPlayerWork, PlayerTrail::moving_a, row.moving);
        put(block, ObjStepBlock::tick, 0u);
        put(block, ObjStepBlock::step, 1);
        EXPECT_EQ(call_u32(walking_bomb_chain_step, kObject), 0u);
        EXPECT_EQ(get(block, ObjStepBlock::tick), row.tick) << int(row.state) << " " << int(row.flags);
        EXPECT_EQ(get(block, ObjStepBlock::step), row.step) << int(row.state) << " " << int(row.flags);
    }
    player->returns(0);
    put(block, ObjStepBlock::tick, 0u);
    EXPECT_EQ(call_u32(walking_bomb_chain_step, kObject), 0u);
    EXPECT_EQ(get(block, ObjStepBlock::tick), 0u);
}

TEST_P(WalkingBombTest, FlightSoundsTheArcTopAndBouncesUntilItLands) {
    mem().write<float>(at(B::kPlayDepth), 10.0f);
    mem().write<float>(at(B::kFadeStep), 1.0f);
    put(kPlayer, GameObject::world_pos[2], 50.0f);
    put(kObject, GameObject::target_velocity[1], 6.0f);
    put(kObject, GameObject::velocity_step[1], 1.0f);
    struct Row {
        float vy_before;
        uint8_t landings;
        float z;
        uint32_t contact;
        bool arc_sound;
        float vy, vx;
        uint8_t sub;
    };
    for (const Row& row :
         {Row{-1.0f, 0, 60.0f, 0, true, 0.0f, 4.0f, 0}, Row{-2.0f, 0, 60.0f, 0, false, -1.0f, 4.0f, 0},
          Row{-1.0f, 1, 60.0f, 0, false, 0.0f, 4.0f, 0}, Row{0.5f, 0, 60.0f, 0, false, 1.5f, 4.0f, 0},
          Row{3.0f, 1, 40.0f, 0x100, false, -2.0f, 2.0f, 0}, Row{3.0f, 1, 40.0f, 0x0FF, false, 4.0f, 4.0f, 0},
          Row{3.0f, 2, 40.0f, 0x800, false, 4.0f, 0.0f, 1}}) {
        const size_t before = sound->call_count();
        put(kObject, GameObject::sub_state, uint8_t{0});
        put(kObject, GameObject::velocity[1], row.vy_before);
        put(kObject, GameObject::velocity[0], 4.0f);
        put(kObject, GameObject::target_velocity[0], 4.0f);
        put(kObject, GameObject::velocity[2], 1.0f);
        put(kObject, GameObject::world_pos[2], row.z);
        put(kProbes, ObjProbeSet::landings, row.landings);
        put(kProbes, ObjProbeSet::contact, row.contact);
        caller.call(walking_bomb_state_flight, kObject);
        EXPECT_EQ(sound->call_count() - before, row.arc_sound ? 1u : 0u) << row.vy_before << " " << int(row.landings);
        EXPECT_EQ(get(kObject, GameObject::velocity[1]), row.vy) << row.vy_before << " " << row.z;
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), row.vx) << row.z << " " << row.contact;
        EXPECT_EQ(get(kObject, GameObject::sub_state), row.sub);
        if (row.z <= 40.0f) {
            EXPECT_EQ(get(kObject, GameObject::velocity[2]), 0.0f);
            EXPECT_EQ(get(kObject, GameObject::local_pos[2]), 40.0f);
        }
    }
    EXPECT_EQ(sound->calls()[0].arg(0), 103u);
}

TEST_P(WalkingBombTest, WalkingStopsBelow90AndTheFuseExplodesBelow10) {
    mem().write<float>(at(B::kBrakeStep), 0.125f);
    put(kObject, GameObject::mode, uint8_t{1});
    put(kObject, GameObject::sub_state, uint8_t{1});
    put(kObject, GameObject::kind_word, 91);
    put(kObject, GameObject::velocity[0], 2.0f);
    put(kObject, GameObject::target_velocity[0], 2.0f);
    caller.call(walking_bomb_state_walk, kObject);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
    caller.call(walking_bomb_state_walk, kObject);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 89);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 2u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutines + 2);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(kObject, GameObject::velocity_step[0]), 0.125f);
    replace<sound_request_table_start_free>("start sound").returns(10);
    put(kHeader, ProbeHeader::box_half[0], int16_t{3});
    put(kHeader, ProbeHeader::box_half[1], int16_t{-5});
    put(kObject, GameObject::kind_word, 11);
    caller.call(walking_bomb_state_fuse, kObject);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    caller.call(walking_bomb_state_fuse, kObject);
    EXPECT_EQ(get(kObject, GameObject::mode), B::kModeSent);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 10);
    EXPECT_EQ(get(kHeader, ProbeHeader::box_half[0]), 12);
    EXPECT_EQ(get(kHeader, ProbeHeader::box_half[1]), -20);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_flags), 0x101u);
    EXPECT_EQ(get(kObject, GameObject::hidden), 1u);
    EXPECT_EQ(get(kObject, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kObject, GameObject::run_level), 1u);
    EXPECT_EQ(get(game::Rumble::strength[0]), 60u);
    EXPECT_EQ(get(game::Rumble::hold[0]), 10u);
    EXPECT_EQ(get(game::Rumble::decay[0]), 5u);
    EXPECT_EQ(sound->last_call().arg(0), 81u);
}

TEST_P(WalkingBombTest, DebrisGivesFiveSmallAndEightOtherPiecesThenTheBombIsGone) {
    for (uint32_t i = 0; i < 8; i++) mem().write<float>(at(B::kDebrisAngles) + 4 * i, 0.0f);
    for (uint32_t i = 0; i < 4; i++) mem().write<float>(at(B::kDebrisDistances) + 4 * i, 10.0f);
    for (uint32_t i = 0; i < 2; i++) {
        mem().write<float>(at(B::kDebrisSizesA) + 4 * i, 1.5f);
        mem().write<float>(at(B::kDebrisSizesB) + 4 * i, 2.5f);
    }
    replace<angle_cosine>("cosine").returns_f(1.0f);
    replace<angle_sine>("sine").returns_f(0.0f);
    FakeFunction& release = replace<object_tree_release>("release");
    put(kObject, GameObject::world_pos[0], 100.0f);
    put(kObject, GameObject::kind_word, 10);
    put(game::ObjectRun::change_flag, 0);
    for (int frame = 0; frame < 10; frame++) {
        EXPECT_EQ(release.call_count(), 0u);
        caller.call(walking_bomb_state_explosion, kObject);
    }
    EXPECT_EQ(release.call_count(), 1u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    int small = 0, other = 0;
    for (const Effect& e : effects) {
        EXPECT_EQ(e.x, 110.0f);
        if (e.type == 2) {
            small++;
            EXPECT_EQ(e.s, 1.5f);
        } else if (e.type == 0) {
            other++;
            EXPECT_EQ(e.s, 2.5f);
        }
    }
    EXPECT_EQ(small, 5);
    EXPECT_EQ(other, 8);
    effects.clear();
    mem().write<uint32_t>(kSlots + 4 * B::kPuffService, ObjList::kEmpty);
    put(kObject, GameObject::kind_word, 3);
    caller.call(walking_bomb_debris, kObject);  // no effect service: nothing called
    EXPECT_TRUE(effects.empty());
}

TEST_P(WalkingBombTest, ACarriedBombLeavesThePlayersChainAtTheEndOfItsFuse) {
    FakeFunction& drop = replace<follow_ring_remove_at>("chain drop");
    FakeFunction& detach = replace<object_detach>("detach");
    FakeFunction& category = replace<object_category_lists_register>("category");
    replace<sound_request_table_start_free>("start sound").returns(10);
    mem().write<int16_t>(kBox + 0xC, 21);
    mem().write<int16_t>(kBox + 0xE, 22);
    put(kWork, WalkingBombWork::chain_entry, uint16_t{1});
    put(kPlayerWork, PlayerTrail::chain_head, uint16_t{3});
    // A bomb carried on from sub-state 1 waits at 0 without exploding.
    put(kObject, GameObject::mode, B::kModeCarried);
    put(kObject, GameObject::sub_state, uint8_t{1});
    put(kObject, GameObject::parent, kPlayer);
    put(kObject, GameObject::kind_word, 1);
    for (int i = 0; i < 3; i++) caller.call(walking_bomb_state_fuse_facing, kObject);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    EXPECT_EQ(get(kObject, GameObject::mode), B::kModeCarried);
    EXPECT_EQ(drop.call_count(), 0u);
    put(kObject, GameObject::sub_state, uint8_t{0});
    put(kObject, GameObject::kind_word, 10);
    caller.call(walking_bomb_burn_fuse, kObject);
    ASSERT_EQ(drop.call_count(), 1u);
    EXPECT_EQ(drop.last_call().arg(0), kPlayerWork) << "the chain is the player's work record's";
    EXPECT_EQ(drop.last_call().arg(1), 6u) << "1 - 3 + 8";
    EXPECT_EQ(detach.call_count(), 1u);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list0), 21);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 22);
    EXPECT_EQ(category.call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::mode), B::kModeSent);
    // Its parent already gone: no chain to leave, it still explodes.
    put(kObject, GameObject::mode, B::kModeCarried);
    put(kObject, GameObject::sub_state, uint8_t{0});
    put(kObject, GameObject::parent, 0u);
    put(kObject, GameObject::kind_word, 10);
    caller.call(walking_bomb_burn_fuse, kObject);
    EXPECT_EQ(drop.call_count(), 1u);
    EXPECT_EQ(detach.call_count(), 1u);
    EXPECT_EQ(get(kObject, GameObject::mode), B::kModeSent);
}

// The same end of the fuse on the real chain removal: the bomb leaves the
// player's follow ring and the follower behind it closes up.
TEST_P(WalkingBombTest, ACarriedBombAtTheEndOfItsFuseLeavesTheRealChain) {
    using game::FollowerSlot;
    using game::ObjWork;
    constexpr uint32_t kAhead = 0x80360000, kBehind = 0x80361000;
    replace<object_detach>("detach");
    replace<object_category_lists_register>("category");
    replace<sound_request_table_start_free>("start sound").returns(10);
    for (uint32_t o : {kAhead, kBehind}) make<GameObject>(o).set(GameObject::kind_code, uint16_t{0x4100});
    for (uint32_t i = 0; i < FollowerSlot::kCount; i++)
        put(ObjWork::followers.at(kPlayerWork, i), FollowerSlot::object, 0u);
    put(ObjWork::followers.at(kPlayerWork, 6), FollowerSlot::object, kAhead);
    put(ObjWork::followers.at(kPlayerWork, 7), FollowerSlot::object, kObject);
    put(ObjWork::followers.at(kPlayerWork, 0), FollowerSlot::object, kBehind);
    put(kPlayerWork, ObjWork::first_follower, uint16_t{6});
    put(kPlayerWork, ObjWork::follower_count, uint8_t{3});
    put(kWork, WalkingBombWork::chain_entry, uint16_t{7});
    put(kObject, GameObject::mode, B::kModeCarried);
    put(kObject, GameObject::sub_state, uint8_t{0});
    put(kObject, GameObject::parent, kPlayer);
    put(kObject, GameObject::kind_word, 10);
    caller.call(walking_bomb_burn_fuse, kObject);
    EXPECT_EQ(get(kPlayerWork, ObjWork::follower_count), 2u);
    EXPECT_EQ(get(ObjWork::followers.at(kPlayerWork, 6), FollowerSlot::object), kAhead);
    EXPECT_EQ(get(ObjWork::followers.at(kPlayerWork, 7), FollowerSlot::object), kBehind);
    EXPECT_EQ(get(kObject, GameObject::mode), B::kModeSent);
}

TEST_P(WalkingBombTest, TheBombHurtsThePlayerOnlyWhereItShould) {
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    FakeFunction& react = replace<collect_touched_by_kind>("react");
    constexpr uint32_t kPair = 0x80380000;
    struct Row {
        uint8_t mode, sub;
        int32_t grace;
        uint8_t player_mode;
        bool hurts, reacts;
    };
    for (const Row& row :
         {Row{1, 0, 0, 0, false, false}, Row{1, 1, 0, 0, true, false}, Row{1, 2, 9, 0, true, false},
          Row{1, 4, 0, 7, false, true}, Row{1, 4, 0, 8, false, false}, Row{0x68, 0, 5, 0, false, false},
          Row{0x68, 1, 0, 0, true, false}, Row{0x69, 0, 0, 0, false, false}}) {
        const size_t hurts = hurt.call_count(), reacts = react.call_count();
        put(kObject, GameObject::mode, row.mode);
        put(kObject, GameObject::sub_state, row.sub);
        put(kWork, WalkingBombWork::grace, row.grace);
        put(kPlayer, GameObject::mode, row.player_mode);
        caller.call(walking_bomb_player_contact, kObject, kPlayer, kPair);
        EXPECT_EQ(hurt.call_count() - hurts, row.hurts ? 1u : 0u) << int(row.mode) << " " << int(row.sub);
        EXPECT_EQ(react.call_count() - reacts, row.reacts ? 1u : 0u) << int(row.mode) << " " << int(row.sub);
    }
    EXPECT_EQ(hurt.last_call().arg(0), kPlayer);
    EXPECT_EQ(hurt.last_call().arg(1), kObject);
    EXPECT_EQ(hurt.last_call().arg(2), kPair);
    put(kPlayer, GameObject::kind_code, uint16_t{0x4002});
    put(kObject, GameObject::mode, uint8_t{1});
    put(kObject, GameObject::sub_state, uint8_t{1});
    const size_t hurts = hurt.call_count();
    caller.call(walking_bomb_player_contact, kObject, kPlayer, kPair);
    EXPECT_EQ(hurt.call_count(), hurts) << "only the player";
}

TEST_P(WalkingBombTest, AKnockLetsTheBombGoUnlessItIsExploding) {
    constexpr uint32_t kKnocker = 0x80390000;
    make<GameObject>(kKnocker).set(GameObject::kind_code, B::kKnockerKind);
    FakeFunction& knock = replace<carried_throw_toward_player>("knock");
    FakeFunction& out = replace<object_category_lists_unregister>("out of lists");
    replace<object_detach>("detach");
    for (bool exploding : {true, false}) {
        put(kObject, GameObject::mode, exploding ? B::kModeSent : B::kModeCarried);
        put(kObject, GameObject::sub_state, uint8_t{1});
        caller.call(walking_bomb_knock_contact, kObject, kKnocker);
    }
    EXPECT_EQ(knock.call_count(), 1u);
    EXPECT_EQ(out.last_call().arg(0), kKnocker);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 4u);
    EXPECT_EQ(get(kHeader, ProbeHeader::kind_bits), 0x112u);
    EXPECT_EQ(get(kHeader, ProbeHeader::primary), game::function_address<probe_and_standard_step>);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_flags), 0x707u);
    EXPECT_EQ(get(kProbes, ObjProbeSet::contact_cooldown), 1);
}

TEST_P(WalkingBombTest, MessagesSendCarryAndFreeTheBomb) {
    replace<sound_request_table_start_free>("start sound").returns(10);
    put(kObject, GameObject::motion_index, 1);
    mem().write<uint32_t>(at(B::kSentRoutines), 0x80406000);
    mem().write<uint32_t>(at(B::kCarriedRoutines), 0x80407000);
    mem().write<uint32_t>(at(B::kSentEntries), kRecord);
    mem().write<uint32_t>(at(B::kCarriedEntries), kRecord);
    caller.call(walking_bomb_message, kObject, 0x68u);
    EXPECT_EQ(get(kObject, GameObject::mode), 0x68u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80406000u);
    EXPECT_EQ(get(kWork, WalkingBombWork::grace), 30);
    EXPECT_EQ(get(kHeader, ProbeHeader::kind_data), kProbeTable + 0x40);
    caller.call(walking_bomb_message, kObject, 0x69u);
    EXPECT_EQ(get(kObject, GameObject::mode), 0x69u);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 410);
    EXPECT_EQ(get(kGfx, game::ObjGfx::palette), kPalettes + 0x200);
    EXPECT_EQ(get(kObject, GameObject::pose), 1);
    caller.call(walking_bomb_message, kObject, 1u);
    EXPECT_EQ(get(kObject, GameObject::mode), 0x69u) << "message 1 keeps the mode byte";
    EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutines + 0);
    put(kObject, GameObject::sound_column, int16_t{4});
    caller.call(walking_bomb_message, kObject, 0x6Bu);
    EXPECT_EQ(stop_sound->call_count(), 1u);
    EXPECT_EQ(stop_sound->last_call().arg(1), 4u);
}

TEST_P(WalkingBombTest, ProbeOffsetsComeFromTheTable) {
    constexpr uint32_t kXs = 0x80391000, kYs = 0x80391100, kThirds = 0x80391200;
    put(kHeader, ProbeHeader::x_offsets, kXs);
    put(kHeader, ProbeHeader::y_offsets, kYs);
    put(kHeader, ProbeHeader::thirds, kThirds);
    put(kHeader, ProbeHeader::count, 2u);
    const int16_t t[6] = {-3, 4, 5, 6, -7, 8};
    for (uint32_t i = 0; i < 6; i++) mem().write<int16_t>(kProbeTable + 0x40 + 2 * i, t[i]);
    caller.call(walking_bomb_set_probe_offsets, kObject, 1u);
    EXPECT_EQ(get(kHeader, ProbeHeader::kind_data), kProbeTable + 0x40);
    EXPECT_EQ(mem().read<float>(kXs), -3.0f);
    EXPECT_EQ(mem().read<float>(kYs + 4), -7.0f);
    EXPECT_EQ(mem().read<float>(kThirds + 4), 8.0f);
    put(kObject, GameObject::probe_set, 0u);
    caller.call(walking_bomb_set_probe_offsets, kObject, 0u);  // without probes: nothing
    EXPECT_EQ(get(kHeader, ProbeHeader::kind_data), kProbeTable + 0x40);
}

TEST_P(WalkingBombTest, FuseSoundIsTriedAgainWhileEveryColumnIsBusy) {
    FakeFunction& start = replace<sound_request_table_start_free>("first free").returns(10);
    FakeFunction& start_in = replace<sound_request_table_start>("start in column");
    FakeFunction& busy = replace<sound_request_table_busy>("busy").returns(0);
    FakeFunction& follow = replace<sound_request_table_update>("follow");
    caller.call(walking_bomb_fuse_sound, kObject);
    caller.call(walking_bomb_fuse_sound, kObject);
    EXPECT_EQ(start.call_count(), 2u);
    EXPECT_EQ(start_in.call_count(), 0u);
    start.returns(3);
    caller.call(walking_bomb_fuse_sound, kObject);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 3);
    ASSERT_EQ(start_in.call_count(), 1u);
    EXPECT_EQ(start_in.last_call().arg(0), 38u);
    EXPECT_EQ(start_in.last_call().arg(1), 3u);
    caller.call(walking_bomb_fuse_sound, kObject);
    EXPECT_EQ(follow.call_count(), 0u) << "not playing: nothing";
    busy.returns(1);
    caller.call(walking_bomb_fuse_sound, kObject);
    EXPECT_EQ(follow.call_count(), 1u);
    EXPECT_EQ(start.call_count(), 3u);
    caller.call(walking_bomb_stop_fuse_sound, kObject);
    EXPECT_EQ(stop_sound->last_call().arg(1), 3u);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 3) << "the column stays recorded";
}

TEST_P(WalkingBombTest, FootstepsOnSteps0And6AtTheStartOfTheStep) {
    const uint32_t block = GameObject::step_block.at(kObject);
    struct Row {
        int32_t step;
        uint32_t tick;
        bool sounds;
    };
    for (const Row& row : {Row{0, 0, true}, Row{6, 0, true}, Row{3, 0, false}, Row{0, 1, false}}) {
        const size_t before = sound->call_count();
        put(block, ObjStepBlock::step, row.step);
        put(block, ObjStepBlock::tick, row.tick);
        caller.call(walking_bomb_footstep, kObject);
        EXPECT_EQ(sound->call_count() - before, row.sounds ? 1u : 0u) << row.step << " " << row.tick;
    }
    EXPECT_EQ(sound->last_call().arg(0), 80u);
}

TEST_P(WalkingBombTest, WalkingHeadsForItsTargetOrTheWayItFaces) {
    mem().write<uint32_t>(at(B::kWalkFacing), 0);
    mem().write<uint32_t>(at(B::kWalkFacing) + 4, 1);
    mem().write<float>(at(B::kWalkSpeed), -1.5f);
    mem().write<float>(at(B::kWalkSpeed) + 4, 1.5f);
    mem().write<float>(at(B::kWalkStep), 0.0625f);
    put(kObject, GameObject::world_pos[0], 100.0f);
    struct Row {
        bool target;
        float target_x;
        int32_t facing;
        int32_t want;
    };
    for (const Row& row : {Row{false, 0.0f, 1, 1}, Row{false, 0.0f, 0, 0}, Row{false, 0.0f, 7, 0},
                           Row{true, 101.0f, 0, 1}, Row{true, 100.0f, 1, 0}, Row{true, 50.0f, 1, 0}}) {
        put(kPlayer, GameObject::world_pos[0], row.target_x);
        put(kObject, GameObject::pose, row.facing);
        put(kObject, GameObject::velocity[0], 3.0f);
        put(kObject, GameObject::local_rot[2], 45.0f);
        caller.call(walking_bomb_walk_toward, kObject, row.target ? kPlayer : 0u);
        EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
        EXPECT_EQ(get(kObject, GameObject::pose), row.want) << row.target << " " << row.target_x << " " << row.facing;
        EXPECT_EQ(get(kObject, GameObject::motion_index), row.want);
        EXPECT_EQ(get(kObject, GameObject::target_velocity[0]), row.want == 1 ? 1.5f : -1.5f);
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), 0.0f);
        EXPECT_EQ(get(kObject, GameObject::local_rot[2]), 0.0f);
        EXPECT_EQ(get(kObject, GameObject::velocity_step[0]), 0.0625f);
    }
}

TEST_P(WalkingBombTest, SpeedXStepsToItsTargetWithoutPassingIt) {
    put(kObject, GameObject::target_velocity[1], 6.0f);
    put(kObject, GameObject::velocity_step[1], 0.5f);
    put(kObject, GameObject::velocity_step[0], 1.0f);
    put(kObject, GameObject::target_velocity[0], 2.0f);
    struct Row {
        float vx, vy, want_vx, want_vy;
    };
    for (const Row& row : {Row{0.0f, 0.0f, 1.0f, 0.5f}, Row{1.5f, 5.8f, 2.0f, 6.0f}, Row{4.0f, -1.0f, 3.0f, -0.5f},
                           Row{2.5f, 0.0f, 2.0f, 0.5f}, Row{2.0f, 0.0f, 2.0f, 0.5f}, Row{1.0f, 0.0f, 2.0f, 0.5f}}) {
        put(kObject, GameObject::velocity[0], row.vx);
        put(kObject, GameObject::velocity[1], row.vy);
        caller.call(walking_bomb_ease_speed, kObject);
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), row.want_vx) << row.vx;
        EXPECT_EQ(get(kObject, GameObject::velocity[1]), row.want_vy) << row.vy;
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WalkingBombTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
