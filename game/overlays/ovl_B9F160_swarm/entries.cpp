// The swarm's own routines beside its states: the frame gate, its sound,
// the point it heads for, its speed steps, the position tests, the cursor
// over its entries and their placement, its work and display set-up, and
// the drawing of its entries.
#define GAME_SECTION_ROM 0xB9F160u
#define GAME_SECTION_RAM 0x8043EF00u
#include "game/function.h"

#include <algorithm>
#include <cmath>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/swarm.h"
#include "gfx/display_list.h"
#include "overlays/object_helpers.h"

GAME_OVERLAY_ADDRESSES();

using game::GameObject;
using game::SwarmEntry;
using Data = game::SwarmOverlay;
using Work = game::SwarmWork;

namespace {}  // namespace

// swarm_hum(swarm, volume, volume): its humming, started in a free
// column when it has none, else kept up; the two volumes are averaged.
GAME_FUNC(0x8043EF80, 0x78, swarm_hum) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto volume = static_cast<int32_t>((f.arg_word_f(1) + f.arg_word_f(2)) * 0.5f);
    const uint32_t args =
        U32(f.call<sound_args_pan_param>(volume, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSwarmSound, args)));
    } else {
        f.call<sound_request_table_update>(Data::kSwarmSound, static_cast<uint32_t>(column), args);
    }
}

// swarm_hum_at_volume(swarm, volume): the humming at one volume.
GAME_FUNC(0x8043EFF8, 0x5C, swarm_hum_at_volume) {
    Frame f(rdram, ctx);
    const uint32_t volume = f.arg_u32(1);
    f.call<swarm_hum>(f.arg_u32(0), volume, volume);
}

// swarm_frame_gate(swarm): r2 = 1 on every second frame it is asked: the
// entries step at half the frame rate.
GAME_FUNC(0x8043F150, 0x50, swarm_frame_gate) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t open = f.get(w, Work::gate) == 1 ? 1 : 0;
    f.set(w, Work::gate, 1 - open);
    f.ret(open);
}

// swarm_point_follow(swarm): its point follows it, never farther than the reach
// from it on either axis.
GAME_FUNC(0x8043F360, 0xCC, swarm_point_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    for (uint32_t axis = 0; axis < 2; axis++) {
        const float at = f.get(o, GameObject::local_pos[axis]);
        const float d = std::clamp(f.get(w, Work::point[axis]) - at, -Data::kPointReach, Data::kPointReach);
        f.set(w, Work::point[axis], at + d);
    }
}

// swarm_let_out_first(swarm): one more entry let out a frame at the start, up to
// the first few.
GAME_FUNC(0x8043F33C, 0x24, swarm_let_out_first) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t out = f.get(w, Work::out_count);
    if (out < Data::kFirstOut) f.set(w, Work::out_count, out + 1);
}

// swarm_vertical_accelerate(swarm): its vertical speed grows by its step.
GAME_FUNC(0x8043FB94, 0x14, swarm_vertical_accelerate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) + f.get(o, GameObject::velocity_step[1]));
}

// swarm_vertical_toward_target(swarm): its vertical speed moves by its step toward the
// target, stopping there from either side.
GAME_FUNC(0x8043FBA8, 0x34, swarm_vertical_toward_target) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float v = f.get(o, GameObject::velocity[1]), target = f.get(o, GameObject::target_velocity[1]);
    const float step = std::fabs(f.get(o, GameObject::velocity_step[1]));
    f.set(o, GameObject::velocity[1], v < target ? std::min(v + step, target) : std::max(v - step, target));
}

namespace {

// Within `window` of the other object's world position on both axes.
bool within(const Frame& f, uint32_t o, uint32_t other, float window) {
    const float dx = f.get(other, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    const float dy = f.get(other, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]);
    return std::fabs(dx) < window && std::fabs(dy) < window;
}

}  // namespace

// swarm_player_in_far_window(swarm): r2 = 1 when the player is within the far window,
// unless the test is held off.
GAME_FUNC(0x804406D0, 0xE8, swarm_player_in_far_window) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), Work::hold_off) != 0) return f.ret(0);
    const uint32_t p = player(f);
    f.ret(p != 0 && within(f, o, p, Data::kFarWindow) ? 1 : 0);
}

// swarm_at_point(swarm): r2 = 1 once it has arrived at its point.
GAME_FUNC(0x80440950, 0xA8, swarm_at_point) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float dx = f.get(w, Work::point[0]) - f.get(o, GameObject::world_pos[0]);
    const float dy = f.get(w, Work::point[1]) - f.get(o, GameObject::world_pos[1]);
    f.ret(std::fabs(dx) < Data::kArrived && std::fabs(dy) < Data::kArrived ? 1 : 0);
}

// swarm_player_in_mid_window(swarm): r2 = 1 when the player is within the middle window.
GAME_FUNC(0x80440E3C, 0xCC, swarm_player_in_mid_window) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = player(f);
    f.ret(p != 0 && within(f, o, p, Data::kMidWindow) ? 1 : 0);
}

// swarm_back_at_holder(swarm): r2 = 1 once it is back at its holder; never for a
// swarm without one.
GAME_FUNC(0x804410DC, 0xC4, swarm_back_at_holder) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    f.ret(parent != 0 && within(f, o, parent, Data::kArrived) ? 1 : 0);
}

// swarm_player_out_of_far_window(swarm): r2 = 1 when the player is out of the far window, or
// there is no player.
GAME_FUNC(0x80441330, 0xB0, swarm_player_out_of_far_window) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = player(f);
    f.ret(p == 0 || !within(f, o, p, Data::kFarWindow) ? 1 : 0);
}

// swarm_strayed_from_holder(swarm): r2 = 1 when it has strayed out of the middle window
// about its holder; never for a swarm without one.
GAME_FUNC(0x804413E0, 0x74, swarm_strayed_from_holder) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    f.ret(parent != 0 && !within(f, o, parent, Data::kMidWindow) ? 1 : 0);
}

namespace {

float random_degrees(const Frame& f) { return static_cast<float>(U32(f.call<random_next>()) % 360u); }

// The entry's heading and velocity at `pace` along it.
void head(const Frame& f, uint32_t e, float angle, float pace) {
    f.set(e, SwarmEntry::angle, angle);
    f.set(e, SwarmEntry::velocity[0], pace * f.call_f<angle_cosine>(angle));
    f.set(e, SwarmEntry::velocity[1], pace * f.call_f<angle_sine>(angle));
}

}  // namespace

// swarm_take_entry(swarm): r2 = the next free entry from the cursor on, taken
// and started from the image's template; 0 when all are in use.
GAME_FUNC(0x8043F1A0, 0xA0, swarm_take_entry) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const auto next = [](int32_t i) { return i >= Work::kLastEntry ? 0 : i + 1; };
    int32_t i = std::clamp(f.get(w, Work::cursor), 0, Work::kLastEntry);
    for (uint32_t looked = 0; looked < Work::kEntries; looked++, i = next(i)) {
        const uint32_t e = Work::entry(w, static_cast<uint32_t>(i));
        if (f.get(e, SwarmEntry::state) != SwarmEntry::kFree) continue;
        for (uint32_t b = 0; b < Work::kEntrySize; b += 4)
            f.wr<uint32_t>(e + b, f.rd<uint32_t>(overlay_base() + Data::kEntryTemplate + b));
        // A template that reads free would be taken again at once.
        if (f.get(e, SwarmEntry::state) == SwarmEntry::kFree) f.set(e, SwarmEntry::state, SwarmEntry::kOut);
        f.set(w, Work::cursor, next(i));
        f.set(w, Work::taken, f.get(w, Work::taken) + 1);
        return f.ret(e);
    }
    f.ret(0u);
}

// swarm_place_entry(swarm, entry): the entry on the ring about the swarm at a
// random heading, at rest.
GAME_FUNC(0x8043F240, 0xD0, swarm_place_entry) {
    Frame f(rdram, ctx);
    const uint32_t e = f.arg_u32(1);
    const float a = random_degrees(f);
    f.set(e, SwarmEntry::angle, a);
    f.set(e, SwarmEntry::pos[0], Data::kPlaceRadius * f.call_f<angle_cosine>(a));
    f.set(e, SwarmEntry::pos[1], Data::kPlaceRadius * f.call_f<angle_sine>(a));
    f.set(e, SwarmEntry::velocity[0], 0.0f);
    f.set(e, SwarmEntry::velocity[1], 0.0f);
}

// swarm_reset_cursor(swarm): the search for a free entry starts again at the
// first.
GAME_FUNC(0x8043F310, 0x2C, swarm_reset_cursor) {
    Frame f(rdram, ctx);
    f.set(work_of(f, f.arg_u32(0)), Work::cursor, 0);
}

// swarm_give_back_entry(swarm, entry): the entry given back.
GAME_FUNC(0x8043F42C, 0x40, swarm_give_back_entry) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0)), e = f.arg_u32(1);
    if (f.get(e, SwarmEntry::state) == SwarmEntry::kFree) return;
    f.set(e, SwarmEntry::state, SwarmEntry::kFree);
    f.set(w, Work::taken, std::max(f.get(w, Work::taken) - 1, 0));
}

// swarm_scatter_entries(swarm): every entry out scatters at a random heading, at
// its own pace times the swarm's speed.
GAME_FUNC(0x8043FBDC, 0x214, swarm_scatter_entries) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float speed = f.get(w, Work::tuning[0]);
    for (uint32_t i = 0; i < Work::kEntries; i++) {
        const uint32_t e = Work::entry(w, i);
        if (f.get(e, SwarmEntry::state) == SwarmEntry::kFree) continue;
        head(f, e, random_degrees(f), speed * f.get(e, SwarmEntry::pace));
    }
}

// swarm_let_out_next(swarm): one more entry let out, in order, until all are.
GAME_FUNC(0x8043FDF0, 0xBC, swarm_let_out_next) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t out = f.get(w, Work::out_count);
    if (out >= static_cast<int32_t>(Work::kEntries)) return;
    const int32_t i = std::clamp(f.get(w, Work::next_out), 0, Work::kLastEntry);
    f.set(Work::entry(w, static_cast<uint32_t>(i)), SwarmEntry::state, SwarmEntry::kOut);
    f.set(w, Work::next_out, i >= Work::kLastEntry ? 0 : i + 1);
    f.set(w, Work::out_count, out + 1);
}

// swarm_move_entries(swarm): every entry out moves along its velocity; one that
// left the ring comes back onto it at a new heading, flying at the swarm's
// drift speed.
GAME_FUNC(0x8043FEAC, 0x244, swarm_move_entries) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float drift = f.get(w, Work::tuning[1]);
    for (uint32_t i = 0; i < Work::kEntries; i++) {
        const uint32_t e = Work::entry(w, i);
        if (f.get(e, SwarmEntry::state) == SwarmEntry::kFree) continue;
        const float x = f.get(e, SwarmEntry::pos[0]) + f.get(e, SwarmEntry::velocity[0]);
        const float y = f.get(e, SwarmEntry::pos[1]) + f.get(e, SwarmEntry::velocity[1]);
        f.set(e, SwarmEntry::pos[0], x);
        f.set(e, SwarmEntry::pos[1], y);
        if (x * x + y * y <= Data::kPlaceRadius * Data::kPlaceRadius) continue;
        f.call<swarm_place_entry>(o, e);
        head(f, e, random_degrees(f), drift * f.get(e, SwarmEntry::pace));
    }
}

namespace {

uint32_t entry_list(const Frame& f, uint32_t swarm) { return work_of(f, swarm) + Work::kEntryList; }

void put_command(const Frame& f, uint32_t at, game::gfx::Command c) {
    f.wr<uint32_t>(at, c.w0);
    f.wr<uint32_t>(at + 4, c.w1);
}

}  // namespace

// swarm_draw(draw context, swarm): the entries' list called from the
// frame's list.
GAME_FUNC(0x80441BE8, 0x5C, swarm_draw) {
    Frame f(rdram, ctx);
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0) + game::GfxBuffer::cursor.offset);
    l.call(entry_list(f, f.arg_u32(1)));
    l.store();
}

// swarm_list_frame(list): the frame of the entries' list: a sync, a fill
// colour and the end, with every entry's place held by a sync until it is
// drawn.
GAME_FUNC(0x80441C44, 0xF4, swarm_list_frame) {
    Frame f(rdram, ctx);
    const uint32_t list = f.arg_u32(0);
    put_command(f, list, game::gfx::gbi::pipe_sync());
    put_command(f, list + 8, {game::gfx::gbi::kSetFillColor, 0});
    for (uint32_t i = 0; i < Work::kEntries; i++) put_command(f, list + 8 * (2 + i), game::gfx::gbi::pipe_sync());
    put_command(f, list + 8 * (Work::kEntryListCommands - 1), game::gfx::gbi::end_list());
}

// swarm_display_set_up(swarm): its entries' list made ready and its draw hook set.
GAME_FUNC(0x80441D38, 0x60, swarm_display_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swarm_list_frame>(entry_list(f, o));
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::draw_b, game::address_of<swarm_draw>());
}

// swarm_work_init(swarm): the work record cleared, every entry placed on the
// ring, not yet out, at a pace of its own; the swarm's speeds, its point
// where it stands, and drawn at the full level.
GAME_FUNC(0x80441D98, 0x120, swarm_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<memory_fill_bytes>(w, Work::kSize, 0u);
    for (uint32_t i = 0; i < Work::kEntries; i++) {
        const uint32_t e = Work::entry(w, i);
        f.set(e, SwarmEntry::state, SwarmEntry::kFree);
        f.call<swarm_place_entry>(o, e);
        f.set(e, SwarmEntry::pace, static_cast<float>(U32(f.call<random_next>())) * Data::kRandomScale);
    }
    f.set(w, Work::tuning[0], Data::kCarriedTuning0);
    f.set(w, Work::tuning[1], Data::kCarriedTuning1);
    f.set(w, Work::tuning[2], f.rd<float>(overlay_base() + Data::kCarriedTuning));
    f.set(w, Work::point[0], f.get(o, GameObject::local_pos[0]));
    f.set(w, Work::point[1], f.get(o, GameObject::local_pos[1]));
    f.set(w, Work::draw_level, Data::kCarriedDrawLevel);
}

// swarm_level_colour(swarm): the entries' fill colour of its draw level; r2 =
// the half size of an entry at that level, in pixels.
GAME_FUNC(0x8044045C, 0x274, swarm_level_colour) {
    Frame f(rdram, ctx);
    // The level falls and rises with the swarm's states; the tables hold
    // one word a level and no more.
    const auto level = static_cast<uint32_t>(
        std::clamp(f.get(work_of(f, f.arg_u32(0)), Work::draw_level), 0, static_cast<int32_t>(Data::kLevels) - 1));
    const uint32_t colour = f.rd<uint32_t>(overlay_base() + Data::kLevelColours + 4 * level);
    put_command(f, entry_list(f, f.arg_u32(0)) + 8, {game::gfx::gbi::kSetFillColor, colour});
    f.ret(f.rd<int32_t>(overlay_base() + Data::kLevelSizes + 4 * level));
}

// swarm_build_squares(swarm): every entry out a filled square about its place on
// screen, clipped to the screen; an entry free or off screen leaves its
// place a sync.
GAME_FUNC(0x804400F0, 0x36C, swarm_build_squares) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto half = static_cast<float>(f.call<swarm_level_colour>(o));
    const uint32_t camera = f.get(game::GameGlobals::kAddress, game::GameGlobals::camera);
    const float left =
        f.get(o, GameObject::world_pos[0]) - (f.get(camera, game::CameraRecord::centre[0]) - Data::kScreenWidth * 0.5f);
    const float top =
        f.get(o, GameObject::world_pos[1]) - (f.get(camera, game::CameraRecord::centre[1]) - Data::kHalfHeight);
    for (uint32_t i = 0; i < Work::kEntries; i++) {
        const uint32_t e = Work::entry(w, i), at = entry_list(f, o) + 8 * (2 + i);
        if (f.get(e, SwarmEntry::state) == SwarmEntry::kFree) {
            put_command(f, at, game::gfx::gbi::pipe_sync());
            continue;
        }
        const float x = left + f.get(e, SwarmEntry::pos[0]), y = top + f.get(e, SwarmEntry::pos[1]);
        const float x0 = std::max(x - half, 0.0f), x1 = std::min(x + half, Data::kScreenWidth);
        const float y0 = std::max(y - half, 0.0f), y1 = std::min(y + half, Data::kScreenHeight);
        if (x0 >= x1 || y0 >= y1) {
            put_command(f, at, game::gfx::gbi::pipe_sync());
            continue;
        }
        const auto fixed = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(v) * 4); };
        put_command(f, at, game::gfx::gbi::fill_rect(fixed(x0), fixed(y0), fixed(x1), fixed(y1)));
    }
}
