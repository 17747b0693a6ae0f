// The controller manager: owns the serial interface, reads the controllers
// on every retrace, keeps per-controller input records with edges, movement
// and a dead-zone-corrected stick, and drives the rumble motors. Two
// one-message queues serve as its locks.
#include "boot/g2.h"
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
    zadove_call(rdram, ctx, pad_correct_stick, rec);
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
    return U32(zadove_call(rdram, ctx, func_800744B0, mgr));
}
void give_si(uint8_t* rdram, zadove_context* ctx, uint32_t mgr, uint32_t si) {
    zadove_call(rdram, ctx, func_8007451C, mgr, si);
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
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(rd<int8_t>(rdram, U32(ctx->r4) + field)));
}

}  // namespace

extern "C" {

void func_8007C540(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, kSiQueue, kSiQueueBuffer, 1);
    zadove_call(rdram, ctx, osSetEventMesg_zadove, kEventSi, kSiQueue, 0);
    zadove_call(rdram, ctx, StackCheck_Init, kStackEntry, kStackBottom, kStackTop, 0, kStackMinFree, kStackName);
    zadove_call(rdram, ctx, func_80075020, kManager, kSiQueue, game::sysio::irq::kManager, kThreadId, kPriority,
                kStackTop);
}

void func_80075020(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4), si = U32(ctx->r5), irq_mgr = U32(ctx->r6), id = U32(ctx->r7);
    uint32_t priority = zadove_arg(rdram, ctx, 4), stack_top = zadove_arg(rdram, ctx, 5);
    clear_bytes(rdram, mgr, kSize);
    wr<uint32_t>(rdram, mgr + kIrqMgr, irq_mgr);
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, mgr + kIrqQueue, mgr + kIrqBuffer, kIrqQueueSize);
    zadove_call(rdram, ctx, func_80075120, irq_mgr, mgr + kClient, mgr + kIrqQueue);
    // Both locks start free: the SI lock holds the SI queue, the record
    // lock its token.
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, mgr + kSiLock, mgr + kSiLockBuffer, 1);
    zadove_call(rdram, ctx, osSendMesg_zadove, mgr + kSiLock, si, kMesgBlock);
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, mgr + kRecordLock, mgr + kRecordLockBuffer, 1);
    zadove_call(rdram, ctx, osSendMesg_zadove, mgr + kRecordLock, 0, kMesgBlock);
    zadove_call(rdram, ctx, PadSetup_Init, si, mgr + kConnected, mgr + kStatus);
    set8(rdram, mgr + kCount, kPorts);
    zadove_call(rdram, ctx, osContSetCh_zadove, kPorts);
    zadove_call(rdram, ctx, osCreateThread_zadove, mgr + kThread, id, 0x80074E04u, mgr, stack_top, priority);
    zadove_call(rdram, ctx, osStartThread_zadove, mgr + kThread);
}

void PadSetup_Init(uint8_t* rdram, zadove_context* ctx) {
    uint32_t si = U32(ctx->r4), bits = U32(ctx->r5), status = U32(ctx->r6);
    set8(rdram, bits, 0xFF);
    int32_t r = S32(zadove_call(rdram, ctx, osContInit_zadove, si, bits, status));
    if (r != 0 || get8(rdram, bits) != 0xFF) {
        ctx->r2 = static_cast<gpr>(static_cast<int64_t>(r));
        return;
    }
    if (S32(zadove_call(rdram, ctx, osContStartQuery_zadove, si)) != 0) {
        ctx->r2 = 1;
        return;
    }
    zadove_call(rdram, ctx, osRecvMesg_zadove, si, 0, kMesgBlock);
    zadove_call(rdram, ctx, osContGetQuery_zadove, status);
    set8(rdram, bits, connected_bits(rdram, status));
    ctx->r2 = 0;
}

void func_80074E04(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t msg_slot = frame.addr(0);
    for (bool running = true; running;) {
        zadove_call(rdram, ctx, osRecvMesg_zadove, mgr + kIrqQueue, msg_slot, kMesgBlock);
        switch (rd<int16_t>(rdram, rd<uint32_t>(rdram, msg_slot))) {
            case game::sysio::irq::kKindRetrace: zadove_call(rdram, ctx, func_80074AE8, mgr); break;
            case game::sysio::irq::kKindPreReset: zadove_call(rdram, ctx, func_80074C64, mgr); break;
            case game::sysio::irq::kKindResetImminent: running = false; break;
            default: break;
        }
    }
    zadove_call(rdram, ctx, func_80075170, rd<uint32_t>(rdram, mgr + kIrqMgr), mgr + kClient);
}

void func_80074AE8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4);
    uint32_t si = take_si(rdram, ctx, mgr);
    zadove_call(rdram, ctx, osContStartReadData_zadove, si);
    zadove_call(rdram, ctx, osRecvMesg_zadove, si, 0, kMesgBlock);
    // The port's read-out leaves the record of a controller that does not
    // answer untouched; marked "no response" beforehand, an unplugged
    // controller reads as one instead of repeating its last input.
    for (uint32_t i = 0; i < kPorts; i++) set8(rdram, mgr + kRaw + kRawSize * i + P::kError, P::kErrNoResponse);
    zadove_call(rdram, ctx, osContGetReadData_zadove, mgr + kRaw);
    // Only the first controller's input reaches the game.
    clear_bytes(rdram, mgr + kRaw + kRawSize, kRawSize * (kPorts - 1));
    if (get8(rdram, mgr + kInputOff) != 0) clear_bytes(rdram, mgr + kRaw, kRawSize * kPorts);
    zadove_call(rdram, ctx, func_80074908, mgr);
    zadove_call(rdram, ctx, osContStartQuery_zadove, si);
    zadove_call(rdram, ctx, osRecvMesg_zadove, si, 0, kMesgBlock);
    zadove_call(rdram, ctx, osContGetQuery_zadove, mgr + kStatus);
    give_si(rdram, ctx, mgr, si);
    set8(rdram, mgr + kConnected, connected_bits(rdram, mgr + kStatus));

    if (rd<uint32_t>(rdram, kCrashScreenActive) != 0) {
        zadove_call(rdram, ctx, func_8007480C, mgr);
    } else if (uint8_t n = get8(rdram, mgr + kStopCountdown); n != 0) {
        set8(rdram, mgr + kStopCountdown, n - 1u);
        zadove_call(rdram, ctx, func_8007480C, mgr);
    } else if (uint8_t m = get8(rdram, mgr + kRumbleCountdown); m != 0) {
        if (get8(rdram, mgr + kInputOff) == 0) {
            zadove_call(rdram, ctx, func_800745E0, mgr);
            set8(rdram, mgr + kRumbleCountdown, m - 1u);
        }
    } else {
        zadove_call(rdram, ctx, func_8007480C, mgr);
    }
}

void func_80074908(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4);
    zadove_call(rdram, ctx, func_80074588, mgr);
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
            default: hung_up(rdram, ctx, kSourceFile, kBadErrorLine); break;
        }
        derive(rdram, ctx, rec, true);
    }
    zadove_call(rdram, ctx, func_800745B4, mgr);
}

void func_80074C88(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4), dst = U32(ctx->r5), mode = U32(ctx->r6);
    zadove_call(rdram, ctx, func_80074588, mgr);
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
    zadove_call(rdram, ctx, func_800745B4, mgr);
}

void func_800744B0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t slot = frame.addr(0);
    zadove_call(rdram, ctx, osRecvMesg_zadove, mgr + kSiLock, slot, kMesgBlock);
    ctx->r2 = static_cast<gpr>(static_cast<int32_t>(rd<uint32_t>(rdram, slot)));
}

void func_8007451C(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, osSendMesg_zadove, U32(ctx->r4) + kSiLock, U32(ctx->r5), kMesgBlock);
}

void func_80074588(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, osRecvMesg_zadove, U32(ctx->r4) + kRecordLock, 0, kMesgBlock);
}

void func_800745B4(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, osSendMesg_zadove, U32(ctx->r4) + kRecordLock, 0, kMesgBlock);
}

void func_80074C64(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4);
    set8(rdram, mgr + kInputOff, 1);
    zadove_call(rdram, ctx, func_800748B0, mgr);
}

void func_800748B0(uint8_t* rdram, zadove_context* ctx) { set8(rdram, U32(ctx->r4) + kStopCountdown, kStopRetraces); }

void func_800748C0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4);
    set8(rdram, mgr + kRequest + U32(ctx->r5), U32(ctx->r6) & 0xFF);
    set8(rdram, mgr + kRumbleCountdown, kRumbleRetraces);
}

void func_800748D8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4), src = U32(ctx->r5);
    copy_bytes(rdram, mgr + kRequest, src, kPorts);
    set8(rdram, mgr + kRumbleCountdown, kRumbleRetraces);
}

void func_800745E0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4);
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
            int32_t r = S32(zadove_call(rdram, ctx, osMotorInit_zadove, si, motor_of(mgr, j), j));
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

void func_8007480C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mgr = U32(ctx->r4);
    uint32_t si = take_si(rdram, ctx, mgr);
    for (uint32_t i = 0; i < kPorts; i++) {
        if (S32(zadove_call(rdram, ctx, osMotorInit_zadove, si, motor_of(mgr, i), i)) == kMotorOk) {
            motor_call(rdram, ctx, osMotorStop_zadove, motor_of(mgr, i));
        }
    }
    give_si(rdram, ctx, mgr, si);
}

void func_8007C5EC(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, func_80074C88, kManager, P::kGameRecords, 1);
}

void func_8007C61C(uint8_t* rdram, zadove_context* ctx) { ctx->r2 = zadove_call(rdram, ctx, func_800744B0, kManager); }

void func_8007C640(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, func_8007451C, kManager, U32(ctx->r4));
}

void func_8007CDA0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t rec = U32(ctx->r4);
    uint32_t si = U32(zadove_call(rdram, ctx, func_800744B0, rd<uint32_t>(rdram, rec + kEepPadMgr)));
    wr<uint32_t>(rdram, rec + kEepSi, si);
}

void func_8007CDCC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t rec = U32(ctx->r4);
    zadove_call(rdram, ctx, func_8007451C, rd<uint32_t>(rdram, rec + kEepPadMgr), rd<uint32_t>(rdram, rec + kEepSi));
    wr<uint32_t>(rdram, rec + kEepSi, 0);
}

// ---------------------------------------------------------------------------
// Pad accessors
// ---------------------------------------------------------------------------

void pad_init(uint8_t* rdram, zadove_context* ctx) { clear_bytes(rdram, U32(ctx->r4), P::kStateSize); }

void pad_cleanup(uint8_t*, zadove_context*) {}

void pad_flush(uint8_t* rdram, zadove_context* ctx) {
    uint32_t rec = U32(ctx->r4);
    wr<uint16_t>(rdram, rec + P::kPressed, 0);
    set8(rdram, rec + P::kMoveX, 0);
    set8(rdram, rec + P::kMoveY, 0);
    wr<uint16_t>(rdram, rec + P::kReleased, 0);
}

void pad_push_only(uint8_t* rdram, zadove_context* ctx) { ctx->r2 = held_of(rdram, ctx) == mask_arg(ctx) ? 1 : 0; }

void pad_push_also(uint8_t* rdram, zadove_context* ctx) {
    uint32_t m = mask_arg(ctx);
    ctx->r2 = (held_of(rdram, ctx) & m) == m ? 1 : 0;
}

void pad_on_trigger(uint8_t* rdram, zadove_context* ctx) {
    uint32_t m = mask_arg(ctx);
    ctx->r2 = (rd<uint16_t>(rdram, U32(ctx->r4) + P::kPressed) & m) == m ? 1 : 0;
}

void pad_off_trigger(uint8_t* rdram, zadove_context* ctx) {
    uint32_t m = mask_arg(ctx);
    ctx->r2 = (rd<uint16_t>(rdram, U32(ctx->r4) + P::kReleased) & m) == m ? 1 : 0;
}

void pad_button(uint8_t* rdram, zadove_context* ctx) { ctx->r2 = held_of(rdram, ctx); }

void pad_trigger(uint8_t* rdram, zadove_context* ctx) { ctx->r2 = rd<uint16_t>(rdram, U32(ctx->r4) + P::kPressed); }

void pad_physical_stick_x(uint8_t* rdram, zadove_context* ctx) { result_s8(rdram, ctx, P::kStickX); }
void pad_physical_stick_y(uint8_t* rdram, zadove_context* ctx) { result_s8(rdram, ctx, P::kStickY); }
void pad_logical_stick_x(uint8_t* rdram, zadove_context* ctx) { result_s8(rdram, ctx, P::kLogicalX); }
void pad_logical_stick_y(uint8_t* rdram, zadove_context* ctx) { result_s8(rdram, ctx, P::kLogicalY); }
void pad_stick_x(uint8_t* rdram, zadove_context* ctx) { result_s8(rdram, ctx, P::kLogicalX); }
void pad_stick_y(uint8_t* rdram, zadove_context* ctx) { result_s8(rdram, ctx, P::kLogicalY); }
void pad_press_stick_x(uint8_t* rdram, zadove_context* ctx) { result_s8(rdram, ctx, P::kMoveX); }
void pad_press_stick_y(uint8_t* rdram, zadove_context* ctx) { result_s8(rdram, ctx, P::kMoveY); }

void pad_set_logical_stick(uint8_t* rdram, zadove_context* ctx) {
    uint32_t rec = U32(ctx->r4);
    set8(rdram, rec + P::kLogicalX, U32(ctx->r5) & 0xFF);
    set8(rdram, rec + P::kLogicalY, U32(ctx->r6) & 0xFF);
}

// Dead zone of 7 either side, then a straight line that reaches the
// ceiling of 60 at 67.
void pad_correct_stick(uint8_t* rdram, zadove_context* ctx) {
    uint32_t rec = U32(ctx->r4);
    wr<int8_t>(rdram, rec + P::kLogicalX, correct_axis(rd<int8_t>(rdram, rec + P::kStickX)));
    wr<int8_t>(rdram, rec + P::kLogicalY, correct_axis(rd<int8_t>(rdram, rec + P::kStickY)));
}

}  // extern "C"

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_800744B0, game::sysio::main_offset(0x800744B0), 0x6C},
    {func_8007451C, game::sysio::main_offset(0x8007451C), 0x6C},
    {func_80074588, game::sysio::main_offset(0x80074588), 0x2C},
    {func_800745B4, game::sysio::main_offset(0x800745B4), 0x2C},
    {func_800745E0, game::sysio::main_offset(0x800745E0), 0x22C},
    {func_8007480C, game::sysio::main_offset(0x8007480C), 0xA4},
    {func_800748B0, game::sysio::main_offset(0x800748B0), 0x10},
    {func_800748C0, game::sysio::main_offset(0x800748C0), 0x18},
    {func_800748D8, game::sysio::main_offset(0x800748D8), 0x30},
    {func_80074908, game::sysio::main_offset(0x80074908), 0x1E0},
    {func_80074AE8, game::sysio::main_offset(0x80074AE8), 0x17C},
    {func_80074C64, game::sysio::main_offset(0x80074C64), 0x24},
    {func_80074C88, game::sysio::main_offset(0x80074C88), 0x17C},
    {func_80074E04, game::sysio::main_offset(0x80074E04), 0x21C},
    {func_80075020, game::sysio::main_offset(0x80075020), 0x100},
    {func_8007C540, game::sysio::main_offset(0x8007C540), 0xAC},
    {func_8007C5EC, game::sysio::main_offset(0x8007C5EC), 0x30},
    {func_8007C61C, game::sysio::main_offset(0x8007C61C), 0x24},
    {func_8007C640, game::sysio::main_offset(0x8007C640), 0x30},
    {func_8007CDA0, game::sysio::main_offset(0x8007CDA0), 0x2C},
    {func_8007CDCC, game::sysio::main_offset(0x8007CDCC), 0x73C},
});
