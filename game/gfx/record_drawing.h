// What the 2D draw-record drawers share: scratch space from the top of the
// frame's graphics buffer, the clearing of a record before its kind is set,
// and the colour opening every record draws first.
#pragma once

#include "game/console_args.h"
#include "game/function.h"
#include "game/records/draw_records.h"
#include "game/records/frame_record.h"
#include "game/records/graphics_context.h"
#include "gfx/display_list.h"

namespace game::gfx {

// Float to integer as the console converts it (out of range saturates the
// way its conversion does, not undefined behaviour).
inline int32_t trunc_s32(double v) { return console_args::to_s32(v); }

// Space from the top of the frame's scratch area, the end of the current
// graphics buffer growing down.
inline uint32_t take_scratch(uint8_t* rdram, uint32_t bytes) {
    const uint32_t buffer = FrameBuild::current_buffer.get(rdram);
    const uint32_t top = GfxBuffer::end.get(rdram, buffer) - bytes;
    GfxBuffer::end.set(rdram, buffer, top);
    return top;
}

// As take_scratch for a draw that may be skipped: 0 (nothing taken) when the
// space would reach down into the display list growing up from the
// buffer's cursor.
inline uint32_t take_scratch_checked(uint8_t* rdram, uint32_t bytes) {
    const uint32_t buffer = FrameBuild::current_buffer.get(rdram);
    const uint32_t end = GfxBuffer::end.get(rdram, buffer), cursor = GfxBuffer::cursor.get(rdram, buffer);
    if (end < cursor || end - cursor < bytes) return 0;
    return take_scratch(rdram, bytes);
}

inline void clear_record(uint8_t* rdram, uint32_t rec, uint32_t bytes) {
    fill_words(rdram, rec, 0, words_covering(bytes));
}

// A record's kind and draw routine, after its bytes are cleared.
template <class Record>
void start_record(uint8_t* rdram, uint32_t rec) {
    clear_record(rdram, rec, Record::kSize);
    Draw2DRecord::kind.set(rdram, rec, Record::kKind);
    Draw2DRecord::draw.set(rdram, rec, Record::kDraw);
}

// The colours a fresh record draws with.
template <class Record>
void default_colours(uint8_t* rdram, uint32_t rec) {
    Record::prim.set(rdram, rec, Draw2DRecord::kWhite);
    Record::env.set(rdram, rec, Draw2DRecord::kDefaultEnv);
}

inline void open_colours(DisplayList& w, uint32_t prim, uint32_t env) {
    w.pipe_sync();
    w.put(gbi::set_prim_color(prim));
    w.put(gbi::set_env_color(env));
}

// The opening of a record that draws one frame of a sprite image: its
// colours, the render state of the image's mode and the record's entry
// (through the given render-state routine), the image's palette and the
// record's own list. Returns the image.
template <auto RenderState, class Record>
uint32_t open_image_record(const Frame& f, DisplayList& w, uint32_t rec) {
    const uint32_t img = f.get(rec, Record::image);
    open_colours(w, f.get(rec, Record::prim), f.get(rec, Record::env));
    w.hand_over([&] {
        f.call<RenderState>(w.holder(), f.get(img, SpriteImage::mode), f.get(rec, Record::render_entry));
        f.call<sprite_image_palette_load>(img, w.holder());
    });
    const uint32_t list = f.get(rec, Record::list);
    if (list != 0) w.call(list);
    return img;
}

// The record's frame of an image: its texel format and size, and where its
// pixels start.
struct ImageFrame {
    uint32_t fmt, siz, width, height, pixels;
};
template <class Record>
ImageFrame image_frame(const Frame& f, uint32_t rec, uint32_t img) {
    ImageFrame i{f.get(img, SpriteImage::format), f.get(img, SpriteImage::size), f.get(img, SpriteImage::width),
                 f.get(img, SpriteImage::height), 0};
    i.pixels = f.get(img, SpriteImage::pixels) +
               f.get(rec, Record::frame) * SpriteImage::frame_bytes(i.width, i.height, i.siz);
    return i;
}

}  // namespace game::gfx
