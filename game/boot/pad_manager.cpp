// The controller manager: owns the serial interface, reads the controllers
// on every retrace, keeps per-controller input records with edges, movement
// and a dead-zone-corrected stick, and drives the rumble motors. Two
// one-message queues serve as its locks.
#include "game/function.h"
#include "boot/system_io.h"
#include "boot/stack_check.h"
#include "game/fault.h"

namespace {

using namespace game::sysio;
using namespace game::sysio::padmgr;
namespace P = game::sysio::pad;

uint8_t get8(uint8_t* rdram, uint32_t addr) { return rd<uint8_t>(rdram, addr); }
void set8(uint8_t* rdram, uint32_t addr, uint32_t v) { wr<uint8_t>(rdram, addr, v); }

void copy_bytes(uint8_t* rdram, uint32_t dst, uint32_t src, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) set8(rdram, dst + i, get8(rdram, src + i));
}
void clear_bytes(uint8_t* rdram, uint32_t dst, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) set8(rdram, dst + i, 0);
}

uint32_t state_of(uint32_t mgr, uint32_t port) { return mgr + kStates + P::kStateSize * port; }
uint32_t status_of(uint32_t mgr, uint32_t port) { return mgr + kStatus + kStatusSize * port; }
uint32_t motor_of(uint32_t mgr, uint32_t port) { return mgr + kMotors + kMotorSize * port; }

bool standard_answering(uint8_t* rdram, uint32_t status) {
    return get8(rdram, status + kStatusError) == 0 && rd<uint16_t>(rdram, status + kStatusType) == kTypeStandard;
}

uint8_t connected_bits(uint8_t* rdram, uint32_t status_array) {
    uint8_t bits = 0;
    for (uint32_t i = 0; i < kPorts; i++) {
        if (standard_answering(rdram, status_array + kStatusSize * i)) bits |= static_cast<uint8_t>(1u << i);
    }
    return bits;
}

// Edges and movement of a record whose +0x06..+0x0B already hold the
// previous read and +0x00..+0x05 the new one. `accumulate` keeps the edges
// of earlier reads; otherwise only this read's edges stand.
void derive(uint8_t* rdram, zadove_context* ctx, uint32_t rec, bool accumulate) {
    uint16_t held = rd<uint16_t>(rdram, rec + P::kButtons);
    uint16_t before = rd<uint16_t>(rdram, rec + P::kPrev + P::kButtons);
    uint16_t pressed = static_cast<uint16_t>(held & ~before);
    uint16_t released = static_cast<uint16_t>(before & ~held);
    if (accumulate) {
        pressed |= rd<uint16_t>(rdram, rec + P::kPressed);
        released |= rd<uint16_t>(rdram, rec + P::kReleased);
    }
    wr<uint16_t>(rdram, rec + P::kPressed, pressed);
    wr<uint16_t>(rdram, rec + P::kReleased, released);
    game::call<pad_correct_stick>(rdram, ctx, rec);
    int8_t x = rd<int8_t>(rdram, rec + P::kStickX), px = rd<int8_t>(rdram, rec + P::kPrev + P::kStickX);
    int8_t y = rd<int8_t>(rdram, rec + P::kStickY), py = rd<int8_t>(rdram, rec + P::kPrev + P::kStickY);
    set8(rdram, rec + P::kMoveX, static_cast<uint32_t>(get8(rdram, rec + P::kMoveX) + (x - px)));
    set8(rdram, rec + P::kMoveY, static_cast<uint32_t>(get8(rdram, rec + P::kMoveY) + (y - py)));
}

int32_t correct_axis(int32_t v) {
    if (v >= -7 && v <= 7) return 0;
    if (v > 66) return 60;
    if (v < -66) return -60;
    return v > 0 ? v - 7 : v + 7;
}

uint32_t take_si(uint8_t* rdram, zadove_context* ctx, uint32_t mgr) {
    return U32(game::call<func_800744B0>(rdram, ctx, mgr));
}
void give_si(uint8_t* rdram, zadove_context* ctx, uint32_t mgr, uint32_t si) {
    game::call<func_8007451C>(rdram, ctx, mgr, si);
}

int32_t motor_call(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr fn, uint32_t motor) {
    return S32(zadove_call(rdram, ctx, fn, motor));
}

// The EEPROM manager borrows the serial interface into its record +0x44
// from the controller manager whose address it keeps at +0x218.
constexpr uint32_t kEepSi = 0x44;
constexpr uint32_t kEepPadMgr = 0x218;

uint32_t mask_arg(zadove_context* ctx) { return U32(ctx->r5) & 0xFFFF; }
uint16_t held_of(uint8_t* rdram, zadove_context* ctx) { return rd<uint16_t>(rdram, U32(ctx->r4) + P::kButtons); }
void result_s8(uint8_t* rdram, zadove_context* ctx, uint32_t field) {
    game::ret(ctx, static_cast<int64_t>(rd<int8_t>(rdram, U32(ctx->r4) + field)));
}

}  // namespace


GAME_FUNC(0x8007C540, 0xAC) {
    Frame f(rdram, ctx);
    f.call<osCreateMesgQueue_zadove>(kSiQueue, kSiQueueBuffer, 1);
    f.call<osSetEventMesg_zadove>(kEventSi, kSiQueue, 0);
    f.call<StackCheck_Init>(kStackEntry, kStackBottom, kStackTop, 0, kStackMinFree, kStackName);
    f.call<func_80075020>(kManager, kSiQueue, game::sysio::irq::kManager, kThreadId, kPriority,
                kStackTop);
}

GAME_FUNC(0x80075020, 0x100) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), si = f.arg_u32(1), irq_mgr = f.arg_u32(2), id = f.arg_u32(3);
    uint32_t priority = f.arg_u32(4), stack_top = f.arg_u32(5);
    clear_bytes(rdram, mgr, kSize);
    wr<uint32_t>(rdram, mgr + kIrqMgr, irq_mgr);
    f.call<osCreateMesgQueue_zadove>(mgr + kIrqQueue, mgr + kIrqBuffer, kIrqQueueSize);
    f.call<func_80075120>(irq_mgr, mgr + kClient, mgr + kIrqQueue);
    // Both locks start free: the SI lock holds the SI queue, the record
    // lock its token.
    f.call<osCreateMesgQueue_zadove>(mgr + kSiLock, mgr + kSiLockBuffer, 1);
    f.call<osSendMesg_zadove>(mgr + kSiLock, si, kMesgBlock);
    f.call<osCreateMesgQueue_zadove>(mgr + kRecordLock, mgr + kRecordLockBuffer, 1);
    f.call<osSendMesg_zadove>(mgr + kRecordLock, 0, kMesgBlock);
    f.call<PadSetup_Init>(si, mgr + kConnected, mgr + kStatus);
    set8(rdram, mgr + kCount, kPorts);
    f.call<osContSetCh_zadove>(kPorts);
    f.call<osCreateThread_zadove>(mgr + kThread, id, 0x80074E04u, mgr, stack_top, priority);
    f.call<osStartThread_zadove>(mgr + kThread);
}

GAME_ROUTINE(PadSetup_Init) {
    Frame f(rdram, ctx);
    uint32_t si = f.arg_u32(0), bits = f.arg_u32(1), status = f.arg_u32(2);
    set8(rdram, bits, 0xFF);
    int32_t r = S32(f.call<osContInit_zadove>(si, bits, status));
    if (r != 0 || get8(rdram, bits) != 0xFF) {
        f.ret(static_cast<int64_t>(r));
        return;
    }
    if (S32(f.call<osContStartQuery_zadove>(si)) != 0) {
        f.ret(1);
        return;
    }
    f.call<osRecvMesg_zadove>(si, 0, kMesgBlock);
    f.call<osContGetQuery_zadove>(status);
    set8(rdram, bits, connected_bits(rdram, status));
    f.ret(0);
}

GAME_FUNC(0x80074E04, 0x21C) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t msg_slot = frame.addr(0);
    for (bool running = true; running;) {
        f.call<osRecvMesg_zadove>(mgr + kIrqQueue, msg_slot, kMesgBlock);
        switch (rd<int16_t>(rdram, rd<uint32_t>(rdram, msg_slot))) {
            case game::sysio::irq::kKindRetrace: f.call<func_80074AE8>(mgr); break;
            case game::sysio::irq::kKindPreReset: f.call<func_80074C64>(mgr); break;
            case game::sysio::irq::kKindResetImminent: running = false; break;
            default: break;
        }
    }
    f.call<func_80075170>(rd<uint32_t>(rdram, mgr + kIrqMgr), mgr + kClient);
}

GAME_FUNC(0x80074AE8, 0x17C) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    uint32_t si = take_si(rdram, ctx, mgr);
    f.call<osContStartReadData_zadove>(si);
    f.call<osRecvMesg_zadove>(si, 0, kMesgBlock);
    // The port's read-out leaves the record of a controller that does not
    // answer untouched; marked "no response" beforehand, an unplugged
    // controller reads as one instead of repeating its last input.
    for (uint32_t i = 0; i < kPorts; i++) set8(rdram, mgr + kRaw + kRawSize * i + P::kError, P::kErrNoResponse);
    f.call<osContGetReadData_zadove>(mgr + kRaw);
    // Only the first controller's input reaches the game.
    clear_bytes(rdram, mgr + kRaw + kRawSize, kRawSize * (kPorts - 1));
    if (get8(rdram, mgr + kInputOff) != 0) clear_bytes(rdram, mgr + kRaw, kRawSize * kPorts);
    f.call<func_80074908>(mgr);
    f.call<osContStartQuery_zadove>(si);
    f.call<osRecvMesg_zadove>(si, 0, kMesgBlock);
    f.call<osContGetQuery_zadove>(mgr + kStatus);
    give_si(rdram, ctx, mgr, si);
    set8(rdram, mgr + kConnected, connected_bits(rdram, mgr + kStatus));

    if (rd<uint32_t>(rdram, kCrashScreenActive) != 0) {
        f.call<func_8007480C>(mgr);
    } else if (uint8_t n = get8(rdram, mgr + kStopCountdown); n != 0) {
        set8(rdram, mgr + kStopCountdown, n - 1u);
        f.call<func_8007480C>(mgr);
    } else if (uint8_t m = get8(rdram, mgr + kRumbleCountdown); m != 0) {
        if (get8(rdram, mgr + kInputOff) == 0) {
            f.call<func_800745E0>(mgr);
            set8(rdram, mgr + kRumbleCountdown, m - 1u);
        }
    } else {
        f.call<func_8007480C>(mgr);
    }
}

GAME_FUNC(0x80074908, 0x1E0) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    f.call<func_80074588>(mgr);
    for (uint32_t i = 0; i < get8(rdram, mgr + kCount); i++) {
        uint32_t rec = state_of(mgr, i), raw = mgr + kRaw + kRawSize * i;
        copy_bytes(rdram, rec + P::kPrev, rec, P::kReadBytes);
        switch (get8(rdram, raw + P::kError)) {
            case P::kErrOk:
                copy_bytes(rdram, rec, raw, P::kReadBytes);
                if (get8(rdram, mgr + kSeen + i) == 0) set8(rdram, mgr + kSeen + i, 1);
                break;
            case P::kErrOverrun:
                copy_bytes(rdram, rec, rec + P::kPrev, P::kReadBytes);
                break;
            case P::kErrNoResponse:
                wr<uint16_t>(rdram, rec + P::kButtons, 0);
                set8(rdram, rec + P::kStickX, 0);
                set8(rdram, rec + P::kStickY, 0);
                set8(rdram, rec + P::kError, P::kErrNoResponse);
                if (get8(rdram, mgr + kSeen + i) != 0) {
                    set8(rdram, mgr + kSeen + i, 0);
                    set8(rdram, mgr + kAccessory + i, kAccessoryNone);
                    set8(rdram, mgr + kCommands + i, kCommandsUnanswered);
                }
                break;
            default: f.hung_up(kSourceFile, kBadErrorLine); break;
        }
        derive(rdram, ctx, rec, true);
    }
    f.call<func_800745B4>(mgr);
}

GAME_FUNC(0x80074C88, 0x17C) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), dst = f.arg_u32(1), mode = f.arg_u32(2);
    f.call<func_80074588>(mgr);
    for (uint32_t i = 0; i < kPorts; i++) {
        uint32_t rec = state_of(mgr, i), out = dst + P::kStateSize * i;
        if (mode != 0) {
            // Each edge and movement is handed over once.
            copy_bytes(rdram, out, rec, P::kStateSize);
            wr<uint16_t>(rdram, rec + P::kPressed, 0);
            wr<uint16_t>(rdram, rec + P::kReleased, 0);
            set8(rdram, rec + P::kMoveX, 0);
            set8(rdram, rec + P::kMoveY, 0);
        } else {
            copy_bytes(rdram, out + P::kPrev, out, P::kReadBytes);
            copy_bytes(rdram, out, rec, P::kReadBytes);
            derive(rdram, ctx, out, false);
        }
    }
    f.call<func_800745B4>(mgr);
}

GAME_FUNC(0x800744B0, 0x6C) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t slot = frame.addr(0);
    f.call<osRecvMesg_zadove>(mgr + kSiLock, slot, kMesgBlock);
    f.ret(static_cast<int32_t>(rd<uint32_t>(rdram, slot)));
}

GAME_FUNC(0x8007451C, 0x6C) {
    Frame f(rdram, ctx);
    f.call<osSendMesg_zadove>(f.arg_u32(0) + kSiLock, f.arg_u32(1), kMesgBlock);
}

GAME_FUNC(0x80074588, 0x2C) {
    Frame f(rdram, ctx);
    f.call<osRecvMesg_zadove>(f.arg_u32(0) + kRecordLock, 0, kMesgBlock);
}

GAME_FUNC(0x800745B4, 0x2C) {
    Frame f(rdram, ctx);
    f.call<osSendMesg_zadove>(f.arg_u32(0) + kRecordLock, 0, kMesgBlock);
}

GAME_FUNC(0x80074C64, 0x24) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    set8(rdram, mgr + kInputOff, 1);
    f.call<func_800748B0>(mgr);
}

GAME_FUNC(0x800748B0, 0x10) {
    Frame f(rdram, ctx);
    set8(rdram, f.arg_u32(0) + kStopCountdown, kStopRetraces); }

GAME_FUNC(0x800748C0, 0x18) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    set8(rdram, mgr + kRequest + f.arg_u32(1), f.arg_u32(2) & 0xFF);
    set8(rdram, mgr + kRumbleCountdown, kRumbleRetraces);
}

GAME_FUNC(0x800748D8, 0x30) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), src = f.arg_u32(1);
    copy_bytes(rdram, mgr + kRequest, src, kPorts);
    set8(rdram, mgr + kRumbleCountdown, kRumbleRetraces);
}

GAME_FUNC(0x800745E0, 0x22C) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    uint32_t si = take_si(rdram, ctx, mgr);
    bool sent = false;
    for (uint32_t i = 0; i < kPorts; i++) {
        if (get8(rdram, mgr + kSeen + i) == 0) continue;
        uint32_t kind_at = mgr + kAccessory + i, count_at = mgr + kCommands + i;
        if ((get8(rdram, status_of(mgr, i) + kStatusFlags) & 1) == 0) {
            if (get8(rdram, kind_at) != kAccessoryNone) set8(rdram, kind_at, kAccessoryNone);
            continue;
        }
        if (get8(rdram, kind_at) != kAccessoryRumble) continue;
        uint8_t count = get8(rdram, count_at);
        if (get8(rdram, mgr + kRequest + i) != 0) {
            if (count != 1) {
                if (motor_call(rdram, ctx, osMotorStart_zadove, motor_of(mgr, i)) != 0) {
                    set8(rdram, kind_at, kAccessoryNone);
                } else {
                    set8(rdram, count_at, kCommandsAfterStart);
                }
                sent = true;
            }
        } else if (count != 0) {
            if (motor_call(rdram, ctx, osMotorStop_zadove, motor_of(mgr, i)) != 0) {
                set8(rdram, kind_at, kAccessoryNone);
            } else {
                set8(rdram, count_at, count - 1u);
            }
            sent = true;
        }
    }
    // One port is probed for its accessory every 16 updates, in turn, and
    // only when no motor command went out.
    uint32_t w = rd<uint32_t>(rdram, kRumbleFrame);
    if ((w & 15) == 0 && !sent) {
        uint32_t j = (w >> 4) & 3;
        if (get8(rdram, mgr + kSeen + j) != 0 && (get8(rdram, status_of(mgr, j) + kStatusFlags) & 1) != 0) {
            int32_t r = S32(f.call<osMotorInit_zadove>(si, motor_of(mgr, j), j));
            if (r == kMotorOk) {
                set8(rdram, mgr + kAccessory + j, kAccessoryRumble);
                set8(rdram, mgr + kCommands + j, kCommandsAfterStart);
            } else if (r == kMotorOtherAccessory) {
                set8(rdram, mgr + kAccessory + j, kAccessoryOther);
            } else if (r == kMotorNoController) {
                wr<uint32_t>(rdram, kAccessoryErrors, rd<uint32_t>(rdram, kAccessoryErrors) + 1);
            }
        }
    }
    wr<uint32_t>(rdram, kRumbleFrame, w + 1);
    give_si(rdram, ctx, mgr, si);
}

GAME_FUNC(0x8007480C, 0xA4) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    uint32_t si = take_si(rdram, ctx, mgr);
    for (uint32_t i = 0; i < kPorts; i++) {
        if (S32(f.call<osMotorInit_zadove>(si, motor_of(mgr, i), i)) == kMotorOk) {
            motor_call(rdram, ctx, osMotorStop_zadove, motor_of(mgr, i));
        }
    }
    give_si(rdram, ctx, mgr, si);
}

GAME_FUNC(0x8007C5EC, 0x30) {
    Frame f(rdram, ctx);
    f.call<func_80074C88>(kManager, P::kGameRecords, 1);
}

GAME_FUNC(0x8007C61C, 0x24) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_800744B0>(kManager)); }

GAME_FUNC(0x8007C640, 0x30) {
    Frame f(rdram, ctx);
    f.call<func_8007451C>(kManager, f.arg_u32(0));
}

GAME_FUNC(0x8007CDA0, 0x2C) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    uint32_t si = U32(f.call<func_800744B0>(rd<uint32_t>(rdram, rec + kEepPadMgr)));
    wr<uint32_t>(rdram, rec + kEepSi, si);
}

GAME_FUNC(0x8007CDCC, 0x73C) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    f.call<func_8007451C>(rd<uint32_t>(rdram, rec + kEepPadMgr), rd<uint32_t>(rdram, rec + kEepSi));
    wr<uint32_t>(rdram, rec + kEepSi, 0);
}

// ---------------------------------------------------------------------------
// Pad accessors
// ---------------------------------------------------------------------------

GAME_ROUTINE(pad_init) {
    Frame f(rdram, ctx);
    clear_bytes(rdram, f.arg_u32(0), P::kStateSize); }

GAME_ROUTINE(pad_cleanup) {}

GAME_ROUTINE(pad_flush) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    wr<uint16_t>(rdram, rec + P::kPressed, 0);
    set8(rdram, rec + P::kMoveX, 0);
    set8(rdram, rec + P::kMoveY, 0);
    wr<uint16_t>(rdram, rec + P::kReleased, 0);
}

GAME_ROUTINE(pad_push_only) {
    Frame f(rdram, ctx);
    f.ret(held_of(rdram, ctx) == mask_arg(ctx) ? 1 : 0); }

GAME_ROUTINE(pad_push_also) {
    Frame f(rdram, ctx);
    uint32_t m = mask_arg(ctx);
    f.ret((held_of(rdram, ctx) & m) == m ? 1 : 0);
}

GAME_ROUTINE(pad_on_trigger) {
    Frame f(rdram, ctx);
    uint32_t m = mask_arg(ctx);
    f.ret((rd<uint16_t>(rdram, f.arg_u32(0) + P::kPressed) & m) == m ? 1 : 0);
}

GAME_ROUTINE(pad_off_trigger) {
    Frame f(rdram, ctx);
    uint32_t m = mask_arg(ctx);
    f.ret((rd<uint16_t>(rdram, f.arg_u32(0) + P::kReleased) & m) == m ? 1 : 0);
}

GAME_ROUTINE(pad_button) {
    Frame f(rdram, ctx);
    f.ret(held_of(rdram, ctx)); }

GAME_ROUTINE(pad_trigger) {
    Frame f(rdram, ctx);
    f.ret(rd<uint16_t>(rdram, f.arg_u32(0) + P::kPressed)); }

GAME_ROUTINE(pad_physical_stick_x) { result_s8(rdram, ctx, P::kStickX); }
GAME_ROUTINE(pad_physical_stick_y) { result_s8(rdram, ctx, P::kStickY); }
GAME_ROUTINE(pad_logical_stick_x) { result_s8(rdram, ctx, P::kLogicalX); }
GAME_ROUTINE(pad_logical_stick_y) { result_s8(rdram, ctx, P::kLogicalY); }
GAME_ROUTINE(pad_stick_x) { result_s8(rdram, ctx, P::kLogicalX); }
GAME_ROUTINE(pad_stick_y) { result_s8(rdram, ctx, P::kLogicalY); }
GAME_ROUTINE(pad_press_stick_x) { result_s8(rdram, ctx, P::kMoveX); }
GAME_ROUTINE(pad_press_stick_y) { result_s8(rdram, ctx, P::kMoveY); }

GAME_ROUTINE(pad_set_logical_stick) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    set8(rdram, rec + P::kLogicalX, f.arg_u32(1) & 0xFF);
    set8(rdram, rec + P::kLogicalY, f.arg_u32(2) & 0xFF);
}

// Dead zone of 7 either side, then a straight line that reaches the
// ceiling of 60 at 67.
GAME_ROUTINE(pad_correct_stick) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    wr<int8_t>(rdram, rec + P::kLogicalX, correct_axis(rd<int8_t>(rdram, rec + P::kStickX)));
    wr<int8_t>(rdram, rec + P::kLogicalY, correct_axis(rd<int8_t>(rdram, rec + P::kStickY)));
}


