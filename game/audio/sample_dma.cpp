// Sample DMA buffers: windows of ROM sample data reused once not asked for
// during a few frames. Short-lived and long-lived buffers have a reuse queue each.
#include "game/function.h"
#include "audio/driver_frame.h"
#include "audio/asset_loads.h"
#include "audio/sample_caches.h"
#include "game/sections.h"

namespace {

using namespace game::audio::a7;
namespace a1 = game::audio::a1;

uint32_t field(uint32_t off) { return a1::kDriver + off; }
uint32_t buf(uint8_t* rdram, uint32_t i) { return rd<uint32_t>(rdram, field(dmabuf::kArray)) + dmabuf::kRecSize * i; }

struct Queue {
    uint32_t entries, read, write;
};
constexpr Queue kShortQ{dmabuf::kQueue1, dmabuf::kRead1, dmabuf::kWrite1};
constexpr Queue kLongQ{dmabuf::kQueue2, dmabuf::kRead2, dmabuf::kWrite2};

uint8_t qget(uint8_t* rdram, const Queue& q, uint8_t pos) { return rd<uint8_t>(rdram, field(q.entries) + pos); }
void qset(uint8_t* rdram, const Queue& q, uint8_t pos, uint8_t v) { wr<uint8_t>(rdram, field(q.entries) + pos, v); }
bool qempty(uint8_t* rdram, const Queue& q) {
    return rd<uint8_t>(rdram, field(q.read)) == rd<uint8_t>(rdram, field(q.write));
}

// Takes buffer b out of the middle of its queue: the entry at the read
// position fills its place.
void take_out(uint8_t* rdram, const Queue& q, uint32_t b) {
    uint8_t read = rd<uint8_t>(rdram, field(q.read));
    uint8_t pos = rd<uint8_t>(rdram, b + dmabuf::kPos);
    if (pos != read) {
        uint8_t moved = qget(rdram, q, read);
        qset(rdram, q, pos, moved);
        wr<uint8_t>(rdram, buf(rdram, moved) + dmabuf::kPos, pos);
    }
    wr<uint8_t>(rdram, field(q.read), static_cast<uint8_t>(read + 1));
}

uint8_t pop(uint8_t* rdram, const Queue& q) {
    uint8_t read = rd<uint8_t>(rdram, field(q.read));
    wr<uint8_t>(rdram, field(q.read), static_cast<uint8_t>(read + 1));
    return qget(rdram, q, read);
}

bool holds(uint8_t* rdram, uint32_t b, uint32_t rom, uint32_t n) {
    uint32_t delta = rom - rd<uint32_t>(rdram, b + dmabuf::kRom);
    return delta <= static_cast<uint32_t>(rd<uint16_t>(rdram, b + dmabuf::kSize)) - n;
}

void age(uint8_t* rdram, const Queue& q, uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; i++) {
        uint32_t b = buf(rdram, i);
        uint8_t ttl = rd<uint8_t>(rdram, b + dmabuf::kTtl);
        if (ttl == 0) continue;
        if (ttl == 1) {
            uint8_t w = rd<uint8_t>(rdram, field(q.write));
            wr<uint8_t>(rdram, b + dmabuf::kPos, w);
            qset(rdram, q, w, static_cast<uint8_t>(i));
            wr<uint8_t>(rdram, field(q.write), static_cast<uint8_t>(w + 1));
        }
        wr<uint8_t>(rdram, b + dmabuf::kTtl, static_cast<uint8_t>(ttl - 1));
    }
}

}  // namespace


GAME_FUNC(0x80005F80, 0xEC) {
    uint32_t shorts = rd<uint32_t>(rdram, field(dmabuf::kShortCount));
    uint32_t count = rd<uint32_t>(rdram, field(dmabuf::kCount));
    age(rdram, kShortQ, 0, shorts);
    age(rdram, kLongQ, shorts, count);
    wr<int32_t>(rdram, field(dmabuf::kAsked), 0);
}

GAME_FUNC(0x8000606C, 0x33C) {
    Frame f(rdram, ctx);
    uint32_t rom = f.arg_u32(0), n = f.arg_u32(1);
    bool longlived = f.arg_u32(2) != 0;
    uint32_t index_ptr = f.arg_u32(3), medium = f.arg_u32(4);
    uint32_t shorts = rd<uint32_t>(rdram, field(dmabuf::kShortCount));
    uint32_t count = rd<uint32_t>(rdram, field(dmabuf::kCount));
    uint8_t index = rd<uint8_t>(rdram, index_ptr);
    uint32_t taken = 0;
    bool have = false;

    if (longlived || index >= shorts) {
        for (uint32_t i = shorts; i < count; i++) {
            uint32_t b = buf(rdram, i);
            if (!holds(rdram, b, rom, n)) continue;
            if (rd<uint8_t>(rdram, b + dmabuf::kTtl) == 0 && !qempty(rdram, kLongQ)) take_out(rdram, kLongQ, b);
            wr<uint8_t>(rdram, b + dmabuf::kTtl, dmabuf::kTtlLong);
            wr<uint8_t>(rdram, index_ptr, static_cast<uint8_t>(i));
            f.ret(static_cast<int32_t>(rd<uint32_t>(rdram, b) + (rom - rd<uint32_t>(rdram, b + dmabuf::kRom))));
            return;
        }
        if (longlived && !qempty(rdram, kLongQ)) {
            taken = pop(rdram, kLongQ);
            have = true;
        }
    }
    if (!have) {
        if (!longlived) {
            for (int64_t k = -1; k < static_cast<int64_t>(shorts); k++) {
                uint32_t i = k < 0 ? index : static_cast<uint32_t>(k);
                if (i >= shorts) continue;
                uint32_t b = buf(rdram, i);
                if (!holds(rdram, b, rom, n)) continue;
                if (rd<uint8_t>(rdram, b + dmabuf::kTtl) == 0) take_out(rdram, kShortQ, b);
                wr<uint8_t>(rdram, b + dmabuf::kTtl, dmabuf::kTtlShort);
                f.ret(static_cast<int32_t>(rd<uint32_t>(rdram, b) + (rom - rd<uint32_t>(rdram, b + dmabuf::kRom))));
                return;
            }
        }
        if (qempty(rdram, kShortQ)) {
            f.ret(0);
            return;
        }
        taken = pop(rdram, kShortQ);
    }

    uint32_t b = buf(rdram, taken);
    uint32_t aligned = rom & ~0xFu;
    uint16_t size = rd<uint16_t>(rdram, b + dmabuf::kSize);
    wr<uint8_t>(rdram, b + dmabuf::kTtl, dmabuf::kTtlFill);
    wr<uint32_t>(rdram, b + dmabuf::kRom, aligned);
    wr<uint16_t>(rdram, b + dmabuf::kFilled, size);
    uint32_t dmas = rd<uint32_t>(rdram, field(a1::drv::kDmasStarted));
    uint32_t mesg = field(dmabuf::kIoMessages) + dmabuf::kIoMessageSize * dmas;
    wr<uint32_t>(rdram, field(a1::drv::kDmasStarted), dmas + 1);
    f.call<func_800077AC>(mesg, 0, 0, aligned, rd<uint32_t>(rdram, b), static_cast<uint32_t>(size),
                dmabuf::kReplyQueue, medium, 0);
    wr<uint8_t>(rdram, index_ptr, static_cast<uint8_t>(taken));
    f.ret(static_cast<int32_t>(rd<uint32_t>(rdram, b) + (rom - aligned)));
}


