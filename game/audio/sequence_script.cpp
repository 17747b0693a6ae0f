// Script interpreters of the sequence player: the common commands shared by
// all three script kinds, and the drivers of the sequence and channel scripts.
#include "game/function.h"
#include "audio/sequence_player.h"

namespace {

using namespace game::audio::seq;

constexpr uint8_t kFirstCommon = 0xF2;

// Runs the common commands from the cursor at s; returns the first
// non-common opcode's result: >0 delay, -1 end, or -2 for an opcode this
// interpreter does not handle (left unread so the next tick meets it again).
int32_t run_common(uint8_t* rdram, uint32_t base, uint32_t s) {
    for (int guard = 0; guard < 0x10000; guard++) {
        uint32_t pos = rd<uint32_t>(rdram, s + script::kPosition);
        uint8_t op = rd<uint8_t>(rdram, pos);
        if (op < kFirstCommon) return -2;
        pos++;
        auto u8 = [&]() { return rd<uint8_t>(rdram, pos++); };
        auto u16 = [&]() {
            uint16_t v = static_cast<uint16_t>((rd<uint8_t>(rdram, pos) << 8) | rd<uint8_t>(rdram, pos + 1));
            pos += 2;
            return v;
        };
        int8_t value = rd<int8_t>(rdram, s + script::kValue);
        uint8_t depth = rd<uint8_t>(rdram, s + script::kDepth);
        auto push = [&](uint32_t addr) {
            wr<uint32_t>(rdram, s + script::kStack + 4 * (depth & 3), addr);
            depth++;
        };
        int32_t result = 0;
        switch (op) {
            case 0xF2: { int8_t d = static_cast<int8_t>(u8()); if (value < 0) pos += d; break; }
            case 0xF3: { int8_t d = static_cast<int8_t>(u8()); if (value == 0) pos += d; break; }
            case 0xF4: { int8_t d = static_cast<int8_t>(u8()); pos += d; break; }
            case 0xF5: { uint16_t o = u16(); if (value >= 0) pos = base + o; break; }
            case 0xF6: depth--; break;
            case 0xF7: {
                uint32_t c = s + script::kCounters + ((depth - 1) & 3);
                uint8_t n = static_cast<uint8_t>(rd<uint8_t>(rdram, c) - 1);
                wr<uint8_t>(rdram, c, n);
                if (n != 0) pos = rd<uint32_t>(rdram, s + script::kStack + 4 * ((depth - 1) & 3));
                else depth--;
                break;
            }
            case 0xF8: {
                uint8_t n = u8();
                wr<uint8_t>(rdram, s + script::kCounters + (depth & 3), n);
                push(pos);
                break;
            }
            case 0xF9: { uint16_t o = u16(); if (value < 0) pos = base + o; break; }
            case 0xFA: { uint16_t o = u16(); if (value == 0) pos = base + o; break; }
            case 0xFB: pos = base + u16(); break;
            case 0xFC: { uint16_t o = u16(); push(pos); pos = base + o; break; }
            case 0xFD: { uint8_t b = u8(); result = b < 0x80 ? b : (((b & 0x7F) << 8) | u8()); break; }
            case 0xFE: result = 1; break;
            default:  // 0xFF
                if (depth > 0) {
                    depth--;
                    pos = rd<uint32_t>(rdram, s + script::kStack + 4 * (depth & 3));
                } else {
                    result = -1;
                }
                break;
        }
        wr<uint32_t>(rdram, s + script::kPosition, pos);
        wr<uint8_t>(rdram, s + script::kDepth, depth);
        if (result != 0) return result;
    }
    return 1;
}

}  // namespace

namespace game::audio::seq {

bool run_sequence_script(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    int32_t r = run_common(rdram, rd<uint32_t>(rdram, p + player::kSeqBase), p + player::kScript);
    if (r == -1) {
        stop_player_record(rdram, ctx, p);
        return false;
    }
    if (r > 0) wr<uint16_t>(rdram, p + player::kDelay, static_cast<uint16_t>(r));
    return true;
}

bool run_channel_script(uint8_t* rdram, zadove_context*, uint32_t ch) {
    uint32_t p = rd<uint32_t>(rdram, ch + channel::kPlayer);
    int32_t r = run_common(rdram, rd<uint32_t>(rdram, p + player::kSeqBase), ch + channel::kScript);
    if (r == -1) return false;
    if (r > 0) wr<uint16_t>(rdram, ch + channel::kDelay, static_cast<uint16_t>(r));
    return true;
}

}  // namespace game::audio::seq

