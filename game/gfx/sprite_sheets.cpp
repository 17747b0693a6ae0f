// Sprite sheets: animated figures made of small texture parts, drawn one
// frame at a time as scaled screen rectangles (kind 6) or as object
// rectangles under a matrix (kind 7); relocation of a sheet loaded away from
// the address its pointers were made for; one part as a textured quad.
#include "game/function.h"
#include "game/records/meshes.h"
#include "game/records/sprites.h"
#include "gfx/record_drawing.h"

namespace game::gfx {
namespace {

// The frame number is not checked against frame_count, so it must already be in range; frame 3
// gives the entry three SheetFrame sizes past the frames pointer.
uint32_t frame_entry(const Frame& f, uint32_t sh, uint32_t frame) {
    return f.get(sh, SpriteSheet::frames) + SheetFrame::kSize * frame;
}

// The addition wraps at 32 bits, which is how a move to a lower address works: going from
// 0x80200000 to 0x80100000 gives a delta of 0xFFF00000, and adding it lowers a pointer by
// 0x100000.
void add_to_word(const Frame& f, uint32_t addr, uint32_t delta) { f.wr<uint32_t>(addr, f.rd<uint32_t>(addr) + delta); }

// The opening of a sheet record: its colours, the render state and palette
// of the sheet's format (set by the frame build) and the record's own list.
template <class Record>
void open_sheet_record(const Frame& f, DisplayList& w, uint32_t rec, uint32_t sh) {
    open_colours(w, f.get(rec, Record::prim), f.get(rec, Record::env));
    // Routines that append through the holder are called inside hand_over, while entries written
    // with w itself stay outside it; the draw routines below keep the same split.
    w.hand_over([&] {
        f.call<render_state_entry_second_half>(w.holder(), f.get(sh, SpriteSheet::mode),
                                               f.get(rec, Record::render_entry));
        f.call<palette_load_for_ci>(w.holder(), f.get(sh, SpriteSheet::format), f.get(sh, SpriteSheet::size),
                                    f.get(sh, SpriteSheet::palette));
    });
    // Zero means the record has no list. The call follows the colours, render state and palette,
    // so state set by the list overrides theirs.
    const uint32_t list = f.get(rec, Record::list);
    if (list != 0) w.call(list);
}

// A frame's own list, called before its parts, asks the next 2D entry to
// open the list again.
void call_frame_list(const Frame& f, DisplayList& w, uint32_t list) {
    // Without a list the reopen word is left as it was, not cleared.
    if (list == 0) return;
    w.call(list);
    f.set(FrameBuild::reopen, 1u);
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

// Position, frame number and list are not assigned here, so any value other than what start_record
// leaves there has to be set before the draw.
GAME_FUNC(0x80078B60, 0xC0, sheet_screen_record_init) {
    Frame f(rdram, ctx);
    using R = SheetScreenRecord;
    const uint32_t rec = f.arg_u32(0);
    start_record<R>(rdram, rec);
    f.set(rec, R::flags, Draw2DRecord::kFlagOwnList);
    f.set(rec, R::sheet, f.arg_u32(1));
    f.set(rec, R::scale_x, 1.0f);
    f.set(rec, R::scale_y, 1.0f);
    default_colours<R>(rdram, rec);
}

GAME_FUNC(0x80078A40, 0x120, sheet_screen_record_draw) {
    Frame f(rdram, ctx);
    using R = SheetScreenRecord;
    const uint32_t rec = f.arg_u32(0);
    DisplayList w(rdram, f.arg_u32(1));
    const uint32_t sh = f.get(rec, R::sheet);
    open_sheet_record<R>(f, w, rec, sh);
    // open_sheet_record has already called this list; passing it on makes call_frame_list call a
    // non-zero one again and set reopen.
    const uint32_t list = f.get(rec, R::list);
    w.hand_over([&] {
        // The position is cut to whole units before the part offsets are added (10.7 becomes 10),
        // while the scales travel as raw float bits in integer arguments.
        f.call<sprite_sheet_frame_draw_scaled_entry>(
            sh, w.holder(), trunc_s32(f.get(rec, R::x)), trunc_s32(f.get(rec, R::y)),
            zadove_float_to_bits(f.get(rec, R::scale_x)), zadove_float_to_bits(f.get(rec, R::scale_y)),
            static_cast<uint32_t>(f.get(rec, R::frame)), list);
    });
    w.store();
}

GAME_FUNC(0x800780F0, 0x3C, sprite_sheet_frame_draw_scaled_entry) {
    Frame f(rdram, ctx);
    f.call<sprite_sheet_frame_draw_scaled>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4),
                                           f.arg_u32(5), f.arg_u32(6), f.arg_u32(7));
}

GAME_FUNC(0x8007861C, 0xB8, sprite_sheet_frame_draw_scaled) {
    Frame f(rdram, ctx);
    const uint32_t sh = f.arg_u32(0);
    DisplayList w(rdram, f.arg_u32(1));
    const uint32_t x = f.arg_u32(2), y = f.arg_u32(3);
    const uint32_t sx = f.arg_u32(4), sy = f.arg_u32(5);
    const uint32_t frame = f.arg_u32(6), list = f.arg_u32(7);
    call_frame_list(f, w, list);
    w.hand_over([&] {
        f.call<sheet_frame_parts_draw_scaled>(frame_entry(f, sh, frame), w.holder(),
                                              static_cast<uint32_t>(f.get(sh, SpriteSheet::format)),
                                              static_cast<uint32_t>(f.get(sh, SpriteSheet::size)), x, y, sx, sy);
    });
    w.store();
}

GAME_FUNC(0x800784AC, 0xD8, sheet_frame_parts_draw_scaled) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0);
    const uint32_t parts = f.get(entry, SheetFrame::part_count);
    const uint32_t array = f.get(entry, SheetFrame::parts);
    uint32_t args[7];
    // Arguments 1 to 7 are read once, so each part gets the same holder, format, size, position
    // and scale words. The scales stay raw bits until sheet_part_draw_scaled turns them back into
    // floats.
    for (int i = 0; i < 7; i++) args[i] = f.arg_u32(1 + i);
    for (uint32_t k = 0; k < parts; k++) {
        f.call<sheet_part_draw_scaled>(array + SheetPart::kSize * k, args[0], args[1], args[2], args[3], args[4],
                                       args[5], args[6]);
    }
}

GAME_FUNC(0x80078184, 0xC0, sheet_part_draw_scaled) {
    Frame f(rdram, ctx);
    const uint32_t part = f.arg_u32(0), holder = f.arg_u32(1);
    const uint32_t fmt = f.arg_u32(2) & 0xFF, siz = f.arg_u32(3) & 0xFF;
    const int32_t x = f.arg_s32(4), y = f.arg_s32(5);
    const float sx = f.arg_word_f(6), sy = f.arg_word_f(7);
    // Offsets are scaled about the frame's position, so parts keep their relative places: offset
    // 8, scale 1.5 and x 100 give 112. Width and height go on unscaled, beside the scale factors.
    const float px = static_cast<float>(f.get(part, SheetPart::offset_x)) * sx + static_cast<float>(x);
    const float py = static_cast<float>(f.get(part, SheetPart::offset_y)) * sy + static_cast<float>(y);
    f.call<scaled_image_draw>(holder, f.get(part, SheetPart::texture), fmt, siz,
                              static_cast<uint32_t>(f.get(part, SheetPart::width)),
                              static_cast<uint32_t>(f.get(part, SheetPart::height)), zadove_float_to_bits(px),
                              zadove_float_to_bits(py), zadove_float_to_bits(sx), zadove_float_to_bits(sy));
}

GAME_FUNC(0x80078040, 0xB0, sheet_matrix_record_init) {
    Frame f(rdram, ctx);
    using R = SheetMatrixRecord;
    const uint32_t rec = f.arg_u32(0);
    start_record<R>(rdram, rec);
    f.set(rec, R::flags, Draw2DRecord::kFlagOwnList);
    f.set(rec, R::sheet, f.arg_u32(1));
    // Just the address is kept, and the draw puts that address into the display list, so the
    // matrix must stay in place until the list has been processed.
    f.set(rec, R::mtx, f.arg_u32(2));
    default_colours<R>(rdram, rec);
}

GAME_FUNC(0x80077F30, 0x110, sheet_matrix_record_draw) {
    Frame f(rdram, ctx);
    using R = SheetMatrixRecord;
    const uint32_t rec = f.arg_u32(0);
    DisplayList w(rdram, f.arg_u32(1));
    const uint32_t sh = f.get(rec, R::sheet);
    open_sheet_record<R>(f, w, rec, sh);
    const uint32_t list = f.get(rec, R::list);
    // The load replaces the current modelview matrix instead of multiplying into it, and must
    // precede the parts that are placed under it.
    w.put(gbi::mtx(gbi::kMtxModelviewLoad, f.get(rec, R::mtx)));
    w.hand_over([&] {
        f.call<sprite_sheet_frame_draw_entry>(sh, w.holder(), static_cast<uint32_t>(f.get(rec, R::frame)), list);
    });
    w.store();
}

GAME_FUNC(0x8007812C, 0x20, sprite_sheet_frame_draw_entry) {
    Frame f(rdram, ctx);
    f.call<sprite_sheet_frame_draw>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}

GAME_FUNC(0x800786D4, 0x8C, sprite_sheet_frame_draw) {
    Frame f(rdram, ctx);
    const uint32_t sh = f.arg_u32(0);
    DisplayList w(rdram, f.arg_u32(1));
    const uint32_t frame = f.arg_u32(2), list = f.arg_u32(3);
    call_frame_list(f, w, list);
    w.hand_over([&] {
        f.call<sheet_frame_parts_draw>(frame_entry(f, sh, frame), w.holder(),
                                       static_cast<uint32_t>(f.get(sh, SpriteSheet::format)),
                                       static_cast<uint32_t>(f.get(sh, SpriteSheet::size)));
    });
    w.store();
}

GAME_FUNC(0x80078584, 0x98, sheet_frame_parts_draw) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0), holder = f.arg_u32(1);
    const uint32_t fmt = f.arg_u32(2), siz = f.arg_u32(3);
    const uint32_t parts = f.get(entry, SheetFrame::part_count);
    const uint32_t array = f.get(entry, SheetFrame::parts);
    for (uint32_t k = 0; k < parts; k++) f.call<sheet_part_draw>(array + SheetPart::kSize * k, holder, fmt, siz);
}

GAME_FUNC(0x80078244, 0x88, sheet_part_draw) {
    Frame f(rdram, ctx);
    const uint32_t part = f.arg_u32(0), holder = f.arg_u32(1);
    const uint32_t fmt = f.arg_u32(2) & 0xFF, siz = f.arg_u32(3) & 0xFF;
    const uint32_t width = f.get(part, SheetPart::width), height = f.get(part, SheetPart::height);
    // The offset is treated as the part's centre, and half the size is taken off to reach its
    // corner: offset 0 with width 33 gives -16, the half being rounded down. The scaled path
    // passes its offsets on without this step.
    const int32_t x = f.get(part, SheetPart::offset_x) - static_cast<int32_t>(width >> 1);
    const int32_t y = f.get(part, SheetPart::offset_y) - static_cast<int32_t>(height >> 1);
    f.call<image_draw_in_strips>(holder, f.get(part, SheetPart::texture), fmt, siz, width, height, x, y);
}

GAME_FUNC(0x8007814C, 0x20, sprite_sheet_relocate_entry) {
    Frame f(rdram, ctx);
    f.call<sprite_sheet_relocate>(f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x80078760, 0x90, sprite_sheet_relocate) {
    Frame f(rdram, ctx);
    const uint32_t sh = f.arg_u32(0);
    // The second argument is the address the pointers were made for. A sheet made for 0x80100000
    // and now at 0x80200000 has delta 0x100000, so 0x80100040 becomes 0x80200040. A repeat with
    // the same old address would shift the pointers again.
    const uint32_t delta = sh - f.arg_u32(1);
    // Read before the word is changed below, because each frame is relocated from its old and new
    // address as a pair.
    const uint32_t old_frames = f.get(sh, SpriteSheet::frames);
    add_to_word(f, SpriteSheet::extra.at(sh), delta);
    add_to_word(f, SpriteSheet::palette.at(sh), delta);
    add_to_word(f, SpriteSheet::frames.at(sh), delta);
    const uint32_t new_frames = f.get(sh, SpriteSheet::frames);
    const uint32_t frames = f.get(sh, SpriteSheet::frame_count);
    for (uint32_t i = 0; i < frames; i++) {
        f.call<sheet_frame_relocate>(new_frames + SheetFrame::kSize * i, old_frames + SheetFrame::kSize * i);
    }
}

GAME_FUNC(0x80078444, 0x68, sheet_frame_relocate) {
    Frame f(rdram, ctx);
    const uint32_t entry = f.arg_u32(0), old_entry = f.arg_u32(1);
    // The old array address must be saved before the next line overwrites it; the loop needs it
    // for the old address of each texture word.
    const uint32_t old_parts = f.get(entry, SheetFrame::parts);
    add_to_word(f, SheetFrame::parts.at(entry), entry - old_entry);
    const uint32_t new_parts = f.get(entry, SheetFrame::parts);
    const uint32_t parts = f.get(entry, SheetFrame::part_count);
    for (uint32_t k = 0; k < parts; k++) {
        // The old address serves for the subtraction alone and nothing is read from it, so the old
        // memory need not exist any more.
        f.call<word_relocate>(SheetPart::texture.at(new_parts + SheetPart::kSize * k),
                              SheetPart::texture.at(old_parts + SheetPart::kSize * k));
    }
}

GAME_FUNC(0x8007816C, 0x18, word_relocate) {
    Frame f(rdram, ctx);
    const uint32_t addr = f.arg_u32(0);
    // The word moved by the same distance as the data it points to, so its own two addresses yield
    // the displacement.
    add_to_word(f, addr, addr - f.arg_u32(1));
}

GAME_FUNC(0x800782CC, 0x178, sheet_part_draw_quad) {
    Frame f(rdram, ctx);
    const uint32_t part = f.arg_u32(0);
    DisplayList w(rdram, f.arg_u32(1));
    const uint32_t fmt = f.arg_u32(2) & 0xFF, siz = f.arg_u32(3) & 0xFF;
    const uint32_t width = f.get(part, SheetPart::width), height = f.get(part, SheetPart::height);
    w.hand_over(
        [&] { f.call<texture_load_cached>(w.holder(), f.get(part, SheetPart::texture), fmt, siz, width, height, 0u); });
    // The list refers to these four vertices by address, so they have to remain intact until it
    // has been processed.
    const uint32_t v = take_scratch(rdram, 4 * Vtx::kSize);
    // Texture coordinates have five fraction bits, so a width of 32 becomes 1024. The 16-bit
    // result stays positive up to a size of 1023.
    const int16_t s[4] = {0, static_cast<int16_t>(width << 5), static_cast<int16_t>(width << 5), 0};
    const int16_t t[4] = {0, 0, static_cast<int16_t>(height << 5), static_cast<int16_t>(height << 5)};
    for (uint32_t c = 0; c < 4; c++) {
        const uint32_t vtx = v + Vtx::kSize * c;
        f.set(vtx, Vtx::x, f.get(part, SheetPart::corners[2 * c]));
        f.set(vtx, Vtx::y, f.get(part, SheetPart::corners[2 * c + 1]));
        f.set(vtx, Vtx::z, 0);
        f.set(vtx, Vtx::s, s[c]);
        f.set(vtx, Vtx::t, t[c]);
    }
    w.put(gbi::vtx(4, 0, v));
    // Both triangles share the diagonal from corner 0 to corner 2, so the corners must run round
    // the outline in the order of the s and t tables: (0,0), (width,0), (width,height),
    // (0,height).
    w.put(gbi::tri2(0, 1, 2, 0, 2, 3));
    w.store();
}
