// The player's set-up and its reach: an extension (segment) object with an
// end (tip) object on it, both drawn as stretched grid meshes. The reach
// shoots out, stops on solid tiles, hooks or grabs what it touches and
// comes back; hooked, the player hangs from it and swings.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "behaviour/follow_ring.h"
#include "game/records/camera.h"
#include "game/records/handled_objects.h"
#include "game/records/obj_gfx.h"
#include "game/records/stage.h"

using namespace game;
using namespace game::behaviour;

namespace {

float sin_deg(const Frame& f, float a) { return f.call_f<angle_sine>(a); }
float cos_deg(const Frame& f, float a) { return f.call_f<angle_cosine>(a); }

void reach_sound(const Frame& f, uint32_t o, uint32_t effect) {
    f.call<sound_request_effect>(
        effect, U32(f.call<sound_args_pan_x_class>(current_slot_sound(f), f.get(o, GameObject::screen_x))));
}

// A work record for the object, or the object destroyed without one.
uint32_t work_or_destroy(const Frame& f, uint32_t o, uint32_t size) {
    // The result is stored before the test, so on failure the work field holds 0 by the time the
    // object is destroyed. After a return of 0 the caller must leave the object alone, because it
    // is already gone.
    const uint32_t w = U32(f.call<object_work_alloc>(o, size));
    f.set(o, GameObject::work, w);
    if (w == 0) f.call<object_destroy>(o);
    return w;
}

void rest_routine(const Frame& f, uint32_t o) {
    // This sets just the flag and the routine. Hiding and centring come from reach_state_rest when
    // it next runs, which is why reach_rest also sets hidden itself.
    f.set(work_of(f, o), ReachWork::at_rest, 1);
    f.set(o, GameObject::state_routine, function_address<reach_state_rest>);
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

// reach_mesh_free(work): frees the mesh block the work record holds.
GAME_FUNC(0x8003C974, 0x3C, reach_mesh_free) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    // Two cases end here: no work record, and a record whose first word, the mesh, is already 0.
    // Since that word is cleared after the free, a second call does nothing.
    if (p == 0 || f.rd<uint32_t>(p) == 0) return;
    f.call<grid_mesh_free_if_set>(f.rd<uint32_t>(p));
    f.wr<uint32_t>(p, 0);
}

// reach_state_rest(object): at rest: not drawn, at its parent.
GAME_FUNC(0x8003C9B0, 0x18, reach_state_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 1);
    // Zero is relative to the parent, so x and y coincide with the parent's origin. The depth in
    // local_pos[2] keeps its last value.
    f.set(o, GameObject::local_pos[0], 0.0f);
    f.set(o, GameObject::local_pos[1], 0.0f);
}

// reach_object_create(index): an object of the reach's kind; the end needs a
// probe set.
GAME_FUNC(0x8003C8F0, 0x84, reach_object_create) {
    Frame f(rdram, ctx);
    const uint32_t i = f.arg_u32(0);
    const uint32_t o = U32(f.call<object_create>(f.rd<uint32_t>(ReachData::kKinds + 4 * i), 0u, 0u, 0u));
    // Index 0 is the segment and index 1 the end. The probe set is required of the end alone,
    // because the tile test and the contact set-up of the tip read it without a further check.
    if (o == 0 || (i == 1 && probes_of(f, o) == 0)) return f.ret(0);
    f.ret(o);
}

// reach_object_with_work(index): a reach object with its 20-byte work record, or 0.
GAME_FUNC(0x8003C9C8, 0x94, reach_object_with_work) {
    Frame f(rdram, ctx);
    const uint32_t a = U32(f.call<reach_object_create>(f.arg_u32(0)));
    if (a == 0) return f.ret(0);
    const uint32_t w = work_or_destroy(f, a, ReachWork::kSize);
    if (w == 0) return f.ret(0);
    f.set(a, GameObject::hidden, 1);
    f.set(a, GameObject::work_release, function_address<reach_mesh_free>);
    // The release routine installed above reads this word. It has to be 0 until reach_pair_set_up
    // allocates a mesh, since the extension can be destroyed before that when the end cannot be
    // made.
    f.set(w, ReachWork::mesh, 0u);
    f.set(f.get(a, GameObject::gfx), ObjGfx::frame_flags, ReachData::kAttachmentDraw);
    f.set(w, ReachWork::at_rest, 1);
    f.set(a, GameObject::state_routine, function_address<reach_state_rest>);
    f.ret(a);
}

namespace {

void instance_number(const Frame& f, uint32_t o, uint16_t kind) {
    // The number takes the low 10 bits of id_low and the upper 6 bits stay. With id_low 0x2C05 and
    // a free number of 0x012, the result is 0x2C00 | 0x012 = 0x2C12.
    const uint32_t n = U32(f.call<kind_free_instance_number>(static_cast<uint32_t>(kind))) & 0x3FF;
    f.set(o, GameObject::id_low, (f.get(o, GameObject::id_low) & 0xFC00) | n);
}

void mesh_setup(const Frame& f, uint32_t o) {
    f.call<object_draw_type_change>(o, 2u);
    // The mesh word in the work record must be non-zero here; reach_pair_set_up calls this after
    // both allocations have succeeded.
    f.call<grid_mesh_setup>(f.get(work_of(f, o), ReachWork::mesh), 2, 2, 16, 15, 1);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, function_address<grid_mesh_draw_hook>);
}

}  // namespace

// reach_pair_set_up(player): the extension and its end, attached and meshed; 1
// when both exist. A missing mesh block only leaves the pair without meshes.
GAME_FUNC(0x8003CA5C, 0x1B4, reach_pair_set_up) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t x = U32(f.call<reach_object_with_work>(0u));
    if (x == 0) return f.ret(0);
    instance_number(f, x, ReachData::kExtensionInstanceKind);
    const uint32_t e = U32(f.call<reach_object_with_work>(1u));
    if (e == 0) {
        // Without an end the extension is of no use, so it is destroyed too and the caller gets no
        // half pair. Nothing has been attached to the player at this point.
        f.call<object_destroy>(x);
        return f.ret(0);
    }
    instance_number(f, e, ReachData::kEndInstanceKind);
    // The chain is player, extension, end. The tip's local position is therefore measured from the
    // segment, which reach_segment_place relies on. reach_hook_reroot turns the chain round and
    // reach_rest restores it.
    f.call<object_child_attach>(p, x);
    f.call<object_child_attach>(x, e);
    const uint32_t w = work_of(f, p);
    // These two fields of the player's work record are how the later routines find the pair, so
    // the player's record must exist before this call.
    f.set(w, ObjWork::extension_end, e);
    f.set(w, ObjWork::extension_object, x);
    const uint32_t xw = work_of(f, x), ew = work_of(f, e);
    f.set(xw, ReachWork::mesh, U32(f.call<grid_mesh_alloc>()));
    f.set(ew, ReachWork::mesh, U32(f.call<grid_mesh_alloc>()));
    // Both meshes or neither: if one allocation fails, the other block is given back and both
    // words become 0, so that reach_mesh_free has nothing left to free. The return value is still
    // 1.
    if (f.get(xw, ReachWork::mesh) != 0 && f.get(ew, ReachWork::mesh) != 0) {
        mesh_setup(f, x);
        f.call<object_category_lists_register>(x);
        mesh_setup(f, e);
    } else {
        f.call<grid_mesh_free_if_set>(f.get(xw, ReachWork::mesh));
        f.call<grid_mesh_free_if_set>(f.get(ew, ReachWork::mesh));
        f.set(xw, ReachWork::mesh, 0u);
        f.set(ew, ReachWork::mesh, 0u);
    }
    f.ret(1);
}

// player_work_alloc(object): the player's 0x1550-byte work record with its
// creation values; the object is destroyed without one.
GAME_FUNC(0x80043610, 0x90, player_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_or_destroy(f, o, ReachData::kWorkSize);
    if (w == 0) return f.ret(0);
    // The whole record is zeroed first, so the lines below list just the fields that start at
    // something else. They must stay after the fill.
    f.call<memory_fill_halves>(w, ReachData::kWorkSize, 0u);
    f.set(w, ObjWork::loop_bank, 2);
    f.set(w, ObjWork::depth_setting, 1);
    // 255 stands for no surface, the value the surface phase also writes when the object is not
    // standing. The zero fill would not do, because 0 is a class in that phase's table.
    f.set(w, ObjWork::surface_class, 255);
    f.set(w, ObjWork::surface_override, 255);
    f.set(w, ObjWork::created, 1);
    f.set(w, ObjWork::unit_factor, 1.0f);
    f.set(w, ObjWork::form_factor, 1.0f);
    f.ret(w);
}

// player_init(player): the player's initialiser.
GAME_FUNC(0x800436E0, 0x150, player_init) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    constexpr uint32_t G = GameGlobals::kAddress;
    // The two failures differ: player_work_alloc has already destroyed the player, so there is
    // nothing left to do, while a failed reach_pair_set_up leaves the player in place and it is
    // destroyed here. The pair comes second because it writes into the player's work record.
    if (f.call<player_work_alloc>(p) == 0) return;
    if (f.call<reach_pair_set_up>(p) == 0) return static_cast<void>(f.call<object_destroy>(p));
    const uint32_t w = work_of(f, p);
    f.set(p, GameObject::fullness, 255);
    f.set(f.get(p, GameObject::gfx), ObjGfx::frame_flags, ReachData::kPlayerDraw);
    f.set(p, GameObject::hidden, 0);
    f.set(p, GameObject::kind_word, 0);
    f.set(G, GameGlobals::form_variant, 0);
    f.call<player_form_apply>(p, w, 0u, 1u);
    f.call<player_contact_routines_set>(p);
    f.call<above_child_create>(p);
    f.set(p, kFacing, 1);
    f.call<knock_stand>(p);
    f.set(GameGlobals::stick.at(G), StickInput::side, 1);
    f.set(camera_record(f), CameraRecord::second, function_address<camera_shake_handler>);
    f.set(G, slot_counter(f), 1);
    f.call<sound_request_music_state>(0u);
    f.set(G, GameGlobals::reaction_pending, 0);
    f.set(p, GameObject::motion_routine, function_address<motion_standard>);
    f.set(p, GameObject::state_routine, function_address<restored_mode_frame>);
    set_changed(f);
    const int32_t play = f.get(G, GameGlobals::play_index);
    // The collision layer becomes 1 when the stage's code matches and the highest set stage word
    // is 2. The stage words are not queried for other stages.
    if (f.get(GameGlobals::stage_descs.at(G), StageDescSet::codes[U32(play)]) == ReachData::kLayerOneCode &&
        f.call<stage_words_highest_set>() == 2)
        f.set(probes_of(f, p), ObjProbeSet::layer, 1);
    // The player is looked up again through player() instead of using p, and the lookup may give
    // 0.
    const uint32_t found = player(f);
    if (found != 0) f.set(work_of(f, found), ObjWork::init_cleared, 0);
}

// ---------------------------------------------------------------------------
// The reach in use
// ---------------------------------------------------------------------------

// reach_mesh_frame(object): the next frame of its mesh.
GAME_FUNC(0x8003D090, 0x20, reach_mesh_frame) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_update_held>(work_of(f, f.arg_u32(0)));
}

// hidden_flag_from_parent and hidden_flag_set_subtree (the not-drawn flag of a subtree) are
// with the catches.

// reach_show_sized(object, player): drawn again, sized to the player.
GAME_FUNC(0x8003D4E4, 0x68, reach_show_sized) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1);
    f.set(o, GameObject::hidden, 0);
    f.set(work_of(f, o), ReachWork::at_rest, 0);
    // The size is the player's scale times the object's own base scale: a player at 0.5 and a base
    // of 2.0 give 1.0. It is computed afresh, so stretch left from the last shot does not carry
    // over.
    f.set(o, GameObject::local_scale[0], f.get(p, GameObject::local_scale[0]) * f.get(o, GameObject::base_scale[0]));
    f.set(o, GameObject::local_scale[1], f.get(p, GameObject::local_scale[1]) * f.get(o, GameObject::base_scale[1]));
    f.set(o, GameObject::fullness, 255);
    f.call<reach_mesh_frame>(o);
    // The shot starts at the parent's origin. Depth is not touched here; reach_segment_shoot and
    // reach_tip_first_frame set their own after this call.
    f.set(o, GameObject::local_pos[0], 0.0f);
    f.set(o, GameObject::local_pos[1], 0.0f);
}

// reach_pose_value(object): the pose value of a reach object by the player's
// state: 0, 10, 20 or 30.
GAME_FUNC(0x8003CDF0, 0x94, reach_pose_value) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = player(f);
    // Without a player the object's last pose is returned. The callers store the result in
    // sub_state, so the pose simply holds.
    if (p == 0) return f.ret(f.get(o, GameObject::sub_state));
    const uint32_t w = work_of(f, p);
    // The order decides: sub_state_flag wins over everything below, and a zero camera_flag gives 0
    // whatever the speed.
    if (f.get(w, ObjWork::sub_state_flag) != 0) return f.ret(30);
    if (f.get(w, ObjWork::camera_flag) == 0) return f.ret(0);
    // In sub-state 0x22 the vertical speed is ignored. reach_hang_move rewrites that speed from
    // the movement, so without this case a swing would switch between 10 and 20 as it rises and
    // falls.
    if (f.get(p, GameObject::sub_state) == 0x22) return f.ret(10);
    f.ret(f.get(p, GameObject::velocity[1]) < 0.0f ? 20 : 10);
}

// reach_end_offsets(out x, out y, pose value, angle): the offsets of the
// segment's end for the pose and the reach angle.
GAME_FUNC(0x8003CC14, 0x1DC, reach_end_offsets) {
    Frame f(rdram, ctx);
    const uint32_t ox = f.arg_u32(0), oy = f.arg_u32(1), base = f.arg_u32(2) & 0xFF;
    const float a = f.arg_word_f(3);
    // The product is truncated first; only a negative result counts as -1,
    // so a product just below 0 truncates to 0.
    const auto step = [](float v) {
        // In effect this truncates and limits the result to -1 from below: 3.7 gives 3, -0.4 gives
        // 0, and both -1.5 and -3.7 give -1.
        const int32_t t = static_cast<int32_t>(v);
        return t < 0 ? -1 : t;
    };
    // Angles from 0 up use the entries starting at the pose value, negative angles those around 40
    // further on. With pose 10 and a product of 3.7, the index is 10 + 3 = 13 for the first kind
    // and 10 + 43 = 53 for the second.
    const int32_t n = a >= 0.0f ? step((a + 0.5f) * f.get(ReachData::pose_gain_up))
                                : 40 + step((a - 0.5f) * f.get(ReachData::pose_gain_down));
    // The index wraps within 256: pose 0 with a step of -1 reads entry 255. The pose value itself
    // must be one byte, hence the mask on the argument.
    const uint32_t i = (base + static_cast<uint32_t>(n)) & 0xFF;
    const uint32_t p = player(f);
    // The table offsets are for a scale of 1, so they are multiplied by the player's scale. This
    // needs a player to exist.
    f.wr<float>(ox, f.get(p, GameObject::local_scale[0]) * f.get(ReachData::offset_x[i]));
    f.wr<float>(oy, f.get(p, GameObject::local_scale[1]) * f.get(ReachData::offset_y[i]));
}

namespace {

struct Offsets {
    float x, y;
};
Offsets end_offsets(const Frame& f, uint32_t pose, float a) {
    // reach_end_offsets writes through console addresses, so the two floats need room on the
    // console stack. They are copied into the result before the frame is released.
    ZadoveStackFrame frame(f.ctx, 8);
    const uint32_t at = frame.addr();
    f.call<reach_end_offsets>(at, at + 4, pose, a);
    return {f.rd<float>(at), f.rd<float>(at + 4)};
}

}  // namespace

// reach_segment_place(segment, W): the segment along the reach angle from the
// player's hand, the tip at its far end.
GAME_FUNC(0x8003CE84, 0xEC, reach_segment_place) {
    Frame f(rdram, ctx);
    const uint32_t seg = f.arg_u32(0), w = f.arg_u32(1);
    float a = f.get(w, ObjWork::hold_angle);
    // Half the drawn length, with 16 units to a scale of 1. The segment's position is its centre,
    // so it lies l from the hand and the tip another l beyond: at scale 2.0, l is 16 and the tip
    // is 32 out.
    const float l = f.get(seg, GameObject::local_scale[0]) * 16.0f * 0.5f;
    const float s = sin_deg(f, a);
    float c = cos_deg(f, a);
    const uint32_t v = U32(f.call<reach_pose_value>(seg)) & 0xFF;
    f.set(seg, GameObject::sub_state, v);
    Offsets o = end_offsets(f, v, a);
    const bool flipped = f.get(seg, kFacing) != 0;
    // Mirroring changes the sign of the x terms and of the turn angle. s and the offsets were
    // taken from the angle before this, so the height is the same on both sides. With l = 16,
    // angle 0 and offsets (5, 3), the segment goes to (21, 3), or mirrored to (-21, 3).
    if (flipped) {
        a = -a;
        c = -c;
        o.x = -o.x;
    }
    f.set(seg, kTurnAngle, a);
    f.set(seg, GameObject::local_pos[0], l * c + o.x);
    f.set(seg, GameObject::local_pos[1], o.y - s * l);
    f.set(f.get(w, ObjWork::extension_end), GameObject::local_pos[0], flipped ? -l : l);
}

// reach_hang_move(extension, player): the hanging player moved along the
// extension; its speed is the move of this frame.
GAME_FUNC(0x8003CF70, 0x120, reach_hang_move) {
    Frame f(rdram, ctx);
    const uint32_t x = f.arg_u32(0), p = f.arg_u32(1);
    const bool flipped = f.get(x, kFacing) != 0;
    // After reach_hook_reroot the extension is the parent and the player the child, so this works
    // from the extension's own turn angle, with a factor for the facing, and not from hold_angle.
    const float a = f.get(ReachData::swing_factor[flipped ? 1 : 0]) * f.get(x, kTurnAngle);
    const float l = 0.5f * 16.0f * f.get(x, GameObject::local_scale[0]);
    const float s = sin_deg(f, a);
    float c = cos_deg(f, a);
    if (flipped) c = -c;
    const uint32_t v = U32(f.call<reach_pose_value>(x)) & 0xFF;
    f.set(x, GameObject::sub_state, v);
    Offsets o = end_offsets(f, v, a);
    if (flipped) o.x = -o.x;
    const float old_x = f.get(p, GameObject::local_pos[0]), old_y = f.get(p, GameObject::local_pos[1]);
    // This is the position formula of reach_segment_place with both signs reversed: there the
    // segment is placed from the player, here the player from the segment. The two must be changed
    // together, or the player would jump when the reach hooks.
    const float nx = -(l * c + o.x), ny = l * s - o.y;
    f.set(p, GameObject::local_pos[0], nx);
    f.set(p, GameObject::local_pos[1], ny);
    // Speed is the difference between the new and the old local position, so the old one is read
    // before the write: from x -30 to -27 gives 3. The first hooked frame works too, because
    // reach_hook_reroot has already made the position relative to the extension.
    f.set(p, GameObject::velocity[0], nx - old_x);
    f.set(p, GameObject::velocity[1], ny - old_y);
}

// reach_segment_shoot(extension): shoots the extension out.
GAME_FUNC(0x8003D54C, 0xD0, reach_segment_shoot) {
    Frame f(rdram, ctx);
    const uint32_t x = f.arg_u32(0), p = player(f);
    // This must come before the values below, since it resets size and position.
    f.call<reach_show_sized>(x, p);
    const float s = f.get(p, GameObject::local_scale[0]);
    const float v = f.get(ReachData::shoot_speed) * s;
    f.set(x, GameObject::velocity[0], v);
    f.set(x, GameObject::local_pos[2], f.get(ReachData::shot_depth));
    // The target is the opposite of the starting speed. The speed thus runs down through 0 and
    // turns negative, which sends the reach out and brings it back without a separate timer.
    f.set(x, GameObject::target_velocity[0], -v);
    const bool supplied = f.get(GameGlobals::kAddress, GameGlobals::boost_timer) != 0;
    // The step sets how soon the shot turns round; a running boost_timer selects the other table
    // entry.
    f.set(x, GameObject::velocity_step[0], s * f.get(ReachData::shoot_step[supplied ? 1 : 0]));
    f.set(x, GameObject::frame_id, 0);
    f.set(x, GameObject::state_routine, function_address<reach_segment_frame>);
    set_changed(f);
    reach_sound(f, x, 19);
    // Clearing the latch lets the return sound play once for this shot.
    f.set(work_of(f, x), ReachWork::sound_latch, 0u);
}

// reach_segment_frame(extension): grows and shrinks the shot extension and
// brings it back; a hooked one keeps its length.
GAME_FUNC(0x8003D0B0, 0x1A4, reach_segment_frame) {
    Frame f(rdram, ctx);
    const uint32_t x = f.arg_u32(0), p = player(f), w = work_of(f, p);
    const uint8_t c = f.get(w, ObjWork::extension_state);
    f.call<reach_mesh_frame>(x);
    uint32_t flag = 3;
    // In state 3 the reach is held, by a tile or a hook, so length, thickness and speed stay as
    // they are and just the placing below runs.
    if (c != 3) {
        const float g = f.get(x, GameObject::velocity[0]), h = f.get(x, GameObject::target_velocity[0]);
        if (c == 1) {
            // State 1 is the way back. If the speed still points outwards, as after a grab in
            // mid-shot, it is reversed at once: 5 against a target of -8 becomes -5.
            if (g * h < 0.0f) f.set(x, GameObject::velocity[0], -g);
            flag = 1;
        } else {
            // The product turns positive once the speed has the sign of its target: 8 against -8
            // gives -64 on the way out, -1 against -8 gives 8. flag keeps the old state, so the
            // return sound waits for the next frame.
            if (g * h > 0.0f) f.set(w, ObjWork::extension_state, 1);
            flag = c;
        }
        f.call<velocity_component_approach>(GameObject::velocity.at(x), 0u);
        // The length changes by half the speed, read after the approach has stepped it: scale 3
        // with speed 4 becomes 5.
        const float l = 0.5f * f.get(x, GameObject::velocity[0]) + f.get(x, GameObject::local_scale[0]);
        // Below the base length the reach is back. This test must follow the state change above,
        // since its 0 replaces a 1 written in the same call.
        if (f.get(x, GameObject::base_scale[0]) > l) {
            f.set(w, ObjWork::extension_state, 0);
            f.set(x, GameObject::local_scale[0], f.get(x, GameObject::base_scale[0]));
        } else {
            f.set(x, GameObject::local_scale[0], l);
        }
        // The longer the segment, the thinner it is drawn. With player and base scales of 1 and a
        // thickness factor of 0.05, a length scale of 4 gives a height of 0.8.
        f.set(x, GameObject::local_scale[1],
              f.get(p, GameObject::local_scale[1]) * f.get(x, GameObject::base_scale[1]) -
                  f.get(ReachData::thickness) * f.get(x, GameObject::local_scale[0]));
    }
    // The parent tells which way the chain runs. A tile hit also gives state 3 but leaves the
    // player as parent, so the segment is still placed from the hand; after a hook on an object
    // the player is moved instead.
    if (f.get(x, GameObject::parent) == p)
        f.call<reach_segment_place>(x, w);
    else
        f.call<reach_hang_move>(x, p);
    const uint32_t xw = work_of(f, x);
    if (flag == 1 && f.get(xw, ReachWork::sound_latch) == 0) {
        f.set(xw, ReachWork::sound_latch, 1u);
        reach_sound(f, x, 20);
    }
}

// reach_squash_by_speed(object, reference, W): squash and stretch by the
// extension's speed.
GAME_FUNC(0x8003D254, 0xE8, reach_squash_by_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), y = f.arg_u32(1), w = f.arg_u32(2);
    const uint32_t v = f.get(w, ObjWork::extension_object);
    float e = std::fabs(f.get(v, GameObject::velocity[0])) - f.get(ReachData::squash_from);
    // Speeds up to squash_from cause no stretch.
    if (e < 0.0f) e = 0.0f;
    const float r = std::fabs(e / (f.get(y, GameObject::local_scale[0]) * f.get(ReachData::squash_scale)));
    // k goes from 1 to 2.5: r = 1/3 gives 1 + 1.5 * 0.5 = 1.75 and r = 1 gives 2.5. Past r = 2 the
    // sine is negative and the lower limit keeps k at 1, so the division below cannot meet 0.
    const float k = std::max(1.0f, 1.0f + 1.5f * sin_deg(f, 90.0f * r));
    f.set(o, GameObject::local_scale[0],
          k * f.get(y, GameObject::local_scale[0]) * f.get(o, GameObject::base_scale[0]));
    f.set(o, GameObject::local_scale[1],
          f.get(y, GameObject::local_scale[1]) * f.get(o, GameObject::base_scale[1]) / k);
}

// reach_tip_spring_back(tip, player): the tip's size springs back to the player's.
GAME_FUNC(0x8003D33C, 0x108, reach_tip_spring_back) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), p = f.arg_u32(1);
    const float tx = f.get(p, GameObject::local_scale[0]) * f.get(t, GameObject::base_scale[0]);
    const float ty = f.get(p, GameObject::local_scale[1]) * f.get(t, GameObject::base_scale[1]);
    // r is the present stretch against the resting width tx, where 1 means the resting size.
    float r = f.get(t, GameObject::local_scale[0]) / tx;
    const float d = r - 1.0f;
    if (!(f.get(ReachData::size_low) <= d && d <= f.get(ReachData::size_high))) {
        if (std::fabs(d) < f.get(ReachData::size_snap)) r = 1.0f;
        if (d > 0.0f)
            r -= d / 4.0f;
        else
            r += d / 4.0f;
    }
    f.set(t, GameObject::local_scale[0], r * tx);
    // Height is divided by the same factor that multiplies the width, so the area stays tx * ty: r
    // = 1.25 gives 1.25 tx and 0.8 ty.
    f.set(t, GameObject::local_scale[1], ty / r);
}

// reach_tip_tile_block(tip, player, W): a solid tile under the tip blocks the reach.
GAME_FUNC(0x8003C7C4, 0x12C, reach_tip_tile_block) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), w = f.arg_u32(2), set = probes_of(f, t);
    ZadoveStackFrame frame(ctx, 16);
    const uint32_t pos = frame.addr();
    f.call<object_world_position>(pos, t);
    // The lookup has to run first, because tile_of reads the entry it fills.
    f.call<probe_step_bulk_at>(t, set, pos);
    const uint16_t tile = tile_of(f, set, 0);
    const float px = f.call_f<probe_world_x>(set, 0u, t, f.rd<float>(pos));
    const uint32_t header = f.get(set, ObjProbeSet::header);
    const float py = f.rd<float>(pos + 4) + f.rd<float>(f.get(header, ProbeHeader::y_offsets));
    const int32_t x = static_cast<int32_t>(px), y = static_cast<int32_t>(py);
    // The upper five bits of the tile word select its kind group, and groups 0x38 and 0x40 let the
    // reach pass: tile 0x3A12 gives 0x3A & 0xF8 = 0x38. The words 0 and 0xFFFF pass as well.
    const uint32_t kind_class = (tile >> 8) & 0xF8;
    if (tile == 0 || tile == 0xFFFF || kind_class == 0x38 || kind_class == 0x40) return;
    // Either test is enough to block; the reach goes on when both find the point empty.
    if (f.call<shape_bitmap_row_bit>(tile, x, y) == 0 && f.call<tile_shape_point_solid>(tile, x, y) == 0) return;
    // State 3 stops the growth in reach_segment_frame. The chain is not re-rooted here, unlike
    // with a hook object.
    f.set(w, ObjWork::extension_state, 3);
    f.set(w, ObjWork::extension_hooked_frames, 8);
    impact_feedback(f, 50, 10, 9);
}

// reach_tip_frame(tip): the tip's frame: out it tests tiles, blocked or
// carrying it springs back to size.
GAME_FUNC(0x8003D444, 0xA0, reach_tip_frame) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), p = player(f), w = work_of(f, p);
    // The state is read once. If the tile test changes it to 3, the squash still runs in this
    // frame and the spring back starts in the next.
    const uint8_t state = f.get(w, ObjWork::extension_state);
    if (state == 2) {
        f.call<reach_tip_tile_block>(t, p, w);
        // A children count above 0 means the tip carries something on the way back, and it then
        // returns to its resting size instead of stretching with the speed.
        f.call<reach_squash_by_speed>(t, p, w);
    } else if (state == 3 || f.get(t, GameObject::child_count) != 0) {
        f.call<reach_tip_spring_back>(t, p);
    } else {
        f.call<reach_squash_by_speed>(t, p, w);
    }
    // The mesh update comes last so that it follows the size set above.
    f.call<reach_mesh_frame>(t);
}

// reach_tip_first_frame(tip): the tip's first frame after a send-out.
GAME_FUNC(0x8003D61C, 0xC8, reach_tip_first_frame) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    f.call<reach_show_sized>(t, player(f));
    f.set(t, GameObject::state_routine, function_address<reach_tip_frame>);
    f.set(t, GameObject::frame_id, 1);
    f.set(t, GameObject::sub_state, 0);
    f.set(t, GameObject::local_pos[2], f.get(ReachData::tip_depth));
    f.set(t, GameObject::sub_state, U32(f.call<reach_pose_value>(t)) & 0xFF);
    // With form_variant 0 the tip joins the contact lists and can hook, grab or touch. In other
    // forms it skips this step, though reach_tip_frame still tests tiles.
    if (f.get(GameGlobals::kAddress, GameGlobals::form_variant) == 0) {
        const uint32_t header = probe_header_of(f, t);
        f.set(header, ProbeHeader::want_list0, 1);
        f.set(header, ProbeHeader::want_list1, 1);
        f.call<object_join_contact_lists>(t);
        // The tip's own reaction sits in contact_routine_a, while contact_routine, the one
        // reach_tip_contact calls on a touched object, is given an empty routine.
        f.set(header, ProbeHeader::contact_routine_a, function_address<reach_tip_contact>);
        f.set(header, ProbeHeader::contact_routine, function_address<removal_routine_empty>);
    }
    set_changed(f);
}

// reach_segment_kind_entry: reach_segment_kind_entry, reach_tip_kind_entry: the kind entries of the segment and tip.
GAME_FUNC(0x8003C190, 0x10, reach_segment_kind_entry) {
    Frame f(rdram, ctx);
    // The entry hands back the routine's address and changes nothing. It is the same routine that
    // reach_send_out installs for a new shot.
    f.ret(address_of<reach_segment_shoot>());
}
GAME_FUNC(0x8003C1A0, 0x10, reach_tip_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<reach_tip_first_frame>());
}

// reach_send_out(player, W): sends the reach out along the facing.
GAME_FUNC(0x8003D6E4, 0x88, reach_send_out) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), w = f.arg_u32(1);
    f.set(w, ObjWork::extension_state, 2);
    const uint32_t tip = f.get(w, ObjWork::extension_end), seg = f.get(w, ObjWork::extension_object);
    // The pair's facing is the inverse of the player's: 0 becomes 1, and a non-zero value becomes
    // 0. reach_segment_place and reach_hang_move mirror when it is non-zero.
    const int32_t facing = f.get(p, kFacing) == 0 ? 1 : 0;
    for (uint32_t o : {tip, seg}) {
        f.set(o, GameObject::attach_mode, 2);
        f.set(o, kTurnAngle, 0.0f);
        f.set(o, kFacing, facing);
        // Both stay hidden until their first routine runs; each then calls reach_show_sized, which
        // shows the object and clears at_rest.
        f.set(o, GameObject::hidden, 1);
        f.set(work_of(f, o), ReachWork::at_rest, 1);
    }
    f.set(tip, GameObject::state_routine, function_address<reach_tip_first_frame>);
    f.set(seg, GameObject::state_routine, function_address<reach_segment_shoot>);
    // The tip looks up tiles through its own probe set, so it must be on the player's layer or it
    // would stop on the wrong tiles.
    f.set(probes_of(f, tip), ObjProbeSet::layer, f.get(probes_of(f, p), ObjProbeSet::layer));
}

// reach_rest(player, W): the pair back at rest under the player.
GAME_FUNC(0x8003D76C, 0xD4, reach_rest) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t e = f.get(w, ObjWork::extension_end), x = f.get(w, ObjWork::extension_object);
    for (uint32_t o : {x, e}) {
        f.set(o, GameObject::hidden, 1);
        rest_routine(f, o);
    }
    f.set(x, GameObject::motion_routine, 0u);
    const uint32_t eh = probe_header_of(f, e);
    // The wishes are cleared together with leaving the lists. want_list0 is also what
    // reach_end_check reads, so clearing it marks the reach as ended.
    f.set(eh, ProbeHeader::want_list0, 0);
    f.set(eh, ProbeHeader::want_list1, 0);
    f.call<object_leave_contact_lists>(e);
    // Another parent means that the chain was re-rooted by a hook. The player is released first,
    // because the extension cannot become its child while the player still hangs below it. Then
    // the chain is rebuilt from the top: player, extension, tip.
    if (f.get(x, GameObject::parent) != p) {
        // This undoes the 0 that reach_hook_reroot wrote.
        f.set(probe_header_of(f, p), ProbeHeader::want_list3, 1);
        f.call<object_detach>(p);
        f.call<object_unparent>(x);
        f.call<object_child_attach>(p, x);
        f.call<object_unparent>(e);
        f.call<object_child_attach>(x, e);
    }
    set_changed(f);
}

// reach_end_check(player, W): ends the reach when the tip was touched or the
// state asks.
GAME_FUNC(0x8003D840, 0x44, reach_end_check) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), w = f.arg_u32(1);
    // want_list0 is 1 from the tip's first frame until reach_rest, in form_variant 0, so a call in
    // that time ends the reach even without a touch. In the other forms a non-zero return_timer is
    // needed.
    if (f.get(probe_header_of(f, f.get(w, ObjWork::extension_end)), ProbeHeader::want_list0) != 0 ||
        f.get(w, ObjWork::return_timer) != 0)
        f.call<reach_rest>(p, w);
}

// reach_hook_reroot(hook, owner): re-roots the chain so that the player hangs
// from the extension, which hangs from the hook.
GAME_FUNC(0x8003C1B0, 0x1A8, reach_hook_reroot) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0), q = f.arg_u32(1), p = player(f);
    const uint32_t x = f.get(work_of(f, p), ObjWork::extension_object);
    // The old chain is player, extension, tip; the new one is hook object, tip, extension, player.
    // Here s is the tip and q the touched object. Both links are cut before the new ones are made,
    // so no object becomes its own ancestor.
    f.call<object_unparent>(s);
    f.call<object_unparent>(x);
    f.call<object_child_attach>(q, s);
    f.call<object_child_attach>(s, x);
    // The parents have changed, so the angles start from the world rotation.
    f.set(x, kTurnAngle, f.get(x, GameObject::world_rot[2]));
    f.set(s, kTurnAngle, f.get(s, GameObject::world_rot[2]));
    const uint32_t parent = f.get(p, GameObject::parent);
    if (parent != 0) {
        const uint32_t set = probes_of(f, p);
        // If the player was riding its parent, the carrier link is dropped too, or the player
        // would still count as carried by an object it has left.
        if (f.get(set, ObjProbeSet::carrier) == parent) {
            f.set(set, ObjProbeSet::carrier, 0u);
            f.set(work_of(f, p), ObjWork::rides_parent, 0);
        }
        f.call<object_unparent>(p);
        f.call<object_child_attach>(x, p);
    } else {
        f.call<object_child_adopt>(x, p);
    }
    for (uint32_t i = 0; i < 3; i++) {
        // Local positions are rebuilt from the world positions against the new parents, so nothing
        // jumps: a player at x 100 under an extension at 140 gets -40. The world values are not
        // written here, so the order within the loop does not matter.
        f.set(p, GameObject::local_pos[i], f.get(p, GameObject::world_pos[i]) - f.get(x, GameObject::world_pos[i]));
        f.set(s, GameObject::local_pos[i], f.get(s, GameObject::world_pos[i]) - f.get(q, GameObject::world_pos[i]));
        f.set(x, GameObject::local_pos[i], f.get(x, GameObject::world_pos[i]) - f.get(s, GameObject::world_pos[i]));
    }
    const uint32_t ph = probe_header_of(f, p);
    if (f.get(ph, ProbeHeader::in_list[3]) != 0) f.call<object_leave_riders>(p);
    // With the wish at 0 the player stays out of list 3 while it hangs; reach_rest sets it again.
    f.set(ph, ProbeHeader::want_list3, 0);
    f.call<shared_state_request_still>(p);
    f.call<object_category_lists_unregister>(s);
}

// reach_direction_test(A, B, R): 1 when B lies within 100 degrees of R's looking
// direction from A, or closer than 6.0. The fourth argument is not read.
GAME_FUNC(0x8003C3C0, 0x150, reach_direction_test) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0), b = f.arg_u32(1), r = f.arg_u32(2);
    const float dx = f.get(b, GameObject::world_pos[0]) - f.get(a, GameObject::world_pos[0]);
    const float dy = f.get(b, GameObject::world_pos[1]) - f.get(a, GameObject::world_pos[1]);
    // The x difference is negated, so a B straight to the right of A, at (10, 0), gives 180
    // degrees. With R unrotated and B's facing 0, the reference is also 180, the difference is 0
    // and the test passes.
    const float ang = f.call_f<fatan2>(dy, -dx) * 180.0f / f.get(ReachData::half_turn);
    const float d = std::sqrt(dx * dx + dy * dy);
    float ref = f.get(r, GameObject::world_rot[2]);
    if (f.get(b, kFacing) == 0) ref += 180.0f;
    // The difference is brought into the range above -180 up to 180. Without this, 350 degrees
    // would fail the limit although it is just 10 degrees off.
    float e = ang - ref;
    while (e > 180.0f) e -= 360.0f;
    while (e <= -180.0f) e += 360.0f;
    f.ret(std::fabs(e) < 100.0f || d < 6.0f ? 1 : 0);
}

// reach_grab(tip, object): grabbed: it is pulled in on the tip.
GAME_FUNC(0x8003C358, 0x5C, reach_grab) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), o = f.arg_u32(1), p = player(f);
    if (p == 0) return;
    f.call<caught_object_hold>(t, o);
    // State 1 starts the return, and reach_segment_frame reverses the speed if it still points
    // outwards.
    f.set(work_of(f, p), ObjWork::extension_state, 1);
    const uint32_t tw = work_of(f, t);
    f.set(tw, ReachWork::stretch_x, 1.0f);
    f.set(tw, ReachWork::stretch_y, 1.0f);
}

// reach_tip_contact(tip, other, vector, a3): what the tip does with an object
// it touches: hooks, grabs, or hands on the touch.
GAME_FUNC(0x8003C510, 0x1F4, reach_tip_contact) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), o = f.arg_u32(1), v = f.arg_u32(2), a3 = f.arg_u32(3);
    const uint32_t p = player(f), w = work_of(f, p);
    if (kind_of(f, o) == FollowKind::kCarrier || o == f.get(t, GameObject::parent) ||
        f.get(w, ObjWork::shared_state_priority) == 2)
        return;
    // While both local coordinates of the tip lie within the ignore band, touches do not count.
    // reach_show_sized puts the tip at 0, so the band concerns a reach that has little length.
    const float lx = f.get(t, GameObject::local_pos[0]), ly = f.get(t, GameObject::local_pos[1]);
    const float lo = f.get(ReachData::ignore_low), hi = f.get(ReachData::ignore_high);
    if (lx >= lo && lx <= hi && ly >= lo && ly <= hi) return;
    // The direction is tested from the touched object to the player, against the tip's rotation.
    // In a medium this test is skipped and the reach may touch all round.
    if (f.get(probes_of(f, p), ObjProbeSet::in_medium) == 0 && f.call<reach_direction_test>(o, p, t, w) == 0) return;
    const uint16_t kind = kind_of(f, o);
    if (kind == ReachData::kHookKindA || kind == ReachData::kHookKindB) {
        // Re-rooting replaces the normal touch: the return below keeps the object's own contact
        // routine from being called.
        f.call<reach_hook_reroot>(t, o);
        f.set(w, ObjWork::extension_state, 3);
        f.set(w, ObjWork::extension_hooked_frames, 4);
        impact_feedback(f, 50, 10, 9);
        return;
    }
    const uint32_t header = probe_header_of(f, o);
    // Two flag bits sort the object: 0x00 is ignored, 0xC0 is grabbed, 0x40 sends the reach back
    // and passes the touch on, and 0x80 passes it on without changing the state. Flags of 0xD2
    // give 0xC0, a grab.
    const uint32_t cls = f.get(header, ProbeHeader::flags) & 0xC0;
    if (cls == 0x00) return;
    if (cls == 0xC0) return static_cast<void>(f.call<reach_grab>(t, o));
    // State 0 is left alone, so a reach that is already back is not set returning again.
    if (cls == 0x40 && f.get(w, ObjWork::extension_state) != 0) f.set(w, ObjWork::extension_state, 1);
    const uint32_t touched = f.get(header, ProbeHeader::contact_routine);
    if (touched == 0) return;
    ZadoveStackFrame frame(ctx, 16);
    const uint32_t back = frame.addr();
    // The other object's routine is called with the roles swapped, so the vector is turned round
    // as well: (2, -1, 0) becomes (-2, 1, 0). The copy leaves the caller's vector unchanged.
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(back + 4 * i, -f.rd<float>(v + 4 * i));
    f.call_addr(touched, o, t, back, a3);
}
