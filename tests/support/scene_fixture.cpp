#include "zadove_test/scene_fixture.h"

#include <algorithm>
#include <numbers>

#include "game/records/behaviour_data.h"
#include "game/records/camera.h"
#include "game/records/carried_kinds.h"
#include "game/records/image_resources.h"
#include "game/records/kind_resources.h"
#include "game/records/layer_canvas.h"
#include "game/records/load_registry.h"
#include "game/records/math_constants.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "game/records/resource_record.h"
#include "game/records/resource_set.h"
#include "game/records/sound_args.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "game/records/tile_grid.h"
#include "game/records/view.h"

namespace zadove::test {

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjListSet;

constexpr uint32_t G = GameGlobals::kAddress;

uint32_t fbits(float v) { return zadove_float_to_bits(v); }

// The scene's own records, by offset in its area.
constexpr uint32_t kMapGfx = 0x300, kMapLayer = 0x600, kTileHeader = 0x700, kTileBlocks = 0x800, kTiles = 0x1000;
constexpr uint32_t kShapeBitmaps = 0x3000;  // 32 bytes per shape
constexpr uint32_t kFirstBlock = 0x4000;
constexpr int kGridBlocks = 4;

// The map object sits in the current list's map slot: its id is of the
// group that keeps a fixed slot, the slot in its low byte.
constexpr uint32_t kMapId = (game::ObjId::kGroupFixedSlot << game::ObjId::kGroupShift) | ObjListSet::kMapSlot;

// Each object kind of the scene has one type, whose loader is the game's
// own method: the code is at the address its profile names, in the main
// segment or in its overlay.
constexpr int16_t kSceneKindType = 0;
// And one draw type, which selects how its image values are read.
constexpr uint8_t kSceneDrawType = 0;

// The kind's descriptor data: a word, then the profile (ObjKindProfile).
constexpr uint32_t kDescriptorSize = 4 + 4 + game::OvlDesc::kSize;

}  // namespace

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------

SceneTest::SceneTest()
    : grid_(kSceneArea + kTileHeader, kSceneArea + kTileBlocks, kSceneArea + kTiles, kGridBlocks, kGridBlocks),
      next_block_(kSceneArea + kFirstBlock),
      next_routine_(kRoutineArea) {}

uint32_t SceneTest::scene_memory(uint32_t bytes) {
    const uint32_t at = next_block_;
    next_block_ += (bytes + 15) & ~15u;
    EXPECT_LE(next_block_, kSceneAreaEnd) << "the scene's area is full";
    for (uint32_t i = 0; i < bytes; i++) wr<uint8_t>(rdram(), at + i, 0);
    return at;
}

uint32_t SceneTest::forward_entry(const std::vector<uint16_t>& poses, uint32_t ticks) {
    const uint32_t n = static_cast<uint32_t>(poses.size());
    const uint32_t ids = scene_memory(2 * n), entry = scene_memory(game::ObjStateEntry::kSize);
    for (uint32_t i = 0; i < n; i++) wr<uint16_t>(rdram(), ids + 2 * i, poses[i]);
    put(entry, game::StepChain::step_count, n);
    put(entry, game::ObjStateEntry::step_length, ticks);
    put(entry, game::ObjStateEntry::start_routine, game::address_of<object_steps_start_forward>());
    put(entry, game::ObjStateEntry::frame_ids, ids);
    return entry;
}

void SceneTest::place_math_constants() {
    constexpr float kPi = 3.14159265f;
    put(game::MathConstants::half_pi_fold, kPi / 2);
    put(game::MathConstants::minus_half_pi_fold, -kPi / 2);
    put(game::MathConstants::half_pi_atan2, kPi / 2);
    put(game::MathConstants::minus_half_pi_atan2, -kPi / 2);
    put(game::MathConstants::pi_atan2_pos_y, kPi);
    put(game::MathConstants::pi_atan2_neg_y, kPi);
    put(game::MathConstants::half_pi_acos, kPi / 2);
}

void SceneTest::place_object_step_data() {
    put(game::ContactData::upper_low, -0.5f);
    put(game::ContactData::upper_high, -0.25f);
    put(game::ContactData::lower_low, -0.5f);
    put(game::ContactData::lower_high, -0.25f);
    for (uint32_t i = 0; i < 3; i++) {
        put(game::ObjectStepData::front_probes[i], 6 + i);
        put(game::ObjectStepData::back_probes[i], 9 + i);
    }
    // The ground resolver visits the feet centre, left, right: the number
    // of the probe that wins, by slot (3 for none).
    const uint8_t winners[] = {4, 3, 5, 3};
    for (uint32_t i = 0; i < 4; i++) put(game::ContactData::winner_codes[i], winners[i]);
    put(game::MotionRoutineData::x_scale, 1.0f);
    put(game::MotionRoutineData::y_scale, 1.0f);
    put(game::MotionRoutineData::dead_high, 0.01f);
    put(game::MotionRoutineData::dead_low, -0.01f);
    for (uint32_t i = 0; i < 3; i++) put(game::MotionRoutineData::limits[i], 8.0f);
}

void SceneTest::place_standard_probe_handler() {
    put(game::ProbeData::handlers[0], game::function_address<probe_and_standard_step>);
}

void SceneTest::place_series_trig_constants() {
    for (const game::TrigConstants& k : {game::TrigData::kSin, game::TrigData::kCos}) {
        mem().write<double>(k.p1, -1.0 / 6);
        mem().write<double>(k.p2, 1.0 / 120);
        mem().write<double>(k.p3, -1.0 / 5040);
        mem().write<double>(k.p4, 1.0 / 362880);
        mem().write<double>(k.inv_pi, 1.0 / std::numbers::pi);
        mem().write<double>(k.pi_hi, std::numbers::pi);
        mem().write<double>(k.pi_lo, 0.0);
    }
}

FakeFunction& SceneTest::routine(std::string name) {
    const uint32_t at = next_routine_;
    next_routine_ += 0x10;
    return fake(at, std::move(name));
}

void SceneTest::start_scene(const SceneSetup& setup) {
    stand_in_services();
    // Game data nearly every kind reads: the sine and arc-tangent tables.
    place_sine_table(mem());
    place_degree_factors(mem());
    place_atan_table(mem());
    place_trig_constants(mem());
    // Tile angles: every slot of the angle routines reads the angle table,
    // which holds 0 (flat) until a test gives a slope its angle.
    for (uint32_t i = 0; i < game::ProbeData::angle_routines.count; i++)
        put(game::ProbeData::angle_routines[i], game::function_address<tile_angle_from_table>);
    // What the game's projection reads: a 4:3 screen, and a field of view
    // whose depth origin is the plane objects stand in, so a world unit
    // is a screen pixel there.
    put(game::ViewData::initial_tan_half_fov, 0.5f);
    put(game::ViewTestData::width_factor, 320.0f / 240.0f);
    // Surfaces: every tile class lets an object on it move at full speed,
    // in both modes and both media, without drift (the drift table stays 0).
    for (uint32_t i = 0; i < 2 * 2 * game::ProbeData::kClasses; i++) {
        mem().write<float>(game::ProbeData::kSpeeds + 4 * i, 1.0f);
        mem().write<float>(game::ProbeData::kMovements + 4 * i, 1.0f);
    }
    // The standard motion's slope climb divides by the ground's cosine
    // except in a narrow band about zero (upright tiles), where it takes its
    // largest climb; on flat ground it adds nothing. A band that held every
    // cosine would press a standing object 4 pixels into the floor each
    // frame on top of its fall.
    put(game::MotionRoutineData::flat_high, 0.001f);
    put(game::MotionRoutineData::flat_low, -0.001f);

    // The game's initialisation, in its order, without the threads and
    // the services behind them.
    caller.call(game_globals_clear);
    caller.call(heap_init);
    // Of the system bring-up, the graphics context the view writes its
    // projection into.
    caller.call(gfx_setup, GameGlobals::gfx_context.at(G));
    caller.call(view_records_setup, GameGlobals::view.at(G));
    caller.call(resource_set_reset, GameGlobals::resource_set.at(G));
    caller.call(load_registry_init);
    caller.call(camera_create, GameGlobals::camera.at(G));
    caller.call(object_lists_setup, GameGlobals::play_lists.at(G));
    caller.call(stage_desc_set_init, GameGlobals::stage_descs.at(G));
    caller.call(service_registry_setup, GameGlobals::service_registry.at(G));
    caller.call(stage_rooms_setup, GameGlobals::stage_room_set.at(G));
    // The change to play: the object pass becomes the lists' pass routine.
    caller.call(transition_arm, 0u, 0u, 0u);
    // A data word of the game's: released objects give back what they hold.
    put(game::ObjectRecords::default_release_hook, 1u);
    // The pass's routine pairs are the stage's data: each object's state
    // step, parents first, then its motion step, children first; a frozen
    // frame takes the same pair (the scene's stage never freezes).
    for (uint32_t frozen = 0; frozen < 2; frozen++) {
        put(game::ObjectRun::parent_first_routines[frozen], game::function_address<object_state_step_guarded>);
        put(game::ObjectRun::children_first_routines[frozen], game::function_address<object_motion_step_guarded>);
    }

    // The stage's set-up, in its order: play index 0's records, the
    // stage's view and camera, then the free records of the lists.
    caller.call(play_slot_select, 0u);
    build_stage(setup);
    caller.call(view_record_stage_load, GameGlobals::view.at(G));
    caller.call(camera_stage_setup, GameGlobals::camera.at(G), stage());
    caller.call(object_lists_refresh, GameGlobals::play_lists.at(G));
    // The controller's record as the input thread fills it: nothing held
    // until a test presses something.
    put(G, GameGlobals::pad_state, scene_memory(game::PadState::kSize));
    build_map(setup);
    if (setup.player) build_player(setup);
    // The player noted in the lists, as the set-up's last step does.
    caller.call(object_lists_refresh, GameGlobals::play_lists.at(G));
}

// The stage descriptor as a stage load leaves it, in the set's first record.
void SceneTest::build_stage(const SceneSetup& setup) {
    const uint32_t s = game::StageDescSet::records.at(0);
    make<game::StageDesc>(s)
        .set(game::StageDesc::start, {setup.camera_x, setup.camera_y})
        .set(game::StageDesc::x_min, setup.stage_x_min)
        .set(game::StageDesc::x_max, setup.stage_x_max)
        .set(game::StageDesc::y_min, 0.0f)
        .set(game::StageDesc::y_max, static_cast<float>(16 * grid_.rows()))
        .set(game::StageDesc::view_routine, game::function_address<view_routine_standard>);
    put(GameGlobals::stage_descs.at(G), game::StageDescSet::current, s);
}

uint32_t SceneTest::stage() const { return get(GameGlobals::stage_descs.at(G), game::StageDescSet::current); }

// The map object of the stage's layer kind, listed in its slot; the
// collision code reads the tile grid through its display record.
void SceneTest::build_map(const SceneSetup& setup) {
    caller.call(object_record_blank, kMapObject);
    put(kMapObject, GameObject::id, kMapId);
    put(kMapObject, GameObject::mode, 1);
    put(kMapObject, GameObject::gfx, kSceneArea + kMapGfx);
    // Its layer is drawn, not stepped.
    put(kMapObject, GameObject::state_routine, game::function_address<removal_routine_empty>);
    for (uint32_t i = 0; i < game::LayerGfx::kSize; i++) wr<uint8_t>(rdram(), kSceneArea + kMapGfx + i, 0);
    put(kSceneArea + kMapGfx, game::LayerGfx::holder, kSceneArea + kMapLayer);
    put(kSceneArea + kMapLayer, game::MapLayer::tile_map, grid_.header());
    grid_.place();
    shape(kFullShape, [](int, int) { return true; });
    if (setup.floor_row >= 0) grid_.row(setup.floor_row, 0, grid_.columns() - 1, kFloor);
    caller.call(object_current_enter, kMapObject);
}

void SceneTest::shape(uint8_t s, const std::function<bool(int, int)>& solid) {
    place_tile_shape(s, kSceneArea + kShapeBitmaps + 32u * s, solid);
}

void SceneTest::build_player(const SceneSetup& setup) {
    FakeFunction& frame = routine("the player's behaviour");
    frame.does([this](uint8_t* rdram, zadove_context* ctx) {
        if (player_frame) player_frame(game::arg_u32(rdram, ctx, 0));
    });
    add_kind_with_init(game::ObjId::kPlayerKind, frame.addr());
    player = create(static_cast<uint32_t>(game::ObjId::kPlayerKind) << 16, setup.player_x, setup.player_y);
    ASSERT_NE(player, 0u) << "no player";
    put(player, GameObject::mode, 1);
    put(player, GameObject::motion_routine, game::function_address<object_motion_default>);
    ASSERT_NE(call_u32(object_work_alloc, player, kPlayerWorkSize), 0u) << "no work record for the player";
    caller.call(object_current_enter, player);
}

// ---------------------------------------------------------------------------

void SceneTest::stand_in_services() {
    // Display records: the scene places none of the draw code's record
    // pools, so a zeroed block of the game's heap without a slot stands in
    // for each.
    replace<object_display_create>("display record").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t o = game::arg_u32(rdram, ctx, 0);
        const uint32_t g = static_cast<uint32_t>(game::call<heap_alloc>(rdram, ctx, kGfxSize));
        if (g != 0) {
            for (uint32_t i = 0; i < kGfxSize; i++) wr<uint8_t>(rdram, g + i, 0);
            // It holds no record of a draw type's pool.
            game::ObjGfx::slot.set(rdram, g, -1);
            GameObject::gfx.set(rdram, o, g);
        }
        game::ret(ctx, g != 0 ? 1 : 0);
    });
    // A change of draw type makes the record anew: the same stand-in block.
    replace<object_display_rebuild>("display record rebuild").does([](uint8_t* rdram, zadove_context* ctx) {
        game::ret(ctx, GameObject::gfx.get(rdram, game::arg_u32(rdram, ctx, 0)) != 0 ? 1 : 0);
    });
    replace<object_display_teardown>("display record teardown").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t o = game::arg_u32(rdram, ctx, 0);
        game::call<heap_release>(rdram, ctx, GameObject::gfx.get(rdram, o));
        GameObject::gfx.set(rdram, o, 0u);
    });
    // The size of a kind's image comes with its images from the ROM: every
    // kind of the scene draws with one of image_width by image_height.
    FakeFunction& image_size = routine("image size").does([this](uint8_t* rdram, zadove_context* ctx) {
        game::ret(ctx, game::arg_u32(rdram, ctx, 1) == 0 ? image_width : image_height);
    });
    put(game::ImageData::value_handlers[kSceneDrawType], image_size.addr());
    // Overlay loads read the ROM: the section is where the scene loaded it.
    replace<overlay_load_shared>("overlay load").does([this](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t rom = game::OvlDesc::vrom_start.get(rdram, game::arg_u32(rdram, ctx, 0));
        const auto it = overlay_bases_.find(rom);
        EXPECT_NE(it, overlay_bases_.end()) << "a kind's overlay at ROM " << std::hex << rom << " is not loaded";
        game::ret(ctx, it != overlay_bases_.end() ? it->second : 0u);
    });
    // The sound layer, below the game's requests: what reached it.
    auto pan = [](uint8_t* rdram, uint32_t args, SoundRequest& r) {
        if (args == 0) return;
        r.pan_x = game::SoundPanPair::x.get(rdram, game::SoundArgs::pan_pair.at(args));
        r.pan_y = game::SoundPanPair::y.get(rdram, game::SoundArgs::pan_pair.at(args));
        r.param = game::SoundArgs::param.get(rdram, args);
        r.object_class = game::SoundArgs::object_class.get(rdram, args);
    };
    replace<sfx_play>("one-shot effect").does([this, pan](uint8_t* rdram, zadove_context* ctx) {
        SoundRequest r{SoundRequest::kOneShot, game::arg_s32(rdram, ctx, 0)};
        pan(rdram, game::arg_u32(rdram, ctx, 1), r);
        sounds_.push_back(r);
    });
    replace<sound_event_raise>("sound event").does([this](uint8_t* rdram, zadove_context* ctx) {
        sounds_.push_back({SoundRequest::kEvent, game::arg_s32(rdram, ctx, 0)});
    });
    replace<table_sound_start>("table sound start").does([this, pan](uint8_t* rdram, zadove_context* ctx) {
        SoundRequest r{SoundRequest::kTableStart, game::arg_s32(rdram, ctx, 0), game::arg_s32(rdram, ctx, 1)};
        pan(rdram, game::arg_u32(rdram, ctx, 2), r);
        sounds_.push_back(r);
        playing_.insert({r.id, r.column});
    });
    replace<table_sound_update>("table sound update").does([this, pan](uint8_t* rdram, zadove_context* ctx) {
        SoundRequest r{SoundRequest::kTableUpdate, game::arg_s32(rdram, ctx, 0), game::arg_s32(rdram, ctx, 1)};
        pan(rdram, game::arg_u32(rdram, ctx, 2), r);
        sounds_.push_back(r);
    });
    replace<held_sound_stop>("table sound stop").does([this](uint8_t* rdram, zadove_context* ctx) {
        SoundRequest r{SoundRequest::kTableStop, game::arg_s32(rdram, ctx, 0), game::arg_s32(rdram, ctx, 1)};
        sounds_.push_back(r);
        playing_.erase({r.id, r.column});
    });
    replace<held_sound_in_use>("table sound query").does([this](uint8_t* rdram, zadove_context* ctx) {
        game::ret(ctx, playing_.count({game::arg_s32(rdram, ctx, 0), game::arg_s32(rdram, ctx, 1)}) != 0 ? 1 : 0);
    });
}

// ---------------------------------------------------------------------------

uint32_t SceneTest::load_overlay(uint32_t rom, uint32_t at) {
    EXPECT_TRUE(load_game_overlay(rom, at));
    overlay_bases_[rom] = at;
    return at;
}

// A kind record of the game's own making in the resource set, which is
// kept sorted by kind id as a build leaves it; the entry routine is asked
// for as a build asks for it, unless it is given.
uint32_t SceneTest::add_kind(uint16_t kind, uint32_t descriptor, uint32_t entry) {
    const uint32_t set = get(G, GameGlobals::resource_set);
    const uint8_t count = get(set, game::ResourceSet::count);
    EXPECT_LT(count, game::ResourceSet::kSlotCount) << "the resource set is full";
    const uint32_t desc = call_u32(kind_desc_alloc);
    EXPECT_NE(desc, 0u) << "no kind record";
    put(desc, game::ObjKindDesc::kind_id, kind);
    put(desc, game::ObjKindDesc::type, kSceneKindType);
    put(desc, game::ObjKindDesc::descriptor, descriptor);
    put(desc, game::ObjKindDesc::draw_type, kSceneDrawType);
    put(desc, game::ObjKindDesc::entry, entry);
    uint32_t slot = 0;
    while (rd<uint32_t>(rdram(), game::ResourceSet::slots.at(set, slot)) != 0) slot++;
    wr<uint32_t>(rdram(), game::ResourceSet::slots.at(set, slot), desc);
    put(set, game::ResourceSet::count, static_cast<uint8_t>(count + 1));
    caller.call(resource_set_sort, set);
    if (entry == 0) {
        wr<uint32_t>(rdram(), game::KindTables::kLoaders + 4u * kSceneKindType,
                     game::function_address<kind_loader_method_1>);
        caller.call(resource_set_entries_get, game::ResourceSet::slots.at(set), 1);
    }
    return desc;
}

uint32_t SceneTest::add_overlay_kind(uint16_t kind, uint32_t rom) {
    const uint32_t d = scene_memory(kDescriptorSize);
    const uint32_t profile = d + 4;
    put(profile, game::ObjKindProfile::code_in_overlay, 1);
    put(profile + game::ObjKindProfile::kOvlDesc, game::OvlDesc::vrom_start, rom);
    return add_kind(kind, d, 0);
}

uint32_t SceneTest::add_main_kind(uint16_t kind, uint32_t code) {
    const uint32_t d = scene_memory(kDescriptorSize);
    put(d + 4, game::ObjKindProfile::entry, code);
    return add_kind(kind, d, 0);
}

uint32_t SceneTest::add_kind_with_init(uint16_t kind, uint32_t init) { return add_kind(kind, 0, init); }

void SceneTest::set_probe_points(uint16_t kind, const std::vector<ProbePoint>& points, uint16_t kind_bits) {
    // One point more than the probes: the kind bits ride in its first word.
    const uint32_t n = static_cast<uint32_t>(points.size());
    const uint32_t array = scene_memory(game::ProbeKindPoint::kSize * (n + 1));
    for (uint32_t i = 0; i < n; i++) {
        record<game::ProbeKindPoint>(array + game::ProbeKindPoint::kSize * i)
            .set(game::ProbeKindPoint::x, points[i].x)
            .set(game::ProbeKindPoint::y, points[i].y)
            .set(game::ProbeKindPoint::third, points[i].third);
    }
    wr<uint16_t>(rdram(), array + game::ProbeKindPoint::kSize * n, kind_bits);
    const uint32_t r =
        game::KindResources::kTable + game::KindResources::kSize * (kind - game::KindResources::kFirstKind);
    record<game::KindResources>(r)
        .set(game::KindResources::counts, 2, n + 1)
        .set(game::KindResources::arrays, 2, array);
}

void SceneTest::set_box(uint16_t kind, int16_t half_x, int16_t half_y) {
    const uint32_t box = scene_memory(game::KindBoxRecord::kSize);
    record<game::KindBoxRecord>(box)
        .set(game::KindBoxRecord::half, 0, half_x)
        .set(game::KindBoxRecord::half, 1, half_y);
    const uint32_t r =
        game::KindResources::kTable + game::KindResources::kSize * (kind - game::KindResources::kFirstKind);
    record<game::KindResources>(r).set(game::KindResources::counts, 0, 1u).set(game::KindResources::arrays, 0, box);
}

void SceneTest::set_pooled_probe_shapes(const std::vector<ProbePoint>& points) {
    const uint32_t at = scene_memory(6 * static_cast<uint32_t>(points.size()));
    for (uint32_t i = 0; i < points.size(); i++) {
        mem().write<int16_t>(at + 6 * i, points[i].x);
        mem().write<int16_t>(at + 6 * i + 2, points[i].y);
        mem().write<int16_t>(at + 6 * i + 4, points[i].third);
    }
    for (uint32_t shape = 0; shape < kPooledProbeShapes; shape++)
        mem().write<uint32_t>(game::CarriedData::kProbeShapes + 4 * shape, at);
}

// ---------------------------------------------------------------------------

uint32_t SceneTest::new_id(uint16_t kind) {
    return static_cast<uint32_t>(kind) << 16 | call_u32(kind_free_instance_number, kind);
}

uint32_t SceneTest::create(uint32_t id, float x, float y, float z) {
    return call_u32(object_create, id, fbits(x), fbits(y), fbits(z));
}

uint32_t SceneTest::place(uint16_t kind, float x, float y, float z) {
    const uint32_t o = create(new_id(kind), x, y, z);
    EXPECT_NE(o, 0u) << "no object of kind " << std::hex << kind;
    if (o == 0) return 0;
    // Brought up to date as a stage room's object is when it is taken out.
    caller.call(object_tree_projection_update, o);
    caller.call(object_pending_add, o);
    return o;
}

void SceneTest::step(int frames) {
    for (int i = 0; i < frames; i++) {
        caller.call(object_lists_frame_run, GameGlobals::play_lists.at(G));
        put(G, GameGlobals::frame_counter, get(G, GameGlobals::frame_counter) + 1);
    }
}

// ---------------------------------------------------------------------------

std::vector<uint32_t> SceneTest::listed() const {
    const uint32_t list = get(GameGlobals::play_lists.at(G), ObjListSet::current);
    const uint32_t slots = get(list, ObjList::slots);
    const int16_t capacity = get(list, ObjList::capacity);
    std::vector<uint32_t> out;
    for (int16_t i = 0; i < capacity; i++) {
        const uint32_t o = rd<uint32_t>(rdram(), slots + 4u * static_cast<uint32_t>(i));
        if (o != ObjList::kEmpty && o != ObjList::kVacated) out.push_back(o);
    }
    return out;
}

std::vector<uint32_t> SceneTest::children(uint32_t o) const {
    std::vector<uint32_t> out;
    int left = get(o, GameObject::child_count);
    for (int i = 0; i < GameObject::kMaxChildren && left > 0; i++) {
        const uint32_t c = get(o, GameObject::children[static_cast<uint32_t>(i)]);
        if (c == 0) continue;
        left--;
        out.push_back(c);
    }
    return out;
}

std::vector<uint32_t> SceneTest::objects_of_kind(uint16_t kind) const {
    std::vector<uint32_t> out;
    std::function<void(uint32_t)> visit = [&](uint32_t o) {
        if (get(o, GameObject::kind_code) == kind) out.push_back(o);
        for (uint32_t c : children(o)) visit(c);
    };
    for (uint32_t o : listed()) visit(o);
    return out;
}

bool SceneTest::live(uint32_t o) const {
    return get(o, GameObject::record_state) != GameObject::kRecordFree &&
           get(o, GameObject::list_state) != GameObject::kListReleased;
}

uint32_t SceneTest::heap_free() { return call_u32(heap_free_bytes); }

int16_t SceneTest::records_in_use() const { return get(game::ObjectRecords::in_use); }

std::vector<int32_t> SceneTest::one_shots() const {
    std::vector<int32_t> out;
    for (const SoundRequest& r : sounds_)
        if (r.kind == SoundRequest::kOneShot) out.push_back(r.id);
    return out;
}

std::vector<std::pair<int32_t, int32_t>> SceneTest::table_sounds_playing() const {
    return {playing_.begin(), playing_.end()};
}

}  // namespace zadove::test
