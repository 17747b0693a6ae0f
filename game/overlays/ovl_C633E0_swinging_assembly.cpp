// The swinging seven-part assembly: it builds itself from seven attached
// parts stacked above it, which turn with its tilt, then swings them to and
// fro while it bobs about its starting height; each turn of the swing rings.
#define GAME_SECTION_ROM 0xC633E0u
#define GAME_SECTION_RAM 0x80516870u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/swinging_assembly.h"

using game::address_of;
using game::GameObject;
using game::SwingingAssemblyWork;
using Overlay = game::SwingingAssemblyOverlay;

GAME_OVERLAY_SECTION(Overlay::kCodeSize);

namespace {

constexpr float kBobSpeed = -5.0f, kBobTarget = 5.0f, kPartSize = 2.0f;
constexpr uint32_t kTurnSound = 157;

// The parts in the order they are made, each at its place above the
// assembly with the mode its kind starts in.
struct Part {
    uint16_t kind;
    uint32_t slot;
    float x, y, z;
    uint8_t mode;
};
constexpr Part kParts[SwingingAssemblyWork::kParts] = {
    {0x4140, 0, -16.0f, -242.0f, 0.007f, 1}, {0x4141, 2, 16.0f, -136.0f, 0.001f, 2},
    {0x4141, 1, 0.0f, -166.0f, 0.006f, 1},   {0x413F, 3, 32.0f, -90.0f, 0.005f, 1},
    {0x413F, 4, 30.0f, -52.0f, 0.004f, 2},   {0x413F, 5, 30.0f, -14.0f, 0.003f, 3},
    {0x4142, 6, 32.0f, -218.0f, 0.002f, 1},
};

}  // namespace

// Entry: the one init, whatever the kind.
GAME_FUNC(0x80516870, 0x10, swinging_assembly_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<swinging_assembly_init>());
}

// Init: the swing and the bob, then the seven parts; without its work
// record or any part the assembly goes (with the parts made so far).
GAME_FUNC(0x80516880, 0x44C, swinging_assembly_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, SwingingAssemblyWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::velocity[0], overlay_f32(f, Overlay::kSwingSpeed));
    f.set(o, GameObject::target_velocity[0], overlay_f32(f, Overlay::kSwingTarget));
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, Overlay::kSwingStep));
    f.set(o, GameObject::velocity[1], kBobSpeed);
    f.set(o, GameObject::target_velocity[1], kBobTarget);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Overlay::kBobStep));
    f.set(w, SwingingAssemblyWork::home_y, f.get(o, GameObject::local_pos[1]));
    for (const Part& p : kParts) {
        const auto instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(p.kind)) & 0xFFFFu;
        const uint32_t part =
            U32(f.call<object_create>(static_cast<uint32_t>(p.kind) << 16 | instance, zadove_float_to_bits(p.x),
                                      zadove_float_to_bits(p.y), zadove_float_to_bits(p.z)));
        f.set(w, SwingingAssemblyWork::parts[p.slot], part);
        if (part == 0) {
            f.call<object_destroy>(o);
            return;
        }
        f.call<object_child_attach>(o, part);
        f.set(part, GameObject::attach_mode, GameObject::kAttachRotate);
        f.set(part, GameObject::mode, p.mode);
        for (uint32_t i = 0; i < 2; i++) {
            f.set(part, GameObject::local_scale[i], kPartSize);
            f.set(part, GameObject::base_scale[i], kPartSize);
        }
    }
    f.call<swinging_assembly_set_mode>(o, 1u);
}

// Swing and bob: both turn together when the swing reaches its target.
GAME_FUNC(0x80516CCC, 0xB8, swinging_assembly_state_swing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float angle = f.get(o, GameObject::local_rot[2]);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u) != 0) {
        f.set(o, GameObject::target_velocity[0], -f.get(o, GameObject::target_velocity[0]));
        f.set(o, GameObject::target_velocity[1], -f.get(o, GameObject::target_velocity[1]));
        f.call<sound_request_effect>(
            kTurnSound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
    }
    f.set(o, GameObject::local_rot[2], angle + f.get(o, GameObject::velocity[0]));
    f.set(o, GameObject::local_pos[1],
          f.get(f.get(o, GameObject::work), SwingingAssemblyWork::home_y) + f.get(o, GameObject::velocity[1]));
}

// swinging_assembly_set_mode: (object, mode): the mode's routine.
GAME_FUNC(0x80516D84, 0x2C, swinging_assembly_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Overlay::kStates + 4u * mode));
}
