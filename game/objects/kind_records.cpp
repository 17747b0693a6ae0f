// Kind records: an ObjKindDesc is filled for a kind id from the game's
// kind table (its header record and the two data blocks the header names,
// read from the ROM) and its type record is built by the type's
// initialiser; a discard undoes all of it and releases the kind's overlay.
#include "game/function.h"
#include <initializer_list>

#include "game/records/object_kind_desc.h"
#include "game/records/object_stops.h"
#include "game/records/record_blocks.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

constexpr uint32_t kTypeRecordSize = ObjKindDesc::type_record.count;

// The ROM reference in one of the header's block fields becomes the block it
// names.
bool load_header_block(const Frame& f, uint32_t desc, Field<uint32_t> field, Stop failure) {
    const uint32_t block = U32(f.call<rom_sized_block_load>(f.get(desc, field)));
    f.set(desc, field, block);
    if (block == 0) stop(f, failure);
    return true;
}

}  // namespace
}  // namespace game::objects

// rom_halfword_read: the s16 at a ROM reference (the type of a kind's type data).
GAME_FUNC(0x80050C48, 0x44, rom_halfword_read) {
    Frame f(rdram, ctx);
    const uint32_t ref = f.arg_u32(0);
    const ZadoveStackFrame local(ctx, 16);
    const uint32_t buffer = (local.addr() + 7) & ~7u;
    rom_read(f, buffer, ref, 2);
    f.ret(static_cast<int32_t>(f.rd<int16_t>(buffer)));
}

GAME_FUNC(0x80050C8C, 0x64, kind_table_entry_find) {
    Frame f(rdram, ctx);
    const uint16_t id = static_cast<uint16_t>(f.arg_u32(0));
    for (uint32_t i = 0; i < RecordIdEntry::kMaxEntries; i++) {
        const uint32_t entry = RecordIdEntry::kTable + RecordIdEntry::kSize * i;
        if (f.get(entry, RecordIdEntry::id) == id) return f.ret(entry);
    }
    stop(f, KindRecordStops::kKindNotInTable);
}

// rom_sized_block_load: A sized block of the ROM into a heap block of its own.
GAME_FUNC(0x80050CF0, 0x84, rom_sized_block_load) {
    Frame f(rdram, ctx);
    const uint32_t ref = f.arg_u32(0);
    const ZadoveStackFrame local(ctx, 16);
    const uint32_t header = (local.addr() + 7) & ~7u;
    rom_read(f, header, ref, SizedRomBlock::kHeaderSize);
    const uint32_t size = f.get(header, SizedRomBlock::size);
    const uint32_t block = U32(f.call<heap_alloc_back>(size));
    if (block == 0) return f.ret(0);
    rom_read(f, block, ref + SizedRomBlock::kHeaderSize, size);
    f.ret(block);
}

GAME_FUNC(0x80050D74, 0x3C, kind_desc_header_blocks_free) {
    Frame f(rdram, ctx);
    const uint32_t desc = f.arg_u32(0);
    for (const Field<uint32_t> field : {ObjKindDesc::draw_setup_block, ObjKindDesc::kind_params}) {
        const uint32_t block = f.get(desc, field);
        if (block != 0) f.call<heap_release>(block);
        f.set(desc, field, 0u);
    }
}

GAME_FUNC(0x80050DB0, 0x48, kind_desc_first_block_load) {
    Frame f(rdram, ctx);
    const uint32_t desc = f.arg_u32(0);
    f.ret(load_header_block(f, desc, ObjKindDesc::draw_setup_block, KindRecordStops::kFirstBlockFailed) ? 1 : 0);
}

GAME_FUNC(0x80050DF8, 0x48, kind_desc_second_block_load) {
    Frame f(rdram, ctx);
    const uint32_t desc = f.arg_u32(0);
    f.ret(load_header_block(f, desc, ObjKindDesc::kind_params, KindRecordStops::kSecondBlockFailed) ? 1 : 0);
}

// kind_desc_header_load: the kind's header record; a kind without one is of class 7.
GAME_FUNC(0x80050E40, 0xA0, kind_desc_header_load) {
    Frame f(rdram, ctx);
    const uint32_t desc = f.arg_u32(0);
    const uint16_t id = static_cast<uint16_t>(f.arg_u32(1));
    const uint32_t entry = U32(f.call<kind_table_entry_find>(id));
    const uint32_t header = f.get(entry, RecordIdEntry::header);
    if (header == 0) {
        f.set(desc, ObjKindDesc::kind_class, ObjKindDesc::kNoHeader);
        return f.ret(1);
    }
    rom_read(f, desc, header, ObjKindDesc::header.count);
    if (f.get(desc, ObjKindDesc::draw_setup_block) != 0) f.call<kind_desc_first_block_load>(desc);
    if (f.get(desc, ObjKindDesc::kind_params) != 0) f.call<kind_desc_second_block_load>(desc);
    f.ret(1);
}

GAME_FUNC(0x80050EE0, 0x4C, kind_desc_alloc) {
    Frame f(rdram, ctx);
    const uint32_t desc = U32(f.call<heap_alloc_back>(ObjKindDesc::kSize));
    if (desc == 0) return f.ret(0);
    fill_words(rdram, desc, 0, ObjKindDesc::kSize / 4);
    f.set(desc, ObjKindDesc::kind_id, ObjKindDesc::kNoKind);
    f.ret(desc);
}

GAME_FUNC(0x800517F4, 0x44, kind_desc_load) {
    Frame f(rdram, ctx);
    const uint32_t desc = f.arg_u32(0);
    f.set(desc, ObjKindDesc::kind_id, static_cast<uint16_t>(f.arg_u32(1)));
    f.call<kind_desc_header_load>(desc, static_cast<uint32_t>(f.get(desc, ObjKindDesc::kind_id)));
    const ZadoveStackFrame local(ctx, 4);
    f.wr<uint32_t>(local.addr(), desc);
    f.ret(f.call<kind_desc_type_record_build>(local.addr()));
}

// kind_desc_type_record_build: the type record, then the draw set-up of the kind's display classes.
GAME_FUNC(0x80051504, 0x108, kind_desc_type_record_build) {
    Frame f(rdram, ctx);
    const uint32_t desc = f.rd<uint32_t>(f.arg_u32(0));
    const uint16_t id = f.get(desc, ObjKindDesc::kind_id);
    if (id == ObjKindDesc::kNoKind) stop(f, KindRecordStops::kRecordWithoutKind);
    f.call<kind_type_record_init>(ObjKindDesc::type_record.at(desc), static_cast<uint32_t>(id));
    const uint8_t kind_class = f.get(desc, ObjKindDesc::kind_class);
    if (kind_class == 0 || kind_class == 1) {
        const gpr ok = f.call<draw_type_setup_call>(
            f.get(desc, ObjKindDesc::image_record), static_cast<uint32_t>(f.get(desc, ObjKindDesc::draw_type)),
            static_cast<int32_t>(f.get(desc, ObjKindDesc::draw_setup_third)), f.get(desc, ObjKindDesc::images),
            f.get(desc, ObjKindDesc::image_data), static_cast<int32_t>(f.get(desc, ObjKindDesc::draw_setup_first)),
            static_cast<int32_t>(f.get(desc, ObjKindDesc::draw_setup_second)),
            f.get(desc, ObjKindDesc::draw_setup_block));
        if (ok == 0) return f.ret(0);
    }
    const uint32_t type_data = f.get(desc, ObjKindDesc::type_data);
    if (f.get(desc, ObjKindDesc::type) == 0 && type_data != 0) {
        f.set(desc, ObjKindDesc::type_data_copy, f.get(type_data, KindTypeData::copied_word));
    }
    f.ret(1);
}

// kind_type_record_init: the kind's type record from its type data and its type's initialiser.
GAME_FUNC(0x8005B134, 0xB0, kind_type_record_init) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0);
    const uint16_t id = static_cast<uint16_t>(f.arg_u32(1));
    const uint32_t entry = U32(f.call<kind_table_entry_find>(static_cast<uint32_t>(id)));
    const uint32_t type_ref = f.get(entry, RecordIdEntry::source);
    if (type_ref == 0) stop(f, KindRecordStops::kNoTypeData);
    fill_words(rdram, record, 0, kTypeRecordSize / 4);
    const int16_t type = static_cast<int16_t>(f.call<rom_halfword_read>(type_ref));
    f.wr<int16_t>(record, type);
    const uint32_t init = f.rd<uint32_t>(KindTables::kInitialisers + 4u * static_cast<uint32_t>(type));
    const gpr ok = f.call_addr(init, record, static_cast<uint32_t>(id));
    if (static_cast<uint32_t>(ok) == 0) stop(f, KindRecordStops::kTypeInitFailed);
    f.ret(ok);
}

// draw_type_setup_call: draw set-up by draw type: (target, type, c, d; e, f, g, h on the stack)
// reach the handler as (target, f, g, c, d, e, h).
GAME_FUNC(0x8005B8D4, 0x6C, draw_type_setup_call) {
    Frame f(rdram, ctx);
    const uint32_t target = f.arg_u32(0);
    if (target == 0) return f.ret(1);
    const uint8_t type = static_cast<uint8_t>(f.arg_u32(1));
    const int32_t c = static_cast<int16_t>(f.arg_u32(2));
    const uint32_t d = f.arg_u32(3), e = f.arg_u32(4), g = f.arg_u32(6), h = f.arg_u32(7);
    const uint32_t fa = f.arg_u32(5);
    const uint32_t handler = f.rd<uint32_t>(KindTables::kDrawSetUps + 4u * type);
    f.ret(f.call_addr(handler, target, fa, g, c, d, e, h));
}

GAME_FUNC(0x8005ACD4, 0x5C, kind_type_record_finalise) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0);
    const int16_t type = f.rd<int16_t>(record);
    if (type == ObjKindDesc::kTypeEmpty) return;
    f.call_addr(f.rd<uint32_t>(KindTables::kFinalisers + 4u * static_cast<uint32_t>(type)), record);
    fill_words(rdram, record, 0, kTypeRecordSize / 4);
    f.wr<int16_t>(record, ObjKindDesc::kTypeEmpty);
}

GAME_FUNC(0x80051B48, 0x64, kind_desc_discard) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0);
    const uint32_t desc = f.rd<uint32_t>(slot);
    f.call<kind_desc_header_blocks_free>(desc);
    f.call<kind_type_record_finalise>(ObjKindDesc::type_record.at(desc));
    if (f.get(desc, ObjKindDesc::code_in_overlay) == 1)
        f.call<load_registry_address_release>(f.get(desc, ObjKindDesc::overlay_base));
    f.call<heap_release>(desc);
    f.wr<uint32_t>(slot, 0u);
    f.ret(1);
}
