// Streamed resources: a kind keeps its graphics in the ROM as pages, and
// showing a page reads its blocks and pieces into one half of a double
// buffer while the other half stays on screen; only what a half does not
// hold yet is read.
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/kind_resources.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/stream.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// In a segmented address the segment number sits in bits 24 to 27, so masking 0x06001234 with this
// leaves 0x06000000.
constexpr uint32_t kSegmentBits = 0x0F000000u;

// The buffer address is read from the record each time, so it must be set before a page is filled.
// `h` is 0 or 1.
uint32_t half_at(const Frame& f, uint32_t s, uint32_t h) {
    return f.get(s, StreamRecord::buffer) + h * StreamRecord::kHalfSize;
}
// Both halves share one flat array: entry 3 of half 0 is slot 3, entry 3 of half 1 is slot
// kPieceSlots + 3.
uint32_t piece_ref_slot(uint32_t s, uint32_t h, uint32_t index) {
    return StreamRecord::piece_refs.at(s, h * StreamRecord::kPieceSlots + index);
}
uint32_t piece_at(uint32_t page, uint32_t i) { return page + StreamPage::kPieces + StreamPage::kPieceSize * i; }

}  // namespace
}  // namespace game::objects

// Returns 0 when the heap has no room. Otherwise the whole record is zeroed, so a non-zero ROM
// reference compared with a fresh entry differs and is read.
GAME_FUNC(0x80051D20, 0x44, stream_record_alloc) {
    Frame f(rdram, ctx);
    const uint32_t s = U32(f.call<heap_alloc_back>(StreamRecord::kSize));
    if (s != 0) fill_words(rdram, s, 0, StreamRecord::kSize / 4);
    f.ret(s);
}

GAME_FUNC(0x80051E84, 0x44, stream_record_create) {
    Frame f(rdram, ctx);
    const uint32_t s = U32(f.call<stream_record_alloc>());
    // The heap had no room for the record: nothing to fill in.
    if (s == 0) return f.ret(0);
    // Zeroing alone would leave page 0 here, which is a real page, so the empty state needs its
    // own value.
    f.set(s, StreamRecord::page, StreamRecord::kNoPage);
    f.set(s, StreamRecord::own_buffer, U32(f.call<heap_alloc_back>(StreamRecord::kBufferSize)));
    f.ret(s);
}

// The buffer goes first because its address is kept in the record, which must not be read once
// released.
GAME_FUNC(0x80051E58, 0x2C, stream_record_free) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    f.call<heap_release>(f.get(s, StreamRecord::own_buffer));
    f.call<heap_release>(s);
}

GAME_FUNC(0x80051DA0, 0xB8, stream_source_load) {
    Frame f(rdram, ctx);
    const uint32_t q = f.arg_u32(0);
    const uint32_t data = U32(f.call<kind_data_load>(f.arg_u32(1) & 0xFFFF));
    f.set(q, StreamSource::kind_data, data);
    const ZadoveStackFrame local(ctx, 16);
    // Rounds up to an 8-byte boundary, as cartridge DMA needs: an address ending in 4 moves to the
    // next one ending in 8. At most 7 of the 16 bytes are skipped, which leaves room for the
    // 2-byte count.
    const uint32_t buffer = (local.addr() + 7) & ~7u;
    rom_read(f, buffer, f.get(data, KindData::page_count_ref), 2);
    const int16_t pages = f.rd<int16_t>(buffer);
    f.set(q, StreamSource::pages, pages);
    const uint32_t size = static_cast<uint32_t>(pages) * StreamPage::kSize;
    const uint32_t table = U32(f.call<heap_alloc_back>(size));
    // The result is stored even when it is 0. The page count is already set by then, so a non-zero
    // count does not prove that there is a table.
    f.set(q, StreamSource::page_table, table);
    if (table != 0) rom_read(f, table, f.get(data, KindData::pages_ref), size);
}

// stream_type_init: type initialiser of streamed kinds.
GAME_FUNC(0x8005B0AC, 0x60, stream_type_init) {
    Frame f(rdram, ctx);
    // The type record lies inside its ObjKindDesc.
    const uint32_t desc = f.arg_u32(0) - ObjKindDesc::type_record.offset;
    // The stream source is laid over the descriptor field, so this call fills in the pointer that
    // the next line reads back. The order cannot change.
    f.call<stream_source_load>(ObjKindDesc::descriptor.at(desc), f.arg_u32(1));
    const uint32_t data = f.get(desc, ObjKindDesc::descriptor);
    f.set(desc, ObjKindDesc::stream_byte_a, f.get(data, KindData::stream_byte_a));
    f.set(desc, ObjKindDesc::stream_byte_b, f.get(data, KindData::stream_byte_b));
    f.set(desc, ObjKindDesc::image_data, f.get(desc, ObjKindDesc::animation) + 0x20000);
    f.ret(1);
}

// The offset is relative to the start of a half, and callers add the half's address. Only the low
// byte of the index counts: 0x105 gives entry 5.
GAME_FUNC(0x80051EC8, 0x1C, stream_piece_offset) {
    Frame f(rdram, ctx);
    f.ret(f.get(StreamRecord::piece_offsets[f.arg_u32(0) & 0xFF]));
}

// stream_page_fill_both: both halves hold page p; half 0 is shown.
GAME_FUNC(0x80051EE4, 0x178, stream_page_fill_both) {
    // Reads everything for both halves without comparing with what they hold. The page number is
    // not tested here, so callers must pass one that lies in the table.
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0), q = f.arg_u32(1);
    const int16_t p = static_cast<int16_t>(f.arg_u32(2));
    f.set(s, StreamRecord::page, p);
    f.set(s, StreamRecord::shown, f.get(s, StreamRecord::buffer));
    const uint32_t page = f.get(q, StreamSource::page_table) + StreamPage::kSize * static_cast<uint32_t>(p);
    const uint32_t small_ref = f.get(f.get(q, StreamSource::kind_data), KindData::block512_ref);
    for (uint32_t h = 0; h < 2; h++) {
        const uint32_t half = half_at(f, s, h);
        const uint32_t block = f.get(page, StreamPage::block);
        rom_read(f, half, block, StreamRecord::kBlockSize);
        // Recorded for each half so that a later stream_page_in of a page with the same block can
        // skip the read.
        f.set(s, StreamRecord::block_ref[h], block);
        rom_read(f, half + StreamRecord::kBlockSize, small_ref, StreamRecord::kSmallBlockSize);
        const uint32_t n = f.get(page, StreamPage::pieces);
        for (uint32_t i = 0; i < n; i++) {
            const uint32_t piece = piece_at(page, i);
            // Rounds an odd size up to even: 7 becomes 8 and 8 stays 8. Widening before the
            // addition lets 0xFFFF become 0x10000 instead of wrapping to 0.
            const uint32_t size =
                (static_cast<uint32_t>(static_cast<uint16_t>(f.get(piece, StreamPiece::size))) + 1) & ~1u;
            const uint32_t index = f.get(piece, StreamPiece::index);
            rom_read(f, half + U32(f.call<stream_piece_offset>(index)), f.get(piece, StreamPiece::ref), size);
            // The half's table in list order.
            if (i < StreamRecord::kPieceSlots) f.wr<uint32_t>(piece_ref_slot(s, h, i), f.get(piece, StreamPiece::ref));
        }
    }
}

GAME_FUNC(0x8005205C, 0x84, object_stream_rebuild) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_display_rebuild>(o);
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t data = f.get(desc, ObjKindDesc::descriptor);
    f.set(desc, ObjKindDesc::stream_byte_a, f.get(data, KindData::stream_byte_a));
    f.set(desc, ObjKindDesc::stream_byte_b, f.get(data, KindData::stream_byte_b));
    const uint32_t gfx = f.get(o, GameObject::gfx);
    // For a streamed object draw_a holds the stream record. Both halves start out with page 0.
    f.call<stream_page_fill_both>(f.get(gfx, ObjGfx::draw_a), ObjKindDesc::descriptor.at(desc), 0u);
    f.set(gfx, ObjGfx::draw_b, f.get(gfx, ObjGfx::extra) & kSegmentBits);
    f.ret(1);
}

// stream_page_in: page p into the half filled next; only what differs from what it holds.
GAME_FUNC(0x800520E0, 0x1B0, stream_page_in) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0), table = f.arg_u32(1), small_ref = f.arg_u32(3);
    const int16_t p = static_cast<int16_t>(f.arg_u32(2));
    // A negative page leaves the record untouched, so the half on show stays and the next fill
    // goes to the same half.
    if (p == StreamRecord::kNoPage || p < 0) return;
    f.set(s, StreamRecord::page, p);
    // Any non-zero value counts as half 1, which keeps `h` a valid index into the two-entry
    // tables.
    const uint32_t h = f.get(s, StreamRecord::fill_half) != 0 ? 1 : 0;
    const uint32_t half = half_at(f, s, h);
    const uint32_t page = table + StreamPage::kSize * static_cast<uint32_t>(p);
    // The comparison is with this half's own last block, not with the page on show. Paging in 5,
    // 6, 5 puts 5 in one half and 6 in the other, and the third call finds the block of 5 still in
    // place and skips its read.
    if (const uint32_t block = f.get(page, StreamPage::block); f.get(s, StreamRecord::block_ref[h]) != block) {
        rom_read(f, half, block, StreamRecord::kBlockSize);
        f.set(s, StreamRecord::block_ref[h], block);
    }
    // Tracked apart from the page's block because the caller supplies it. A new reference reaches
    // one half per call, so it takes two calls to be in both.
    if (f.get(s, StreamRecord::small_block_ref[h]) != small_ref) {
        rom_read(f, half + StreamRecord::kBlockSize, small_ref, StreamRecord::kSmallBlockSize);
        f.set(s, StreamRecord::small_block_ref[h], small_ref);
    }
    const uint32_t n = f.get(page, StreamPage::pieces);
    for (uint32_t i = 0; i < n; i++) {
        const uint32_t piece = piece_at(page, i);
        const uint32_t index = f.get(piece, StreamPiece::index);
        const uint32_t ref = f.get(piece, StreamPiece::ref);
        // A piece index beyond the half's table would be recorded over the
        // other half's table or past the record: such a piece is read every
        // time and recorded nowhere.
        const bool recorded = index < StreamRecord::kPieceSlots;
        if (recorded && f.rd<uint32_t>(piece_ref_slot(s, h, index)) == ref) continue;
        rom_read(f, half + U32(f.call<stream_piece_offset>(index)), ref,
                 static_cast<uint32_t>(static_cast<uint16_t>(f.get(piece, StreamPiece::size))));
        // Noted only after the read, so the entry names what the half now holds at that index.
        // Entries for pieces this page does not list keep their value and can still spare a read
        // later.
        if (recorded) f.wr<uint32_t>(piece_ref_slot(s, h, index), ref);
    }
    // Switched only after the reads above. Set earlier, it would name a half whose contents are
    // still being replaced.
    f.set(s, StreamRecord::shown, half);
    // The half just filled is now on show, so the next call must write to the other one: 0 gives
    // 1, 1 gives 0.
    f.set(s, StreamRecord::fill_half, 1 - h);
}
