// The jointed flyer: an enemy of four children, a panel drawn as screen
// image quads and three limbs, that a sequencer moves, scales, turns and
// fades from pose tables every frame. It slides in, holds the player for a
// while, then seeks, drifts and recoils about the player; it takes three
// hits and shrinks away.
#define GAME_SECTION_ROM 0xDCA4C0u
#define GAME_SECTION_RAM 0x806ADD40u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/jointed_flyer.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::JointedFlyerPanelWork;
using game::JointedFlyerPose;
using game::JointedFlyerSequence;
using game::JointedFlyerWork;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::work_of;
using Data = game::JointedFlyerOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// Changes state but hands the current motion_index back as the facing, so the facing survives the
// change. Callers that have no facing yet, such as jointed_flyer_init, call
// jointed_flyer_set_state directly.
void set_state(const game::Frame& f, uint32_t o, uint32_t state) {
    f.call<jointed_flyer_set_state>(o, Data::kMode, state, f.get(o, GameObject::motion_index));
}

// The sequence row is found from sub_state, the same number that picks the state routine, so
// writing sub_state alone already switches the tables that the sequencer and the poses read.
uint32_t sequence_of(const game::Frame& f, uint32_t o) {
    return overlay_base() + Data::kSequences + JointedFlyerSequence::kSize * f.get(o, GameObject::sub_state);
}

// Entries are signed 16-bit values packed two bytes apart, so key 3 is read 6 bytes into the
// array.
int16_t key_entry(const game::Frame& f, uint32_t array, uint32_t key) { return f.rd<int16_t>(array + 2 * key); }

// The sequence does not hold panel poses itself: its panel_poses list maps each key to a row of
// one pose table shared by all sequences, so editing a row changes every key that names it.
uint32_t panel_pose(const game::Frame& f, uint32_t s, uint32_t key) {
    const auto row = static_cast<uint32_t>(key_entry(f, f.get(s, JointedFlyerSequence::panel_poses), key));
    return overlay_base() + Data::kPanelPoses + JointedFlyerPose::kSize * row;
}

// Like panel_pose, but a row here is kLimbRow bytes and holds one pose for each limb side by side;
// the limb number then picks the pose within the row.
uint32_t limb_pose(const game::Frame& f, uint32_t s, uint32_t key, uint32_t limb) {
    const auto row = static_cast<uint32_t>(key_entry(f, f.get(s, JointedFlyerSequence::limb_rows), key));
    return overlay_base() + Data::kLimbPoses + Data::kLimbRow * row + JointedFlyerPose::kSize * limb;
}

// The motion logic the states run; none when the children could not all
// be made, as calling address 0 would end the program.
void run_logic(const game::Frame& f, uint32_t o) {
    const uint32_t logic = f.get(work_of(f, o), JointedFlyerWork::logic);
    if (logic != 0) f.call_addr(logic, o);
}

// Only the routine is swapped. The counters it uses, decision and kind_word, keep their values, so
// a caller that wants a fresh count must clear them itself.
void set_logic(const game::Frame& f, uint32_t o, uint32_t routine) {
    f.set(work_of(f, o), JointedFlyerWork::logic, routine);
}

// This advances the sequencer as well as testing it, so a state must call it just once a frame; a
// second call would play the animation at double speed.
bool sequence_wrapped(const game::Frame& f, uint32_t o) { return f.call<jointed_flyer_sequence_step>(o) == 1; }

// Sets red, green and blue and leaves the fourth component as it was. A panel that could not be
// made is stored as 0 and skipped.
void panel_colour(const game::Frame& f, uint32_t o, uint8_t r, uint8_t g, uint8_t b) {
    const uint32_t panel = f.get(work_of(f, o), JointedFlyerWork::panel);
    if (panel == 0) return;
    const uint32_t gfx = f.get(panel, GameObject::gfx);
    f.set(gfx, ObjGfx::prim_colour[0], r);
    f.set(gfx, ObjGfx::prim_colour[1], g);
    f.set(gfx, ObjGfx::prim_colour[2], b);
}

// Passes the address of the velocity vector, not the object, because the callee finds the target
// and the step at fixed distances from that vector.
void approach(const game::Frame& f, uint32_t o, uint32_t axis) {
    f.call<jointed_flyer_speed_approach>(GameObject::velocity.at(o), axis);
}

// In these states jointed_flyer_contact takes no hit point and ignores the player's touch, so one
// throw cannot count twice while the flyer is still reacting.
bool held_state(uint8_t state) { return state == Data::kHurt || state == Data::kTimedEnd || state == Data::kDefeated; }

// A child of the kind made, attached and set up at its depth; 0 when no
// instance number (and `none_left` set) or no record was had.
uint32_t make_child(const game::Frame& f, uint32_t o, uint16_t kind, bool& none_left) {
    // The instance number is asked for before the object is created, so running out of numbers
    // leaves no half-made child behind.
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    none_left = instance == game::ObjId::kNoInstance;
    if (none_left) return 0;
    const uint32_t child =
        U32(f.call<object_create>(static_cast<uint32_t>(kind) << 16 | Data::kChildIdLow, 0u, 0u, 0u));
    // Here none_left stays false: the caller stores 0 for this child and goes on to make the
    // others, whereas a lack of numbers ends the whole making.
    if (child == 0) return 0;
    // The class bits of the low id are kept and only the instance bits are replaced with the
    // number found above.
    f.set(child, GameObject::id_low,
          static_cast<uint16_t>((f.get(child, GameObject::id_low) & game::ObjId::kClassMask) |
                                (instance & game::ObjId::kInstanceMask)));
    f.call<object_child_attach>(o, child);
    f.set(child, GameObject::attach_mode, Data::kChildAttach);
    return child;
}

}  // namespace

// Entry: the one init for every code.
GAME_FUNC(0x806ADD40, 0x28, jointed_flyer_entry) {
    Frame f(rdram, ctx);
    // Returns the address of the init routine rather than running it.
    f.ret(game::address_of<jointed_flyer_init>());
}

// Looping sound stop (flyer, row): only while it still plays; the column
// is kept.
GAME_FUNC(0x806ADD68, 0x58, jointed_flyer_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    const int16_t column = f.get(o, GameObject::sound_column);
    // No column means no looping sound was ever started, so there is nothing to ask the sound
    // table about.
    if (column == Data::kNoColumn) return;
    if (f.call<sound_request_table_busy>(row, static_cast<int32_t>(column)) == 1)
        f.call<sound_request_table_stop>(row, static_cast<int32_t>(column));
}

// Looping sound (flyer, row): started in a free column, then kept up to
// date with the flyer's place and hurt.
GAME_FUNC(0x806ADDC0, 0x78, jointed_flyer_sound_loop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    // The first argument rises as hit points fall: with 2 left it is kSoundPitchTop - 2, with none
    // left kSoundPitchTop itself. It is worked out each call, so a running loop follows the hits.
    const uint32_t args =
        U32(f.call<sound_args_pan_param>(Data::kSoundPitchTop - f.get(o, GameObject::hit_points),
                                         f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    // The first call stores the column it was given; later calls take the update path with that
    // column, even after jointed_flyer_sound_stop, which does not clear it.
    if (column == Data::kNoColumn) {
        f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<sound_request_table_start_free>(row, args)));
        return;
    }
    f.call<sound_request_table_update>(row, static_cast<int32_t>(column), args);
}

// Sound (flyer, id), pitched by the hits taken.
GAME_FUNC(0x806ADE38, 0x44, jointed_flyer_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), id = f.arg_u32(1);
    const uint32_t args =
        U32(f.call<sound_args_pan_param>(Data::kSoundPitchTop - f.get(o, GameObject::hit_points),
                                         f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, args);
}

// Panel draw (draw context, panel): the blend state and the image's quads.
GAME_FUNC(0x806ADE7C, 0x64, jointed_flyer_panel_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), panel = f.arg_u32(1);
    // The write position is copied to a stack slot so that both calls can take it by address and
    // move it on.
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t cursor = locals.addr(0);
    f.wr<uint32_t>(cursor, f.get(context, game::GfxBuffer::cursor));
    // The blend state has to come before the quads in the command stream, since it governs how
    // they are drawn.
    f.call<blend_state_block_write>(panel, 0u, cursor);
    f.call<masked_screen_quads_draw>(panel, f.get(work_of(f, panel), JointedFlyerPanelWork::block), cursor);
    // The moved position goes back into the context; without this the next drawer would write over
    // the panel's commands.
    f.set(context, game::GfxBuffer::cursor, f.rd<uint32_t>(cursor));
}

// Poses: the panel at its key's pose, the limbs blended from the key's row
// toward the next one's as the key's frames pass.
GAME_FUNC(0x806ADEE0, 0x390, jointed_flyer_pose_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), s = sequence_of(f, o);
    // The flyer's own scale multiplies every child position and size below, which is how shrinking
    // the flyer in the vanish state shrinks the whole figure.
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const uint32_t key = f.get(w, JointedFlyerWork::key);
    const uint32_t panel = f.get(w, JointedFlyerWork::panel);
    if (panel != 0) {
        // The panel is not blended: it takes its key's pose whole and jumps at each key, unlike
        // the limbs.
        const uint32_t p = panel_pose(f, s, key);
        f.set(panel, GameObject::local_pos[0], static_cast<float>(f.get(p, JointedFlyerPose::x)) * sx);
        f.set(panel, GameObject::local_pos[1], static_cast<float>(f.get(p, JointedFlyerPose::y)) * sy);
        f.set(panel, GameObject::local_scale[0], f.get(p, JointedFlyerPose::scale_x) * sx);
        f.set(panel, GameObject::local_scale[1], f.get(p, JointedFlyerPose::scale_y) * sy);
        f.set(panel, GameObject::local_rot[2], static_cast<float>(f.get(p, JointedFlyerPose::angle)));
        f.set(panel, GameObject::frame_id, static_cast<uint16_t>(f.get(p, JointedFlyerPose::frame)));
    }
    const uint8_t duration = f.rd<uint8_t>(f.get(s, JointedFlyerSequence::durations) + key);
    // t is the weight of the current key and u that of the next. At frame 3 of a 12-frame key t is
    // 0.75 and u 0.25, so an x going from 10 to 20 gives 12.5. Durations must be at least 1, as
    // the frame is divided by them.
    const float t = 1.0f - static_cast<float>(f.get(w, JointedFlyerWork::frame)) / static_cast<float>(duration);
    const float u = 1.0f - t;
    for (uint32_t i = 0; i < Data::kLimbs; i++) {
        const uint32_t limb = f.get(w, JointedFlyerWork::limbs[i]);
        if (limb == 0) continue;
        // The next row is read at key + 1 even on the last key, so a sequence's limb_rows needs
        // one entry more than it has keys; that extra entry is what the last key blends toward.
        const uint32_t c = limb_pose(f, s, key, i), n = limb_pose(f, s, key + 1, i);
        const auto blend = [&](game::Field<int16_t> field) {
            return static_cast<float>(f.get(n, field)) * u + static_cast<float>(f.get(c, field)) * t;
        };
        f.set(limb, GameObject::local_pos[0], blend(JointedFlyerPose::x) * sx);
        // The lift is added before scaling, so it shrinks with the flyer and the limbs stay in
        // proportion to the panel.
        f.set(limb, GameObject::local_pos[1], (blend(JointedFlyerPose::y) + Data::kLimbLift) * sy);
        f.set(limb, GameObject::local_scale[0],
              (f.get(n, JointedFlyerPose::scale_x) * u + f.get(c, JointedFlyerPose::scale_x) * t) * sx);
        f.set(limb, GameObject::local_scale[1],
              (f.get(n, JointedFlyerPose::scale_y) * u + f.get(c, JointedFlyerPose::scale_y) * t) * sy);
        // Angles are blended as plain numbers with no wrap at a full turn, so neighbouring keys in
        // the table must be written so that the straight path between them is the turn wanted.
        f.set(limb, GameObject::local_rot[2],
              static_cast<float>(f.get(c, JointedFlyerPose::angle)) * t +
                  static_cast<float>(f.get(n, JointedFlyerPose::angle)) * u);
        // The image and the flag cannot be blended, so they come from the current key and change
        // only when the key does.
        f.set(limb, GameObject::frame_id, static_cast<uint16_t>(f.get(c, JointedFlyerPose::frame)));
        f.set(limb, GameObject::pose, f.get(c, JointedFlyerPose::flag) != 0 ? 1 : 0);
    }
}

// Key step: r2 = 0 within the key, 1 at the next, 2 when the sequence
// starts again.
GAME_FUNC(0x806AE270, 0xBC, jointed_flyer_key_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), s = sequence_of(f, o);
    // The count is raised before it is compared, so a key lasting 3 frames is posed at frames 0, 1
    // and 2 and the third step moves on. The stored frame therefore stays below the duration,
    // which keeps the blend weights between 0 and 1.
    const uint32_t frame = f.get(w, JointedFlyerWork::frame) + 1, key = f.get(w, JointedFlyerWork::key);
    f.set(w, JointedFlyerWork::frame, frame);
    if (frame < f.rd<uint8_t>(f.get(s, JointedFlyerSequence::durations) + key)) return f.ret(0);
    f.set(w, JointedFlyerWork::frame, 0u);
    // The key only moves on while another one exists, so the stored key stays below the sequence's
    // key count.
    if (key + 1 < f.get(s, JointedFlyerSequence::keys)) {
        f.set(w, JointedFlyerWork::key, key + 1);
        return f.ret(1);
    }
    // The sequence loops by itself; states that want it played once change state when they see the
    // 2 returned here, through jointed_flyer_sequence_step.
    f.set(w, JointedFlyerWork::key, 0u);
    f.ret(2);
}

// Fade: the limbs fade out while the panel's pose asks it, and back in
// otherwise, 5 a frame.
GAME_FUNC(0x806AE32C, 0x12C, jointed_flyer_fade_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The flag read is the panel pose's; the limb poses' flag has a separate use in
    // jointed_flyer_pose_children. The key is the one from before this frame's step, as the fade
    // runs first in the sequencer.
    const uint32_t p = panel_pose(f, sequence_of(f, o), f.get(w, JointedFlyerWork::key));
    const auto level = static_cast<int32_t>(f.get(w, JointedFlyerWork::fade));
    // Both directions are clamped to 0 to 255 so the level cannot wrap when cut to a byte. At 5 a
    // call, a full fade takes 51 calls.
    const int32_t next = f.get(p, JointedFlyerPose::flag) != 0 ? std::max(level - Data::kFadeStep, 0)
                                                               : std::min(level + Data::kFadeStep, 255);
    // One level is shared by the three limbs and kept across sequences, so a state change in the
    // middle of a fade carries on from where it was.
    f.set(w, JointedFlyerWork::fade, static_cast<uint32_t>(next));
    for (uint32_t i = 0; i < Data::kLimbs; i++) {
        const uint32_t limb = f.get(w, JointedFlyerWork::limbs[i]);
        if (limb != 0) f.set(f.get(limb, GameObject::gfx), ObjGfx::prim_colour[3], static_cast<uint8_t>(next));
    }
}

// Sequencer: fade, key step and poses; r2 = 1 when the sequence has just
// started again.
GAME_FUNC(0x806AE458, 0x74, jointed_flyer_sequence_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<jointed_flyer_fade_step>(o);
    const bool wrapped = f.call<jointed_flyer_key_step>(o) == 2;
    // Posing comes after the key step so that the children show the key just reached; after a wrap
    // that is key 0 at frame 0.
    f.call<jointed_flyer_pose_children>(o);
    f.ret(wrapped ? 1 : 0);
}

// Speed approach (speed vector, axis): a step toward the target, which the
// last step may pass.
GAME_FUNC(0x806AE4CC, 0x70, jointed_flyer_speed_approach) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0), axis = f.arg_u32(1);
    const uint32_t speed_at = v + 4 * axis;
    const float speed = f.rd<float>(speed_at);
    // Target and step are found by their distance from velocity in the object record, so v must
    // point at an object's velocity and not at a loose vector.
    const float target = f.rd<float>(v + (GameObject::target_velocity.offset - GameObject::velocity.offset) + 4 * axis);
    const float step = f.rd<float>(v + (GameObject::velocity_step.offset - GameObject::velocity.offset) + 4 * axis);
    // The step must carry the sign of the target. With target 4, step 0.5 and speed 0, eight calls
    // reach 4 and the ninth changes nothing. A speed already beyond the target is left alone here,
    // so slowing down is left to the damping in the motion logic.
    if ((target < 0.0f && target < speed) || (target >= 0.0f && target > speed)) f.wr<float>(speed_at, speed + step);
}

// Seek: every 60 frames a new aim about the player, or a stop; damped.
GAME_FUNC(0x806AE53C, 0x284, jointed_flyer_logic_seek) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), p = game::player(f);
    // Without a player nothing runs, not even the count or the damping, so the velocity stays as
    // it was.
    if (p == 0) return;
    const uint32_t decisions = f.get(w, JointedFlyerWork::decision) + 1;
    f.set(w, JointedFlyerWork::decision, decisions);
    // The test is for more than the limit, so with a limit of 60 the choice falls on the 61st call
    // after a reset.
    if (decisions > static_cast<uint32_t>(Data::kDecisionFrames)) {
        // One random bit chooses: half the time the target and step are cleared. The velocity
        // itself is not, so the flyer glides to rest by damping instead of halting.
        if ((U32(f.call<random_next>()) & 1) != 0) {
            for (uint32_t i = 0; i < 2; i++) {
                f.set(o, GameObject::target_velocity[i], 0.0f);
                f.set(o, GameObject::velocity_step[i], 0.0f);
            }
        } else {
            // The factor starts at 1 and grows with each hit, and since the steps are taken from
            // the targets it raises both top speed and acceleration.
            const float factor = f.get(w, JointedFlyerWork::speed_factor);
            const float fx = f.get(o, GameObject::world_pos[0]), px = f.get(p, GameObject::world_pos[0]);
            float r = static_cast<float>(U32(f.call<random_next>()) & 31);
            // r runs from 0 to 31. Close to the player an offset is subtracted, which shifts the
            // range of aims; farther off the aim is a plain multiple of r.
            float tx = std::fabs(fx - px) < Data::kNearX
                           ? (r * overlay_f32(f, Data::kSeekNearX) - overlay_f32(f, Data::kSeekNearXOffset)) * factor
                           : r * overlay_f32(f, Data::kSeekFarX) * factor;
            // The aim is worked out as if the player stood at the larger x, then turned round if
            // not: a flyer at 200 with the player at 150 gets it negated.
            if (fx > px) tx = -tx;
            f.set(o, GameObject::target_velocity[0], tx);
            // Taking the step from the signed target makes it turn round together with it, which
            // jointed_flyer_speed_approach relies on.
            f.set(o, GameObject::velocity_step[0], overlay_f32(f, Data::kSeekStepX) * tx);
            const float fy = f.get(o, GameObject::world_pos[1]), py = f.get(p, GameObject::world_pos[1]);
            r = static_cast<float>(U32(f.call<random_next>()) & 31);
            float ty = std::fabs(fy - py) < Data::kNearY
                           ? (r * overlay_f32(f, Data::kSeekNearY) - overlay_f32(f, Data::kSeekNearYOffset)) * factor
                           : r * overlay_f32(f, Data::kSeekFarY) * factor;
            // The height sought is kAboveY less than the player's y, while the near test above
            // measures from the player's y itself.
            if (fy > py - Data::kAboveY) ty = -ty;
            f.set(o, GameObject::target_velocity[1], ty);
            f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kSeekStepY) * ty);
        }
        f.set(w, JointedFlyerWork::decision, 0u);
    }
    approach(f, o, 0);
    approach(f, o, 1);
    const float damping = overlay_f32(f, Data::kSeekDamping);
    // Damping follows the approach in every frame, whether or not a new aim was chosen, so it is
    // what ends motion once the target has been cleared.
    for (uint32_t i = 0; i < 2; i++) f.set(o, GameObject::velocity[i], f.get(o, GameObject::velocity[i]) * damping);
}

// Drift: slowing for 60 frames, then seeking, which decides at once.
GAME_FUNC(0x806AE7C0, 0x5C, jointed_flyer_logic_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float damping = overlay_f32(f, Data::kDriftDamping);
    for (uint32_t i = 0; i < 2; i++) f.set(o, GameObject::velocity[i], f.get(o, GameObject::velocity[i]) * damping);
    // Drift shares the decision counter with seek and does not restart it. With a limit of 60, a
    // hit that cuts seek off at 40 leaves only 21 calls of drift after the recoil.
    const uint32_t decisions = f.get(w, JointedFlyerWork::decision) + 1;
    f.set(w, JointedFlyerWork::decision, decisions);
    if (decisions <= static_cast<uint32_t>(Data::kDecisionFrames)) return;
    // The counter is left above the limit on purpose of the switch: seek finds it so on its first
    // call and picks an aim without waiting.
    set_logic(f, o, game::address_of<jointed_flyer_logic_seek>());
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
}

// Recoil: 120 frames thrown back from the hit, kept on screen, then
// drifting.
GAME_FUNC(0x806AE81C, 0x208, jointed_flyer_logic_recoil) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // kind_word is the recoil's clock and must be 0 when the recoil is installed; both
    // jointed_flyer_contact and jointed_flyer_entry_end clear it. The hurt state reads the same
    // clock for its flash.
    const int32_t count = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, count);
    if (count > Data::kRecoilFrames) {
        f.set(o, GameObject::kind_word, 0);
        set_logic(f, o, game::address_of<jointed_flyer_logic_drift>());
        return;
    }
    const uint32_t p = game::player(f);
    // Only the vertical part needs the player; without one the vertical speed keeps its value and
    // the sideways recoil goes on.
    if (p != 0) {
        float target, step;
        // Late in the recoil the vertical target no longer depends on the player. Before that, a
        // flyer whose y is more than kRecoilReach below the player's is driven toward larger y,
        // and otherwise toward smaller y.
        if (count > Data::kRecoilLate) {
            target = -1.5f;
            step = overlay_f32(f, Data::kRecoilLateStep);
        } else if (f.get(o, GameObject::world_pos[1]) - f.get(p, GameObject::world_pos[1]) < -Data::kRecoilReach) {
            target = 1.0f;
            step = overlay_f32(f, Data::kRecoilDownStep);
        } else {
            target = -1.0f;
            step = overlay_f32(f, Data::kRecoilUpStep);
        }
        f.set(o, GameObject::target_velocity[1], target);
        f.set(o, GameObject::velocity_step[1], step);
        approach(f, o, 1);
    }
    const int32_t x = f.get(o, GameObject::screen_x);
    const bool late = count > Data::kRecoilLate;
    // The limits widen late in the recoil, from 40 to 280 out to -40 to 360, so the flyer may then
    // leave the narrower band without being turned.
    const int32_t low = late ? -40 : 40, high = late ? 360 : 280;
    const float step_x = f.get(o, GameObject::velocity_step[0]);
    // Turned only while heading outward. At x 290 with step 0.5 and target 4 both are negated;
    // next frame the step is negative, so a flyer still past 280 is not flipped back. From speed 4
    // it then takes 16 calls to reach -4.
    if ((x < low && step_x < 0.0f) || (x > high && step_x > 0.0f)) {
        f.set(o, GameObject::velocity_step[0], -step_x);
        f.set(o, GameObject::target_velocity[0], -f.get(o, GameObject::target_velocity[0]));
    }
    approach(f, o, 0);
}

// End of the entry: the entry's sound stopped at the fourth frame; after
// 68 the player is let go and the flyer starts recoiling.
GAME_FUNC(0x806AEA24, 0xC8, jointed_flyer_entry_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // This routine is installed straight into state_routine, so sub_state is still the entry's. It
    // does not step the sequencer, so the children hold their last poses while it counts.
    const int32_t count = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, count);
    if (count == Data::kEntryEndSound) {
        const auto column = static_cast<int32_t>(f.get(o, GameObject::sound_column));
        if (f.call<sound_request_table_busy>(Data::kEntryRow, column) == 1) {
            f.call<sound_request_table_stop>(Data::kEntryRow, column);
            // Cleared so that the roaming loop later asks for a free column in its own row instead
            // of updating the one the entry's sound used.
            f.set(o, GameObject::sound_column, Data::kNoColumn);
        }
        f.call<sound_request_event>(Data::kEntryEndEvent);
    }
    if (count <= Data::kEntryEndFrames) return;
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{1});
    // The same field becomes the recoil's clock next, so it has to restart from 0 here.
    f.set(o, GameObject::kind_word, 0);
    set_logic(f, o, game::address_of<jointed_flyer_logic_recoil>());
    // Only a player that is there can be let go.
    const uint32_t p = game::player(f);
    if (p != 0) f.call<shared_state_request_scripted_end>(p);
    f.set(o, GameObject::run_level, uint8_t{1});
    // The logic is installed before the state change; the new state's routine is what runs it from
    // then on.
    set_state(f, o, Data::kThird);
}

// Entry: slides in while the sequence plays eight times, then starts its
// sound and the stage's entry code and waits.
GAME_FUNC(0x806AEAEC, 0xF0, jointed_flyer_state_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{0});
    // During the entry kind_word counts finished plays of the sequence, not frames.
    const int32_t loops = f.get(o, GameObject::kind_word);
    if (f.get(o, GameObject::local_pos[0]) > Data::kEntryStop && loops <= Data::kSlideLoops)
        f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) - overlay_f32(f, Data::kEntrySlide));
    // Read before this frame's step and limited to the first play, so the event sounds once. It
    // needs key 0 to last at least 6 frames, as frame 5 is otherwise not reached.
    if (loops == 0 && f.get(w, JointedFlyerWork::frame) == 5 && f.get(w, JointedFlyerWork::key) == 0)
        f.call<sound_request_event>(Data::kSlideEvent);
    if (!sequence_wrapped(f, o)) return;
    // With a limit of n, the first n ends of the sequence are counted and the next one goes on to
    // the sound and the stage code.
    if (f.get(o, GameObject::kind_word) != Data::kEntryLoops) {
        f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
        return;
    }
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.set(o, GameObject::sound_column,
          static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kEntryRow, args)));
    f.call<stage_trigger_hook_call>(Data::kEntryStageCode);
    // Cleared because jointed_flyer_entry_end uses the field as a frame count and tests it for
    // exact early values.
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::state_routine, game::address_of<jointed_flyer_entry_end>());
}

// Player held: r2 = 1 while something holds the player.
GAME_FUNC(0x806AEBDC, 0x5C, jointed_flyer_player_held) {
    Frame f(rdram, ctx);
    const uint32_t p = game::player(f);
    // Both the mode and the sub-state must match: the mode alone is not enough, and no player
    // counts as not held.
    if (p == 0 || f.get(p, GameObject::mode) != Data::kHeldMode) return f.ret(0);
    const uint8_t sub = f.get(p, GameObject::sub_state);
    bool held = false;
    for (const uint8_t h : Data::kHeldSubStates) held = held || sub == h;
    f.ret(held ? 1 : 0);
}

// Hurt: the panel flashes while the recoil is young; back to state 3 once
// the sequence ends.
GAME_FUNC(0x806AEC38, 0xF8, jointed_flyer_state_hurt) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto clock = static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::frame_counter));
    run_logic(f, o);
    if (sequence_wrapped(f, o)) {
        set_state(f, o, Data::kThird);
        // The colour is reset on the way out, as no later state would undo a flash tint left on
        // the panel.
        panel_colour(f, o, 255, 255, 255);
        return;
    }
    if (f.get(o, GameObject::kind_word) > Data::kFlashFrames) return panel_colour(f, o, 255, 255, 255);
    // Bit 2 of the frame counter flips every 4 frames: for counts 0 to 3 the tint is 255, 255,
    // 128, for 4 to 7 it is 255, 128, 128, and so on in a cycle of 8.
    panel_colour(f, o, 255, (clock & 4) != 0 ? 128 : 255, 128);
}

// Timed: the defeat hook and its event at frame 30, state 6 at 210;
// waiting while the player is held.
GAME_FUNC(0x806AED30, 0xD0, jointed_flyer_state_timed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Returning before the count is raised freezes both the animation and the timing, so the
    // events below are delayed by the hold and not skipped.
    if (f.call<jointed_flyer_player_held>() == 1) return;
    f.call<jointed_flyer_sequence_step>(o);
    // An exact match fires once, since each call that gets this far raises the count by one. It
    // relies on kind_word having been cleared when the defeat began.
    if (f.get(o, GameObject::kind_word) == Data::kTimedHook) {
        const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::pan_event_hook);
        if (hook != 0) f.call_addr(hook, o, 1u);
        f.call<sound_request_event>(Data::kTimedEvent);
        f.set(GameGlobals::kAddress, GameGlobals::freeze_level, uint8_t{1});
    }
    if (f.get(o, GameObject::kind_word) >= Data::kTimedFrames) {
        set_state(f, o, Data::kTimedEnd);
        panel_colour(f, o, 255, 255, 255);
        return;
    }
    f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
}

// Vanishing: shrinking until it goes with its children.
GAME_FUNC(0x806AEE00, 0x78, jointed_flyer_state_vanish) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<jointed_flyer_player_held>() == 1) return;
    // The children are posed before the scale is cut, so they show each new scale one frame later.
    f.call<jointed_flyer_sequence_step>(o);
    const float shrink = overlay_f32(f, Data::kShrink);
    for (uint32_t i = 0; i < 2; i++)
        f.set(o, GameObject::local_scale[i], f.get(o, GameObject::local_scale[i]) - shrink);
    // Only the x scale is tested, though both axes shrink by the same amount. The flyer must not
    // be touched after the release, so it is the last act of the routine.
    if (overlay_f32(f, Data::kVanishScale) > f.get(o, GameObject::local_scale[0]))
        f.call<object_tree_restore_and_release>(o);
}

// Roaming with its looping sound.
GAME_FUNC(0x806AEE78, 0x40, jointed_flyer_state_roam) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The motion logic runs here while the sequence loops without end; this state has no exit of
    // its own and is left through jointed_flyer_contact.
    run_logic(f, o);
    f.call<jointed_flyer_sequence_step>(o);
    f.call<jointed_flyer_sound_loop>(o, Data::kRoamRow);
}

// One sequence, then state 2.
GAME_FUNC(0x806AEEB8, 0x4C, jointed_flyer_state_to_second) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    run_logic(f, o);
    if (sequence_wrapped(f, o)) set_state(f, o, Data::kAfterFirst);
}

// One sequence, then state 3; drifting while the player is held.
GAME_FUNC(0x806AEF04, 0x84, jointed_flyer_state_to_third) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    run_logic(f, o);
    if (f.call<jointed_flyer_player_held>() == 1) {
        // Set after run_logic, so it also overrides drift's own change to seek. While the hold
        // lasts the flyer slows, then stays stopped; once it ends, drift's next change to seek
        // stands.
        set_logic(f, o, game::address_of<jointed_flyer_logic_drift>());
        f.call<jointed_flyer_sequence_step>(o);
        return;
    }
    if (sequence_wrapped(f, o)) set_state(f, o, Data::kThird);
}

// One sequence, then state 4.
GAME_FUNC(0x806AEF88, 0x4C, jointed_flyer_state_to_fourth) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    run_logic(f, o);
    if (sequence_wrapped(f, o)) set_state(f, o, Data::kAfterSecond);
}

// The children's state: the flyer poses them.
GAME_FUNC(0x806AEFD4, 0x8, jointed_flyer_state_child) {}

// Contact (flyer, other, side): a thrown object hurts it, and a holder in
// that mode bounces off; the player touching it is hurt.
GAME_FUNC(0x806AEFDC, 0x29C, jointed_flyer_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), side = f.arg_u32(2);
    const uint8_t state = f.get(o, GameObject::sub_state);
    if (f.get(other, GameObject::mode) == Data::kThrownMode) {
        // A flyer already reacting loses nothing, but the code after this block still runs, so the
        // thrown attacker bounces off either way.
        if (!held_state(state)) {
            f.call<jointed_flyer_sound_stop>(o, Data::kRoamRow);
            const uint32_t w = work_of(f, o);
            // Tested before the hit point is taken: from 2, the first hit leaves 1, the second
            // leaves 0, and the third finds 0 and defeats it.
            if (f.get(o, GameObject::hit_points) <= 0) {
                set_state(f, o, Data::kDefeated);
                set_logic(f, o, game::address_of<jointed_flyer_logic_drift>());
                f.set(o, GameObject::motion_routine, 0u);
                // The timed state counts in this field, so it has to start at 0.
                f.set(o, GameObject::kind_word, 0);
                f.call<jointed_flyer_sound>(o, Data::kDefeatSound);
                const uint32_t held = U32(f.call<screen_slot_find>(uint32_t{Data::kEntryRemoved}));
                // The tree is released only after its slot has been given up, so the slot table is
                // not left pointing at a freed object.
                if (held != 0 && f.call<screen_slot_unregister>(uint32_t{Data::kEntryRemoved}) != 0)
                    f.call<object_tree_release>(held);
            } else {
                // Played before the hit point is taken, so the first hit sounds at kSoundPitchTop
                // - 2 and the second at one more.
                f.call<jointed_flyer_sound>(o, Data::kHitSound);
                set_state(f, o, Data::kHurt);
                set_logic(f, o, game::address_of<jointed_flyer_logic_recoil>());
                f.set(o, GameObject::kind_word, 0);
                // The push is away from the thrown object: one at the smaller x sends the flyer
                // toward larger x. At 0.5 a frame, 4 is reached from rest in 8 frames.
                const bool from_left = f.get(other, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]);
                f.set(o, GameObject::target_velocity[0], from_left ? 4.0f : -4.0f);
                f.set(o, GameObject::velocity_step[0], from_left ? 0.5f : -0.5f);
                f.set(o, GameObject::hit_points, f.get(o, GameObject::hit_points) - 1);
                // Each hit that does not defeat the flyer makes the seeking that follows faster.
                f.set(w, JointedFlyerWork::speed_factor,
                      f.get(w, JointedFlyerWork::speed_factor) + overlay_f32(f, Data::kHitSpeedUp));
            }
        }
        if (f.get(other, GameObject::kind_code) != Data::kAttackerKind) return;
        f.set(other, GameObject::sub_state, uint8_t{1});
        // An attacker without a message routine is bounced all the same.
        const uint32_t message = f.get(other, GameObject::message_routine);
        if (message != 0) f.call_addr(message, other, 1u);
        // The attacker is sent the opposite way from the flyer, and the vertical speed is the same
        // on either side.
        f.set(other, GameObject::velocity[0],
              f.get(other, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]) ? -1.0f : 1.0f);
        f.set(other, GameObject::velocity[1], -1.0f);
        f.set(game::Rumble::strength[0], Data::kShakeStrength);
        f.set(game::Rumble::hold[0], Data::kShakeHold);
        f.set(game::Rumble::decay[0], Data::kShakeDecay);
        return;
    }
    // Any other object is ignored, and so is the player while the flyer is reacting to a hit or
    // going away.
    if (f.get(other, GameObject::kind_code) != game::KindCode::kPlayer || held_state(state)) return;
    f.call<jointed_flyer_sound>(o, Data::kTouchSound);
    f.call<jointed_flyer_sound_stop>(o, Data::kRoamRow);
    f.call<shared_state_request_contact>(other, o, side, 0u);
    set_state(f, o, Data::kTouched);
}

// The handler sits in the header behind the probe set, so the object must already have both when
// this is called.
GAME_FUNC(0x806AF278, 0x18, jointed_flyer_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          game::address_of<jointed_flyer_contact>());
}

// Panel work release: its screen-image block freed.
GAME_FUNC(0x806AF290, 0x2C, jointed_flyer_panel_release) {
    Frame f(rdram, ctx);
    // The argument is the panel's work block, not the panel object. The image block is 0 if it
    // could not be made.
    const uint32_t block = f.get(f.arg_u32(0), JointedFlyerPanelWork::block);
    if (block != 0) f.call<quad_grid_block_free>(block);
}

// Not drawn.
GAME_FUNC(0x806AF2BC, 0xC, jointed_flyer_hide) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::hidden, uint8_t{1});
}

// Limb init: drawn, still, without work; the flyer poses it.
GAME_FUNC(0x806AF2C8, 0x4C, jointed_flyer_limb_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    // With no work, a limb depends on jointed_flyer_set_state returning early for the child state,
    // before it would write the key and frame into work.
    f.set(o, GameObject::work, 0u);
    f.call<jointed_flyer_set_state>(o, Data::kMode, uint32_t{Data::kChild}, 1u);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// Panel init: its screen image built from the overlay's image data, drawn
// by its own routine.
GAME_FUNC(0x806AF314, 0xC4, jointed_flyer_panel_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), gfx = f.get(o, GameObject::gfx);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    const uint32_t w = U32(f.call<object_work_alloc>(o, JointedFlyerPanelWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::work_release, game::address_of<jointed_flyer_panel_release>());
    // The image is given the address of the panel's colour in its graphics record, the same bytes
    // that panel_colour writes for the flash.
    const uint32_t block =
        U32(f.call<quad_grid_block_create>(Data::kImageWidth, Data::kImageColumns, Data::kImageCell, Data::kImageRows,
                                           ObjGfx::prim_colour.at(gfx), overlay_base() + Data::kPanelImage));
    if (w != 0) f.set(w, JointedFlyerPanelWork::block, block);
    f.set(gfx, ObjGfx::draw_b, game::address_of<jointed_flyer_panel_draw>());
    f.call<jointed_flyer_set_state>(o, Data::kMode, uint32_t{Data::kChild}, 0u);
}

// Children: three limbs and the panel; without an instance number the
// making stops there and the flyer has no motion logic.
GAME_FUNC(0x806AF3D8, 0x1A8, jointed_flyer_make_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    bool none_left = false;
    for (uint32_t i = 0; i < Data::kLimbs; i++) {
        const uint32_t limb = make_child(f, o, Data::kLimbKind, none_left);
        // Limbs made so far stay attached and stored; only the rest, the panel and the logic
        // set-up below are given up.
        if (none_left) return;
        if (limb != 0) {
            f.call<jointed_flyer_limb_init>(limb);
            f.set(limb, GameObject::local_pos[2], overlay_f32(f, Data::kLimbDepth));
        }
        // A limb that could not be created is stored as 0, which the pose and fade steps skip.
        f.set(w, JointedFlyerWork::limbs[i], limb);
    }
    const uint32_t panel = make_child(f, o, Data::kPanelKind, none_left);
    if (none_left) return;
    if (panel != 0) {
        f.call<jointed_flyer_panel_init>(panel);
        f.set(panel, GameObject::local_pos[2], 0.0f);
    }
    f.set(w, JointedFlyerWork::panel, panel);
    // Starting from 0, the limbs fade in over the first frames of the entry unless the panel's
    // pose asks otherwise.
    f.set(w, JointedFlyerWork::fade, 0u);
    // The entry states do not run the logic, and the recoil replaces this routine when the entry
    // ends, so seek first runs after that recoil and its drift.
    set_logic(f, o, game::address_of<jointed_flyer_logic_seek>());
    f.set(w, JointedFlyerWork::decision, 0u);
    f.set(w, JointedFlyerWork::speed_factor, 1.0f);
}

// Set-up: full, its own body undrawn, two hit points, its work and its
// children.
GAME_FUNC(0x806AF580, 0x78, jointed_flyer_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.call<jointed_flyer_hide>(o);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::hit_points, Data::kHitPoints);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    // The work must exist before the children are made, as their addresses and the motion logic
    // are stored in it.
    const uint32_t w = U32(f.call<object_work_alloc>(o, JointedFlyerWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, JointedFlyerWork::cleared, uint16_t{0});
    f.call<jointed_flyer_make_children>(o);
}

// Init: sliding in, its contact handler, no looping sound yet.
GAME_FUNC(0x806AF5F8, 0x54, jointed_flyer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Set-up comes first because setting the state poses the children, which needs the work and
    // the child addresses in it.
    f.call<jointed_flyer_set_up>(o);
    f.call<jointed_flyer_set_state>(o, Data::kMode, uint32_t{Data::kEntry}, 0u);
    f.set(o, GameObject::offscreen_routine, 0u);
    f.call<jointed_flyer_install_contact>(o);
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    f.set(GameGlobals::kAddress, GameGlobals::transition_end, uint8_t{0});
}

// Set state (object, mode, state, facing): the state's routine; every
// state but the children's starts its sequence with the first pose shown,
// state 3 with its sound.
GAME_FUNC(0x806AF64C, 0x84, jointed_flyer_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), state = f.arg_u32(2), facing = f.arg_u32(3);
    f.set(o, GameObject::mode, static_cast<uint8_t>(f.arg_u32(1)));
    // Written before the poses below, since sequence_of reads it to find the tables of the new
    // state.
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(state));
    f.set(o, GameObject::motion_index, static_cast<int32_t>(facing));
    f.set(o, GameObject::pose, 0);
    // The table holds one 4-byte address for each state, so state 3 is read at byte 12. The number
    // is cut to a byte but not checked against the table's length, so callers must pass a state
    // that has an entry.
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kStateTable + 4 * (state & 0xFF)));
    if ((state & 0xFF) == Data::kChild) return;
    const uint32_t w = work_of(f, o);
    f.set(w, JointedFlyerWork::key, 0u);
    f.set(w, JointedFlyerWork::frame, 0u);
    // Posed at once so that no frame shows the old sequence. At frame 0 the current key has full
    // weight, so the limbs stand exactly at key 0's row.
    f.call<jointed_flyer_pose_children>(o);
    if (f.get(o, GameObject::sub_state) == Data::kThird) f.call<jointed_flyer_sound>(o, Data::kThirdSound);
}
