// The audio driver's background loads: items copied a piece per audio frame,
// samples a loaded bank marks for preloading, and the sample or sequence
// copies that sequence scripts ask for. Nothing here waits for a whole item.
#include "game/function.h"
#include "audio/background_loads.h"
#include "game/os.h"
#include "game/sections.h"

namespace {

using namespace game::audio::loads;

uint32_t state(uint32_t offset) { return kState + offset; }

uint32_t round16(uint32_t n) { return (n + 15) & ~15u; }

uint32_t status_addr(int kind, uint32_t id) {
    switch (kind) {
        case 0: return state(kSeqStatus) + id;
        case 1: return state(kBankStatus) + id;
        case 2: return state(kSampleBankStatus) + id;
        default: return 0;
    }
}

// Setters keep a resident item resident; id 0xFF stands for none.
void set_status(uint8_t* rdram, int kind, uint32_t id, uint8_t value) {
    uint32_t a = status_addr(kind, id);
    if (a == 0 || id == 0xFF) return;
    if (rd<uint8_t>(rdram, a) == 5) return;
    wr<uint8_t>(rdram, a, value);
}

uint32_t table_entry(uint8_t* rdram, int kind, uint32_t id) {
    if (kind < 0 || kind > 2) return 0;
    uint32_t table = rd<uint32_t>(rdram, state(kTables) + 4 * kind);
    if (table == 0) return 0;
    return table + 16 + 16 * id;
}

void send_nonblocking(uint8_t* rdram, zadove_context* ctx, uint32_t queue, uint32_t message) {
    game::call<osSendMesg_zadove>(rdram, ctx, queue, message, 0);
}

uint32_t sample_check(uint8_t* rdram, uint32_t s) {
    uint32_t w0 = rd<uint32_t>(rdram, s);
    return (w0 & sample::kSizeMask) + rd<uint32_t>(rdram, s + sample::kAddress) +
           ((w0 & sample::kMediumMask) >> sample::kMediumShift);
}

// The middle sample of an instrument or the sample of a drum (index - 128).
uint32_t sample_of(uint8_t* rdram, zadove_context* ctx, uint32_t bank, uint32_t index) {
    if (index < 128) {
        uint32_t inst = static_cast<uint32_t>(game::call_addr(rdram, ctx, neighbour::kInstrument, bank, index));
        return inst == 0 ? 0 : rd<uint32_t>(rdram, inst + 0x10);
    }
    uint32_t drum = static_cast<uint32_t>(game::call<func_8000B8DC>(rdram, ctx, bank, index - 128));
    return drum == 0 ? 0 : rd<uint32_t>(rdram, drum + 0x4);
}

// The record a new script load takes; a finished one becomes idle first.
uint32_t next_script_record(uint8_t* rdram) {
    int32_t j = rd<int32_t>(rdram, state(kScriptNext));
    uint32_t r = state(kScriptLoads) + sl::kSize * static_cast<uint32_t>(j & 1);
    if (rd<int32_t>(rdram, r + sl::kState) == sl::kDone) wr<int32_t>(rdram, r + sl::kState, sl::kIdle);
    return r;
}

void toggle_script_record(uint8_t* rdram) {
    int32_t j = rd<int32_t>(rdram, state(kScriptNext));
    wr<int32_t>(rdram, state(kScriptNext), j ^ 1);
}

// An item is complete: record its status, make a bank usable, tell the
// requester.
void finish_item(uint8_t* rdram, zadove_context* ctx, uint32_t r) {
    uint32_t msg = rd<uint32_t>(rdram, r + al::kMessage);
    int kind = static_cast<int>((msg >> 16) & 0xFF);
    uint32_t id = (msg >> 8) & 0xFF;
    uint8_t status = static_cast<uint8_t>(msg & 0xFF);
    if (kind == 0 || kind == 2) {
        set_status(rdram, kind, id, status);
    } else if (kind == 1) {
        set_status(rdram, kind, id, status);
        // Relocation record: ids, addresses, media of the two sample banks.
        ZadoveStackFrame frame(ctx, 24);
        uint32_t rec = frame.addr();
        uint32_t info = rd<uint32_t>(rdram, state(kBankInfo)) + 12 * id;
        for (uint32_t side = 0; side < 2; side++) {
            uint32_t sb = rd<uint8_t>(rdram, info + 2 + side);
            wr<uint32_t>(rdram, rec + 4 * side, sb);
            wr<uint32_t>(rdram, rec + 8 + 4 * side, 0);
            wr<uint32_t>(rdram, rec + 16 + 4 * side, 0);
            if (sb != 0xFF) {
                uint32_t a = static_cast<uint32_t>(
                    game::call<func_80007014>(rdram, ctx, sb, rec + 16 + 4 * side));
                wr<uint32_t>(rdram, rec + 8 + 4 * side, a);
            }
        }
        game::call<func_80008C3C>(rdram, ctx, id, rd<uint32_t>(rdram, r + al::kRamStart), rec, 1);
    }
    wr<uint8_t>(rdram, r + al::kInUse, 0);
    send_nonblocking(rdram, ctx, rd<uint32_t>(rdram, r + al::kQueue), msg);
}

void request_item_piece(uint8_t* rdram, zadove_context* ctx, uint32_t r, uint32_t size) {
    if (rd<int8_t>(rdram, r + al::kMedium) == 1) {
        game::call<func_80008AE8>(rdram, ctx, rd<uint32_t>(rdram, r + al::kDevNext),
                    rd<uint32_t>(rdram, r + al::kRamNext), size, 0);
    } else {
        game::call<func_80008A58>(rdram, ctx, r, size);
    }
}

void request_script_piece(uint8_t* rdram, zadove_context* ctx, uint32_t r, uint32_t size) {
    if (rd<uint8_t>(rdram, r + sl::kMedium) == 1) {
        game::call<func_80008588>(rdram, ctx, rd<uint32_t>(rdram, r + sl::kDevNext),
                    rd<uint32_t>(rdram, r + sl::kRamNext), size, 0);
    } else {
        game::call<func_80008504>(rdram, ctx, r, size);
    }
}

}  // namespace

GAME_FUNC(0x80007B44, 0x30) {
    Frame f(rdram, ctx);
    uint32_t reset = f.arg_u32(0);
    f.call<func_80008378>(reset);
    f.call<func_80008FF8>(reset);
    f.call<func_8000877C>(reset);
}

GAME_FUNC(0x800078B4, 0x290) {
    Frame f(rdram, ctx);
    int kind = static_cast<int>(f.arg_u32(0));
    uint32_t id = f.arg_u32(1);
    uint32_t pieces = f.arg_u32(2);
    uint32_t data = f.arg_u32(3);
    uint32_t queue = f.arg_u32(4);

    uint32_t sa = status_addr(kind, id);
    if (sa != 0 && rd<uint8_t>(rdram, sa) == 1) {
        f.ret(0);
        return;
    }
    uint32_t found = static_cast<uint32_t>(f.call<func_800073F8>(kind, id));
    if (found != 0) {
        send_nonblocking(rdram, ctx, queue, data << 24);
        set_status(rdram, kind, id, 2);
        f.ret(static_cast<int32_t>(found));
        return;
    }
    uint32_t e = table_entry(rdram, kind, id);
    if (e == 0) {
        f.ret(0);
        return;
    }
    uint32_t size = round16(rd<uint32_t>(rdram, e + 0x4));
    int8_t medium = rd<int8_t>(rdram, e + 0x8);
    int8_t policy = rd<int8_t>(rdram, e + 0x9);
    uint32_t final_status = 2;
    uint32_t dest = 0;
    switch (policy) {
        case 0:
            dest = static_cast<uint32_t>(f.call<func_80005698>(kind, id, size));
            final_status = 5;
            break;
        case 1:
            dest = static_cast<uint32_t>(f.call<func_80003A5C>(kind, size, 1, id));
            break;
        case 2:
            dest = static_cast<uint32_t>(f.call<func_80003A5C>(kind, size, 0, id));
            break;
        case 3:
        case 4:
            dest = static_cast<uint32_t>(f.call<func_80003A5C>(kind, size, 2, id));
            break;
        default:
            break;  // no cache takes other policies
    }
    if (dest == 0) {
        f.ret(0);
        return;
    }
    uint32_t message = (data << 24) | ((static_cast<uint32_t>(kind) & 0xFF) << 16) | ((id & 0xFF) << 8) | final_status;
    f.call<func_80008668>(rd<uint32_t>(rdram, e), dest, size, static_cast<int32_t>(medium), pieces,
                queue, message);
    set_status(rdram, kind, id, 1);
    f.ret(static_cast<int32_t>(dest));
}

GAME_FUNC(0x80008668, 0x114) {
    Frame f(rdram, ctx);
    uint32_t dev = f.arg_u32(0);
    uint32_t ram = f.arg_u32(1);
    int32_t size = f.arg_s32(2);
    int8_t medium = static_cast<int8_t>(f.arg_u32(3));
    int32_t pieces = static_cast<int32_t>(f.arg_u32(4));
    uint32_t queue = f.arg_u32(5);
    uint32_t message = f.arg_u32(6);

    for (int i = 0; i < kNumAsyncLoads; i++) {
        uint32_t r = state(kAsyncLoads) + al::kSize * static_cast<uint32_t>(i);
        if (rd<uint8_t>(rdram, r + al::kInUse) != 0) continue;
        wr<uint8_t>(rdram, r + al::kInUse, 1);
        wr<int8_t>(rdram, r + al::kCountdown, 3);
        wr<int8_t>(rdram, r + al::kMedium, medium);
        wr<uint32_t>(rdram, r + al::kRamStart, ram);
        wr<uint32_t>(rdram, r + al::kRamNext, ram);
        wr<uint32_t>(rdram, r + al::kDevNext, dev);
        wr<int32_t>(rdram, r + al::kBytesLeft, size);
        int32_t piece = 4096;
        if (pieces != 0) {
            piece = ((size / pieces) + 255) & ~255;
            if (piece < 256) piece = 256;
        }
        wr<int32_t>(rdram, r + al::kPieceSize, piece);
        wr<uint32_t>(rdram, r + al::kMessage, message);
        wr<uint32_t>(rdram, r + al::kQueue, queue);
        f.call<osCreateMesgQueue_zadove>(r + al::kReplyQueue, r + al::kReplySlot, 1);
        f.ret(static_cast<int32_t>(r));
        return;
    }
    f.ret(0);
}

GAME_FUNC(0x8000877C, 0x84) {
    Frame f(rdram, ctx);
    uint32_t reset = f.arg_u32(0);
    if (rd<int32_t>(rdram, state(kStopTimer)) == 1) return;
    for (int i = 0; i < kNumAsyncLoads; i++) {
        uint32_t r = state(kAsyncLoads) + al::kSize * static_cast<uint32_t>(i);
        if (rd<uint8_t>(rdram, r + al::kInUse) != 0) f.call<func_80008800>(r, reset);
    }
}

GAME_FUNC(0x80008800, 0x258) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    uint32_t reset = f.arg_u32(1);
    int8_t countdown = rd<int8_t>(rdram, r + al::kCountdown);
    if (countdown >= 2) {
        wr<int8_t>(rdram, r + al::kCountdown, static_cast<int8_t>(countdown - 1));
        return;
    }
    if (countdown == 1) {
        wr<int8_t>(rdram, r + al::kCountdown, 0);
    } else if (reset == 0) {
        if (static_cast<int32_t>(f.call<osRecvMesg_zadove>(r + al::kReplyQueue, 0, 0)) == -1) {
            return;
        }
    } else {
        // A reset only collects the outstanding piece and drops the load.
        f.call<osRecvMesg_zadove>(r + al::kReplyQueue, 0, 1);
        wr<uint8_t>(rdram, r + al::kInUse, 0);
        return;
    }

    int32_t left = rd<int32_t>(rdram, r + al::kBytesLeft);
    int32_t piece = rd<int32_t>(rdram, r + al::kPieceSize);
    if (left == 0) {
        finish_item(rdram, ctx, r);
    } else if (left < piece) {
        request_item_piece(rdram, ctx, r, static_cast<uint32_t>(left));
        wr<int32_t>(rdram, r + al::kBytesLeft, 0);
    } else {
        request_item_piece(rdram, ctx, r, static_cast<uint32_t>(piece));
        wr<int32_t>(rdram, r + al::kBytesLeft, left - piece);
        wr<uint32_t>(rdram, r + al::kDevNext, rd<uint32_t>(rdram, r + al::kDevNext) + piece);
        wr<uint32_t>(rdram, r + al::kRamNext, rd<uint32_t>(rdram, r + al::kRamNext) + piece);
    }
}

GAME_FUNC(0x80008A58, 0x90) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    uint32_t size = round16(f.arg_u32(1));
    uint32_t ram = rd<uint32_t>(rdram, r + al::kRamNext);
    f.call<func_8000AC90>(ram, size);
    f.call<osCreateMesgQueue_zadove>(r + al::kReplyQueue, r + al::kReplySlot, 1);
    f.call<func_800077AC>(r + al::kIoMesg, 0, 0, rd<uint32_t>(rdram, r + al::kDevNext),
                     ram, size, r + al::kReplyQueue, static_cast<int32_t>(rd<int8_t>(rdram, r + al::kMedium)),
                     kItemPieceLabel);
}

// Medium 1 has no transfer: its piece requests do nothing.
GAME_FUNC(0x80008AE8, 0x14) {}
GAME_FUNC(0x80008588, 0x14) {}

GAME_FUNC(0x80008FF8, 0x1C0) {
    Frame f(rdram, ctx);
    uint32_t reset = f.arg_u32(0);
    int32_t n = rd<int32_t>(rdram, state(kPreloadCount));
    uint32_t queue = state(kPreloadQueue);
    if (n < 1) {
        f.ret(1);
        return;
    }
    if (reset != 0) {
        f.call<osRecvMesg_zadove>(queue, 0, 0);
        wr<int32_t>(rdram, state(kPreloadCount), 0);
        f.ret(0);
        return;
    }
    uint32_t message = 0;
    {
        ZadoveStackFrame frame(ctx, 8);
        if (static_cast<int32_t>(f.call<osRecvMesg_zadove>(queue, frame.addr(), 0)) == -1) {
            f.ret(0);
            return;
        }
        message = rd<uint32_t>(rdram, frame.addr());
    }
    uint32_t index = message >> 24;
    if (index < static_cast<uint32_t>(kNumPreloads)) {
        uint32_t p = state(kPreloads) + pl::kSize * index;
        if (rd<int32_t>(rdram, p + pl::kState) == 0) {
            uint32_t s = rd<uint32_t>(rdram, p + pl::kSample);
            if (rd<uint32_t>(rdram, p + pl::kCheck) == sample_check(rdram, s)) {
                wr<uint32_t>(rdram, s, rd<uint32_t>(rdram, s) & ~sample::kMediumMask);
                wr<uint32_t>(rdram, s + sample::kAddress, rd<uint32_t>(rdram, p + pl::kDest));
            }
            wr<int32_t>(rdram, p + pl::kState, 1);
        }
    }
    // Take the next pending preload from the end of the list.
    while (n > 0) {
        uint32_t p = state(kPreloads) + pl::kSize * static_cast<uint32_t>(n - 1);
        if (rd<int32_t>(rdram, p + pl::kState) == 1) {
            n--;
            continue;
        }
        uint32_t s = rd<uint32_t>(rdram, p + pl::kSample);
        if (rd<uint32_t>(rdram, p + pl::kCheck) == sample_check(rdram, s)) {
            uint32_t w0 = rd<uint32_t>(rdram, s);
            uint32_t size = w0 & sample::kSizeMask;
            int32_t medium = static_cast<int32_t>((w0 & sample::kMediumMask) >> sample::kMediumShift);
            wr<int32_t>(rdram, state(kPreloadCount), n);
            f.call<func_80008668>(rd<uint32_t>(rdram, s + sample::kAddress),
                        rd<uint32_t>(rdram, p + pl::kDest), size, medium, (size >> 12) + 1, queue,
                        rd<uint32_t>(rdram, p + pl::kMessage));
            f.ret(1);
            return;
        }
        wr<int32_t>(rdram, p + pl::kState, 1);
        n--;
    }
    wr<int32_t>(rdram, state(kPreloadCount), n);
    f.ret(1);
}

GAME_FUNC(0x80008378, 0x18C) {
    Frame f(rdram, ctx);
    uint32_t reset = f.arg_u32(0);
    for (uint32_t j = 0; j < 2; j++) {
        uint32_t r = state(kScriptLoads) + sl::kSize * j;
        int32_t st = rd<int32_t>(rdram, r + sl::kState);
        if (st == sl::kRequested) {
            wr<int32_t>(rdram, r + sl::kState, sl::kRunning);
        } else if (st == sl::kRunning) {
            f.call<osRecvMesg_zadove>(r + sl::kReplyQueue, 0, 1);
            if (reset != 0) continue;
        } else {
            continue;
        }
        int32_t left = rd<int32_t>(rdram, r + sl::kBytesLeft);
        if (left == 0) {
            f.call<func_80008304>(r);
            wr<int32_t>(rdram, r + sl::kState, sl::kDone);
            wr<uint8_t>(rdram, rd<uint32_t>(rdram, r + sl::kStatusByte), 1);
        } else if (left < sl::kPiece) {
            request_script_piece(rdram, ctx, r, static_cast<uint32_t>(left));
            wr<int32_t>(rdram, r + sl::kBytesLeft, 0);
        } else {
            request_script_piece(rdram, ctx, r, sl::kPiece);
            wr<int32_t>(rdram, r + sl::kBytesLeft, left - sl::kPiece);
            wr<uint32_t>(rdram, r + sl::kDevNext, rd<uint32_t>(rdram, r + sl::kDevNext) + sl::kPiece);
            wr<uint32_t>(rdram, r + sl::kRamNext, rd<uint32_t>(rdram, r + sl::kRamNext) + sl::kPiece);
        }
    }
}

GAME_FUNC(0x800080E8, 0x1B0) {
    Frame f(rdram, ctx);
    uint32_t bank = f.arg_u32(0);
    uint32_t index = f.arg_u32(1) & 0xFF;
    uint32_t status = f.arg_u32(2);

    uint32_t s = sample_of(rdram, ctx, bank, index);
    if (s == 0) {
        wr<uint8_t>(rdram, status, 0);
        f.ret(-1);
        return;
    }
    uint32_t w0 = rd<uint32_t>(rdram, s);
    uint32_t medium = (w0 & sample::kMediumMask) >> sample::kMediumShift;
    if (medium == 0) {
        wr<uint8_t>(rdram, status, 2);
        f.ret(0);
        return;
    }
    uint32_t r = next_script_record(rdram);
    wr<uint32_t>(rdram, r + sl::kStatusByte, status);
    for (uint32_t w = 0; w < 4; w++) wr<uint32_t>(rdram, r + sl::kSampleCopy + 4 * w, rd<uint32_t>(rdram, s + 4 * w));
    uint32_t size = w0 & sample::kSizeMask;
    uint32_t dev = rd<uint32_t>(rdram, s + sample::kAddress);
    uint32_t dest =
        static_cast<uint32_t>(f.call<func_8000571C>(size, bank, dev, medium));
    if (dest == 0) {
        wr<uint32_t>(rdram, r + sl::kRamNext, 0);
        uint32_t codec = w0 >> sample::kCodecShift;
        wr<uint8_t>(rdram, status, (medium == 1 || codec == 2) ? 0 : 3);
        f.ret(-1);
        return;
    }
    wr<uint32_t>(rdram, r + sl::kRamNext, dest);
    wr<uint32_t>(rdram, r + sl::kRamStart, dest);
    wr<int32_t>(rdram, r + sl::kState, sl::kRequested);
    wr<int32_t>(rdram, r + sl::kBytesLeft, static_cast<int32_t>(round16(size)));
    wr<uint32_t>(rdram, r + sl::kDevNext, dev);
    wr<uint8_t>(rdram, r + sl::kMedium, static_cast<uint8_t>(medium));
    wr<uint8_t>(rdram, r + sl::kId, static_cast<uint8_t>(bank));
    wr<uint8_t>(rdram, r + sl::kIndex, static_cast<uint8_t>(index));
    toggle_script_record(rdram);
    f.ret(0);
}

GAME_FUNC(0x8000859C, 0xCC) {
    Frame f(rdram, ctx);
    uint32_t seq = f.arg_u32(0);
    uint32_t dest = f.arg_u32(1);
    uint32_t status = f.arg_u32(2);

    // An alias entry (size 0) names the entry it stands for; one level only.
    uint32_t e = table_entry(rdram, 0, seq);
    if (e != 0 && rd<uint32_t>(rdram, e + 0x4) == 0) {
        seq = rd<uint32_t>(rdram, e);
        e = table_entry(rdram, 0, seq);
    }
    uint32_t r = next_script_record(rdram);
    wr<uint32_t>(rdram, r + sl::kSampleDev, 0);
    wr<uint32_t>(rdram, r + sl::kStatusByte, status);
    wr<int32_t>(rdram, r + sl::kState, sl::kRequested);
    wr<uint32_t>(rdram, r + sl::kRamNext, dest);
    wr<uint32_t>(rdram, r + sl::kRamStart, dest);
    wr<int32_t>(rdram, r + sl::kBytesLeft, static_cast<int32_t>(round16(rd<uint32_t>(rdram, e + 0x4))));
    wr<uint32_t>(rdram, r + sl::kDevNext, rd<uint32_t>(rdram, e));
    wr<uint8_t>(rdram, r + sl::kId, static_cast<uint8_t>(seq));
    wr<uint8_t>(rdram, r + sl::kMedium, rd<uint8_t>(rdram, e + 0x8));
    toggle_script_record(rdram);
    f.ret(0);
}

GAME_FUNC(0x80008298, 0x6C) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(
        sample_of(rdram, ctx, f.arg_u32(0), f.arg_u32(1))));
}

GAME_FUNC(0x80008304, 0x74) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    if (rd<uint32_t>(rdram, r + sl::kSampleDev) == 0) return;  // a sequence load
    uint32_t s = sample_of(rdram, ctx, rd<uint8_t>(rdram, r + sl::kId), rd<uint8_t>(rdram, r + sl::kIndex));
    if (s == 0) return;
    for (uint32_t w = 0; w < 4; w++) wr<uint32_t>(rdram, r + sl::kSampleCopy + 4 * w, rd<uint32_t>(rdram, s + 4 * w));
    wr<uint32_t>(rdram, s + sample::kAddress, rd<uint32_t>(rdram, r + sl::kRamStart));
    wr<uint32_t>(rdram, s, rd<uint32_t>(rdram, s) & ~sample::kMediumMask);
}

GAME_FUNC(0x80008504, 0x84) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    uint32_t size = f.arg_u32(1);
    uint32_t ram = rd<uint32_t>(rdram, r + sl::kRamNext);
    f.call<func_8000AC90>(ram, size);
    f.call<osCreateMesgQueue_zadove>(r + sl::kReplyQueue, r + sl::kReplySlot, 1);
    f.call<func_800077AC>(r + sl::kIoMesg, 0, 0, rd<uint32_t>(rdram, r + sl::kDevNext),
                     ram, size, r + sl::kReplyQueue, static_cast<int32_t>(rd<uint8_t>(rdram, r + sl::kMedium)),
                     kScriptPieceLabel);
}

GAME_FUNC(0x800080D4, 0x14) {
    for (uint32_t j = 0; j < 2; j++) wr<int32_t>(rdram, state(kScriptLoads) + sl::kSize * j + sl::kState, sl::kIdle);
}

