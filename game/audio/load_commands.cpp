// The driver commands that load, unload and start sequences and their banks,
// and the sequence-to-bank map they walk.
#include "game/function.h"
#include "audio/asset_loads.h"
#include "game/os.h"

namespace {

using namespace game::audio::a2;

int32_t resolve(uint8_t* rdram, zadove_context* ctx, int32_t kind, int32_t id) {
    return static_cast<int32_t>(game::call<func_800073BC>(rdram, ctx, kind, id));
}

struct BankList {
    uint32_t first;
    uint32_t count;
};

BankList bank_list(uint8_t* rdram, zadove_context* ctx, int32_t seq) {
    ZadoveStackFrame frame(ctx, 8);
    uint32_t first = static_cast<uint32_t>(game::call<func_80006C40>(rdram, ctx, seq, frame.addr(0)));
    return {first, rd<uint32_t>(rdram, frame.addr(0))};
}

// Loads the banks of a sequence in list order; the last is its default bank.
uint32_t load_banks(uint8_t* rdram, zadove_context* ctx, int32_t seq) {
    BankList list = bank_list(rdram, ctx, seq);
    uint32_t last = kNoItem;
    for (uint32_t i = 0; i < list.count; i++) {
        last = rd<uint8_t>(rdram, list.first + i);
        game::call<func_800070EC>(rdram, ctx, last);
    }
    return last;
}

uint32_t player_of(uint32_t n) { return kPlayers + kPlayerSize * n; }

void start_with_value(uint8_t* rdram, zadove_context* ctx, uint32_t value) {
    if (rd<int32_t>(rdram, kStopTimer) != 0) return;
    uint32_t p = static_cast<uint32_t>(ctx->r4);
    uint32_t seq = static_cast<uint32_t>(ctx->r5);
    wr<uint32_t>(rdram, player_of(p) + kPlayerStartValue, value);
    game::call<func_80006EB4>(rdram, ctx, p, seq);
}

}  // namespace


// Bank list of a sequence: a0 = sequence id, a1 = address of the count.
GAME_FUNC(0x80006C40, 0x68) {
    Frame f(rdram, ctx);
    uint32_t count_out = f.arg_u32(1);
    uint32_t seq = static_cast<uint32_t>(resolve(rdram, ctx, kSequences, f.arg_s32(0)));
    uint32_t map = rd<uint32_t>(rdram, kSeqBankMapPtr);
    uint32_t list = map + rd<uint16_t>(rdram, map + 2 * seq);
    uint32_t n = rd<uint8_t>(rdram, list);
    wr<uint32_t>(rdram, count_out, n);
    f.ret(n == 0 ? 0 : static_cast<int32_t>(list + 1));
}

// Load the banks of a sequence: a0 = sequence id, a1 = address for the last bank id.
GAME_FUNC(0x8000684C, 0xAC) {
    Frame f(rdram, ctx);
    uint32_t out = f.arg_u32(1);
    wr<uint32_t>(rdram, out, load_banks(rdram, ctx, f.arg_s32(0)));
}

// Preload sequence: a0 = sequence id, a1 = flags (bit 1 banks, bit 0 sequence).
GAME_FUNC(0x800068F8, 0x68) {
    Frame f(rdram, ctx);
    uint32_t flags = f.arg_u32(1);
    int32_t seq = resolve(rdram, ctx, kSequences, f.arg_s32(0));
    if (flags & 2) {
        ZadoveStackFrame frame(ctx, 8);
        f.call<func_8000684C>(seq, frame.addr(0));
    }
    if (flags & 1) f.call<func_80006FE0>(seq);
}

// Load the samples of one sound: a0 = bank id, a1 = instrument index or 0x7F, a2 = drum index.
GAME_FUNC(0x80006A44, 0xD0) {
    Frame f(rdram, ctx);
    int32_t bank = f.arg_s32(0);
    int32_t inst = f.arg_s32(1);
    int32_t drum = f.arg_s32(2);
    f.ret(0);
    auto load = [&](uint32_t sound) {
        return static_cast<int32_t>(f.call<func_80006960>(rd<uint32_t>(rdram, sound), bank));
    };
    if (inst < kDrumSelector) {
        uint32_t i = static_cast<uint32_t>(f.call<func_8000B808>(bank, inst));
        if (i == 0) {
            f.ret(-1);
            return;
        }
        int32_t r = 0;
        if (rd<uint8_t>(rdram, i + kInstLowKey) != 0) r |= load(i + kInstLowSound);
        r |= load(i + kInstMidSound);
        if (rd<uint8_t>(rdram, i + kInstHighKey) != kNoHighKey) r |= load(i + kInstHighSound);
        f.ret(r == 0 ? 0 : -1);
    } else if (inst == kDrumSelector) {
        uint32_t d = static_cast<uint32_t>(f.call<func_8000B8DC>(bank, drum));
        if (d == 0) {
            f.ret(-1);
            return;
        }
        f.ret(load(d + kDrumSound));
    }
}

// Load a sample bank asynchronously: a0 = id, a1 = pieces, a2 = reply data, a3 = reply queue.
GAME_FUNC(0x80006B14, 0x64) {
    Frame f(rdram, ctx);
    uint32_t pieces = f.arg_u32(1);
    uint32_t data = f.arg_u32(2);
    uint32_t queue = f.arg_u32(3);
    int32_t id = resolve(rdram, ctx, kSampleBanks, f.arg_s32(0));
    if (f.call<func_800078B4>(static_cast<int32_t>(kSampleBanks), id, pieces, data, queue) == 0) {
        // Already loading or no room: the requester still gets its reply.
        f.call<osSendMesg_zadove>(queue, 0u, 0);
    }
}

// Load the banks of a sequence asynchronously: a0 = sequence id, a1-a3 as above.
GAME_FUNC(0x80006B78, 0xC8) {
    Frame f(rdram, ctx);
    uint32_t pieces = f.arg_u32(1);
    uint32_t data = f.arg_u32(2);
    uint32_t queue = f.arg_u32(3);
    BankList list = bank_list(rdram, ctx, f.arg_s32(0));
    for (uint32_t i = 0; i < list.count; i++) {
        int32_t bank = resolve(rdram, ctx, kBanks, rd<uint8_t>(rdram, list.first + i));
        f.call<func_800078B4>(static_cast<int32_t>(kBanks), bank, pieces, data, queue);
    }
}

// Unload the banks of a sequence: a0 = sequence id; resident banks stay.
GAME_FUNC(0x80006CA8, 0xBC) {
    Frame f(rdram, ctx);
    BankList list = bank_list(rdram, ctx, f.arg_s32(0));
    for (uint32_t i = 0; i < list.count; i++) {
        int32_t bank = resolve(rdram, ctx, kBanks, rd<uint8_t>(rdram, list.first + i));
        if (rd<uint8_t>(rdram, kBankStatus + static_cast<uint32_t>(bank)) == kResidentStatus) continue;
        f.call<func_80006D64>(bank);
        f.call<func_8000675C>(bank, static_cast<int32_t>(kNotLoaded));
    }
}

// Forget bank: a0 = bank id.
GAME_FUNC(0x80006D64, 0xA8) {
    Frame f(rdram, ctx);
    int32_t bank = f.arg_s32(0);
    int16_t id = static_cast<int16_t>(bank);
    const uint32_t c = cache::kBankCache;
    constexpr uint32_t kSides[2] = {cache::kSide0, cache::kSide1};
    for (uint32_t side : kSides) {
        uint32_t e = c + cache::kTemporary + side;
        if (rd<int16_t>(rdram, e + entry::kId) == id) wr<int16_t>(rdram, e + entry::kId, -1);
    }
    int32_t count = rd<int32_t>(rdram, c + cache::kPersistentCount);
    if (count > cache::kMaxPersistent) count = cache::kMaxPersistent;
    for (int32_t i = 0; i < count; i++) {
        uint32_t e = c + cache::kPersistentEntries + entry::kStride * static_cast<uint32_t>(i);
        if (rd<int16_t>(rdram, e + entry::kId) == id) wr<int16_t>(rdram, e + entry::kId, -1);
    }
    f.call<func_8000344C>(bank);
}

// Start sequence: a0 = player, a1 = sequence id, a2 = argument (unused).
GAME_FUNC(0x80006E0C, 0x50) { start_with_value(rdram, ctx, 0); }

// Start sequence with value: a0 = player, a1 = sequence id, a2 = value.
GAME_FUNC(0x80006E5C, 0x58) {
    Frame f(rdram, ctx);
    start_with_value(rdram, ctx, f.arg_u32(2));
}

// Start sequence on a player: a0 = player, a1 = sequence id.
GAME_FUNC(0x80006EB4, 0x12C) {
    Frame f(rdram, ctx);
    uint32_t m = player_of(f.arg_u32(0));
    int32_t seq = resolve(rdram, ctx, kSequences, f.arg_s32(1));
    f.call<func_8000DAE8>(m);
    uint32_t last = load_banks(rdram, ctx, seq);
    uint32_t data = static_cast<uint32_t>(f.call<func_80006FE0>(seq));
    f.call<func_80010230>(m);
    wr<uint8_t>(rdram, m + kPlayerSeqId, static_cast<uint8_t>(seq));
    wr<uint8_t>(rdram, m + kPlayerBank, static_cast<uint8_t>(last));
    wr<uint8_t>(rdram, m + kPlayerFlags, rd<uint8_t>(rdram, m + kPlayerFlags) | 0x80);
    wr<uint32_t>(rdram, m + kPlayerSeqData, data);
    wr<uint32_t>(rdram, m + kPlayerScriptPos, data);
    wr<uint8_t>(rdram, m + kPlayerSkipByte, 0);
    wr<uint16_t>(rdram, m + kPlayerDelay, 0);
    wr<uint8_t>(rdram, m + kPlayerFlags, rd<uint8_t>(rdram, m + kPlayerFlags) & ~0x40);
    f.call<func_800101E0>(m);
}


