// Sample DMA buffers: windows of ROM sample data reused once not asked for
// during a few frames. Short-lived and long-lived buffers have a reuse queue each.
#include <algorithm>

#include "game/function.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_pools.h"
#include "game/records/sample_dma.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;
using Buffer = SampleDmaBuffer;

uint32_t buf(const Frame& f, uint32_t i) { return f.get(Driver::kAddress, Driver::dma_buffers) + Buffer::kSize * i; }

// One reuse queue: a ring of 256 buffer indices with its read and write positions.
struct Queue {
    ArrayField<uint8_t, 256> entries;
    Field<uint8_t> read, write;
};
constexpr Queue kShortQ{Driver::short_dma_queue, Driver::short_dma_read, Driver::short_dma_write};
constexpr Queue kLongQ{Driver::long_dma_queue, Driver::long_dma_read, Driver::long_dma_write};

uint8_t qget(const Frame& f, const Queue& q, uint8_t pos) { return f.get(Driver::kAddress, q.entries[pos]); }
void qset(const Frame& f, const Queue& q, uint8_t pos, uint8_t v) { f.set(Driver::kAddress, q.entries[pos], v); }
uint8_t qread(const Frame& f, const Queue& q) { return f.get(Driver::kAddress, q.read); }
uint8_t qwrite(const Frame& f, const Queue& q) { return f.get(Driver::kAddress, q.write); }
bool qempty(const Frame& f, const Queue& q) { return qread(f, q) == qwrite(f, q); }

// Takes buffer b out of the middle of its queue: the entry at the read
// position fills its place.
void take_out(const Frame& f, const Queue& q, uint32_t b) {
    uint8_t read = qread(f, q);
    uint8_t pos = f.get(b, Buffer::queue_pos);
    if (pos != read) {
        uint8_t moved = qget(f, q, read);
        qset(f, q, pos, moved);
        f.set(buf(f, moved), Buffer::queue_pos, pos);
    }
    f.set(Driver::kAddress, q.read, static_cast<uint8_t>(read + 1));
}

uint8_t pop(const Frame& f, const Queue& q) {
    uint8_t read = qread(f, q);
    f.set(Driver::kAddress, q.read, static_cast<uint8_t>(read + 1));
    return qget(f, q, read);
}

bool holds(const Frame& f, uint32_t b, uint32_t rom, uint32_t n) {
    uint32_t delta = rom - f.get(b, Buffer::rom);
    return delta <= static_cast<uint32_t>(f.get(b, Buffer::size)) - n;
}

// A buffer whose time runs out joins its reuse queue.
void age(const Frame& f, const Queue& q, uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; i++) {
        uint32_t b = buf(f, i);
        uint8_t ttl = f.get(b, Buffer::ttl);
        if (ttl == 0) continue;
        if (ttl == 1) {
            uint8_t w = qwrite(f, q);
            f.set(b, Buffer::queue_pos, w);
            qset(f, q, w, static_cast<uint8_t>(i));
            f.set(Driver::kAddress, q.write, static_cast<uint8_t>(w + 1));
        }
        f.set(b, Buffer::ttl, static_cast<uint8_t>(ttl - 1));
    }
}

// Buffers made from the work pool, or from the spare pool when the work
// pool runs out; making stops at the first buffer that gets no memory.
uint32_t make_buffers(const Frame& f, uint32_t first, uint32_t wanted) {
    const uint32_t size = static_cast<uint32_t>(f.get(Driver::kAddress, Driver::dma_buffer_size));
    const uint32_t spare = Driver::spare_pool.at(Driver::kAddress);
    uint32_t count = first;
    for (uint32_t i = 0; i < wanted; i++) {
        uint32_t block =
            static_cast<uint32_t>(f.call<audio_pool_alloc_uncached>(Driver::work_pool.at(Driver::kAddress), size));
        if (block == 0 && f.get(spare, AudioPool::start) != 0)
            block = static_cast<uint32_t>(f.call<audio_pool_alloc_uncached>(spare, size));
        if (block == 0) break;
        const uint32_t b = buf(f, count);
        f.set(b, Buffer::addr, block);
        f.set(b, Buffer::rom, 0u);
        f.set(b, Buffer::filled, 0);
        f.set(b, Buffer::size, static_cast<uint16_t>(size));
        f.set(b, Buffer::zero, 0);
        f.set(b, Buffer::ttl, 0);
        count++;
        f.set(Driver::kAddress, Driver::dma_buffer_count, static_cast<int32_t>(count));
    }
    return count;
}

// Buffers first .. end-1 fill the queue from position 0; the rest of the
// queue holds `rest`.
void fill_queue(const Frame& f, const Queue& q, uint32_t first, uint32_t end, uint8_t rest) {
    for (uint32_t i = first; i < end; i++) {
        qset(f, q, static_cast<uint8_t>(i - first), static_cast<uint8_t>(i));
        f.set(buf(f, i), Buffer::queue_pos, static_cast<uint8_t>(i - first));
    }
    for (uint32_t pos = end - first; pos < 256; pos++) qset(f, q, static_cast<uint8_t>(pos), rest);
    f.set(Driver::kAddress, q.read, 0);
    f.set(Driver::kAddress, q.write, static_cast<uint8_t>(end - first));
}

// The address of ROM byte `rom` inside buffer b.
uint32_t inside(const Frame& f, uint32_t b, uint32_t rom) {
    return f.get(b, Buffer::addr) + (rom - f.get(b, Buffer::rom));
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// sample_dma_buffers_init: make sample DMA buffers: for the configured note count, three short-lived
// buffers per note and frame multiple, then one long-lived one per note.
GAME_FUNC(0x800063A8, 0x300, sample_dma_buffers_init) {
    Frame f(rdram, ctx);
    const uint32_t notes = static_cast<uint32_t>(f.get(Driver::kAddress, Driver::note_count));
    const uint32_t m = static_cast<uint32_t>(f.get(Driver::kAddress, Driver::frame_multiple));
    f.set(Driver::kAddress, Driver::dma_buffer_size, static_cast<int32_t>(Buffer::kShortBytes));
    f.set(Driver::kAddress, Driver::dma_buffers,
          static_cast<uint32_t>(f.call<audio_pool_alloc>(Driver::work_pool.at(Driver::kAddress), notes * 64 * m)));
    // A buffer is named by a byte in the queues and in every voice, and a
    // queue whose read and write positions meet is empty: no more than 255
    // buffers of a kind, 256 in all.
    const uint32_t shorts = make_buffers(f, 0, std::min(3 * notes * m, Buffer::kMaxPerQueue));
    fill_queue(f, kShortQ, 0, shorts, 0);
    f.set(Driver::kAddress, Driver::short_dma_buffer_count, static_cast<int32_t>(shorts));

    f.set(Driver::kAddress, Driver::dma_buffer_size, static_cast<int32_t>(Buffer::kLongBytes));
    const uint32_t room = std::min(Buffer::kMaxPerQueue, Buffer::kMaxBuffers - shorts);
    const uint32_t count = make_buffers(f, shorts, std::min(notes, room));
    fill_queue(f, kLongQ, shorts, count, static_cast<uint8_t>(shorts));
}

// sample_dma_buffers_age: age sample DMA buffers: once per frame; a buffer whose time runs out joins
// its reuse queue.
GAME_FUNC(0x80005F80, 0xEC, sample_dma_buffers_age) {
    Frame f(rdram, ctx);
    uint32_t shorts = static_cast<uint32_t>(f.get(Driver::kAddress, Driver::short_dma_buffer_count));
    uint32_t count = static_cast<uint32_t>(f.get(Driver::kAddress, Driver::dma_buffer_count));
    age(f, kShortQ, 0, shorts);
    age(f, kLongQ, shorts, count);
    f.set(Driver::kAddress, Driver::dma_buffers_asked, 0);
}

// Sample DMA: a0 = ROM address, a1 = bytes, a2 = long-lived, a3 = the voice's
// buffer index byte, a4 = medium; where the data can be read, from a buffer
// that holds it or one filled now. 0 when no buffer is free.
GAME_FUNC(0x8000606C, 0x33C, sample_dma_request) {
    Frame f(rdram, ctx);
    uint32_t rom = f.arg_u32(0), n = f.arg_u32(1);
    bool longlived = f.arg_u32(2) != 0;
    uint32_t index_ptr = f.arg_u32(3), medium = f.arg_u32(4);
    uint32_t shorts = static_cast<uint32_t>(f.get(Driver::kAddress, Driver::short_dma_buffer_count));
    uint32_t count = static_cast<uint32_t>(f.get(Driver::kAddress, Driver::dma_buffer_count));
    uint8_t index = f.rd<uint8_t>(index_ptr);
    uint32_t taken = 0;
    bool have = false;
    // Each fill needs an I/O message of this frame's set; with all of them
    // in flight the request is refused as when no buffer is free.
    const bool can_fill =
        static_cast<uint32_t>(f.get(Driver::kAddress, Driver::dmas_started)) < Driver::sample_dma_io.count;

    if (longlived || index >= shorts) {
        for (uint32_t i = shorts; i < count; i++) {
            uint32_t b = buf(f, i);
            if (!holds(f, b, rom, n)) continue;
            if (f.get(b, Buffer::ttl) == 0 && !qempty(f, kLongQ)) take_out(f, kLongQ, b);
            f.set(b, Buffer::ttl, Buffer::kTtlLong);
            f.wr<uint8_t>(index_ptr, static_cast<uint8_t>(i));
            f.ret(inside(f, b, rom));
            return;
        }
        if (longlived && !qempty(f, kLongQ)) {
            if (!can_fill) return f.ret(0);
            taken = pop(f, kLongQ);
            have = true;
        }
    }
    if (!have) {
        if (!longlived) {
            for (int64_t k = -1; k < static_cast<int64_t>(shorts); k++) {
                uint32_t i = k < 0 ? index : static_cast<uint32_t>(k);
                if (i >= shorts) continue;
                uint32_t b = buf(f, i);
                if (!holds(f, b, rom, n)) continue;
                if (f.get(b, Buffer::ttl) == 0) take_out(f, kShortQ, b);
                f.set(b, Buffer::ttl, Buffer::kTtlShort);
                f.ret(inside(f, b, rom));
                return;
            }
        }
        if (qempty(f, kShortQ) || !can_fill) {
            f.ret(0);
            return;
        }
        taken = pop(f, kShortQ);
    }

    uint32_t b = buf(f, taken);
    uint32_t aligned = rom & ~0xFu;
    uint16_t size = f.get(b, Buffer::size);
    f.set(b, Buffer::ttl, Buffer::kTtlFill);
    f.set(b, Buffer::rom, aligned);
    f.set(b, Buffer::filled, size);
    uint32_t dmas = static_cast<uint32_t>(f.get(Driver::kAddress, Driver::dmas_started));
    uint32_t mesg = Driver::sample_dma_io.at(Driver::kAddress, dmas);
    f.set(Driver::kAddress, Driver::dmas_started, dmas + 1);
    f.call<audio_dma_request>(mesg, 0, 0, aligned, f.get(b, Buffer::addr), static_cast<uint32_t>(size),
                              Driver::sample_dma_queue.at(Driver::kAddress), medium, 0);
    f.wr<uint8_t>(index_ptr, static_cast<uint8_t>(taken));
    f.ret(inside(f, b, rom));
}
