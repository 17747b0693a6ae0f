// The per-frame display-list build on the graphics thread: buffer choice,
// the list opening with its 3D set-up, the buffer header's prebuilt lists,
// the close that takes a frame record and submits the graphics task, and
// the 2D layer walk in between.
#include "game/function.h"
#include <cstdio>

#include "game/os.h"
#include "game/records/draw_records.h"
#include "game/records/frame_record.h"
#include "game/records/graphics_context.h"
#include "game/records/irq_manager.h"
#include "game/records/matrix.h"
#include "game/records/os.h"
#include "game/records/rsp_scheduler.h"
#include "game/records/video_mode.h"
#include "gfx/display_list.h"

namespace game::gfx {
namespace {

uint32_t physical(uint32_t a) { return a & 0x1FFFFFFF; }
uint32_t ucode_row(uint32_t row) { return FrameBuild::kUcodeTable + UcodeRow::kSize * row; }
// A list of the buffer header, reached through segment 13.
uint32_t buffer_list(uint32_t offset) { return gbi::segment_address(FrameBuild::kSegBuffer, offset); }

void clear_caches(uint8_t* rdram) {
    FrameBuild::cached_texture.set(rdram, 0);
    FrameBuild::cached_palette.set(rdram, 0);
}

// A record copied word by word, its size given in bytes.
void copy_record(uint8_t* rdram, uint32_t dst, uint32_t src, uint32_t bytes) {
    copy_words(rdram, dst, src, words_covering(bytes));
}

// A prebuilt list of the buffer header: a pipe sync, the command, an end.
void header_list(uint8_t* rdram, uint32_t at, Command c) {
    DisplayList l = DisplayList::at(rdram, at);
    l.pipe_sync();
    l.put(c);
    l.end_list();
}

// The game parks the graphics thread where the 2D layer data is broken;
// say why on the host before it goes quiet.
void park_graphics_thread(uint8_t* rdram, zadove_context* ctx, const char* why, uint32_t value) {
    std::fprintf(stderr, "graphics thread stopped: %s 0x%08X\n", why, value);
    game::call<osStopThread_zadove>(rdram, ctx, 0u);
}

void select_row(uint8_t* rdram, zadove_context* ctx, uint32_t list_ptr, uint32_t row) {
    game::call<frame_ucode_switch>(rdram, ctx, list_ptr, row);
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

// frame_buffer_choose: (list pointer address): picks the next graphics buffer, waits until its
// previous frame is off the RSP, and starts a list in it.
GAME_FUNC(0x80075710, 0x120, frame_buffer_choose) {
    Frame f(rdram, ctx);
    uint32_t list_ptr = f.arg_u32(0);
    uint32_t index = f.get(FrameBuild::buffer_index) ^ 1;
    f.set(FrameBuild::buffer_index, index);
    uint32_t buf = FrameBuild::kBuffers + index * GfxBuffer::kSize;
    f.set(FrameBuild::current_buffer, buf);
    while (f.get(buf, GfxBuffer::busy) != 0) {
        uint64_t ticks = f.get(OsGlobals::clock_rate) / 15625 * 100 / 64;
        f.call<csleep>(zadove_u64{ticks});
    }
    f.set(buf, GfxBuffer::busy, 1);
    f.set(buf, GfxBuffer::index, index);
    f.set(buf, GfxBuffer::cursor, buf + GfxBuffer::kListStart);
    f.set(buf, GfxBuffer::end, buf + GfxBuffer::kListStart + GfxBuffer::kListBytes);
    f.wr<uint32_t>(list_ptr, buf + GfxBuffer::kListStart);
}

// frame_buffer_header_fill: fills the current buffer's header from the context: the segment
// table (13 = this buffer, 14 = z-buffer, 15 = framebuffer), copies of the
// scissor, segments, projection and viewport, and the small lists the main
// list calls through segment 13.
GAME_FUNC(0x80075830, 0x57C, frame_buffer_header_fill) {
    Frame f(rdram, ctx);
    uint32_t c = f.get(FrameBuild::context);
    uint32_t buf = f.get(FrameBuild::current_buffer);
    f.set(FrameBuild::segment_table[FrameBuild::kSegBuffer], physical(buf));
    f.set(FrameBuild::segment_table[FrameBuild::kSegZBuffer], physical(f.get(c, GfxContext::z_buffer)));
    f.set(FrameBuild::segment_table[FrameBuild::kSegFramebuffer], physical(f.get(c, GfxContext::framebuffer)));

    copy_record(rdram, GfxBuffer::scissor.at(buf), GfxContext::scissor.at(c), 8);
    copy_record(rdram, GfxBuffer::segments.at(buf), FrameBuild::segment_table.addr, 64);
    copy_record(rdram, buf + GfxBuffer::kProjection, c + GfxContext::kProjection, GfxContext::kProjectionBytes);
    copy_record(rdram, buf + GfxBuffer::kViewport, c + GfxContext::kViewport, GfxContext::kViewportBytes);

    uint32_t width = f.get(c, GfxContext::width);
    uint32_t height = f.get(c, GfxContext::height);
    auto sc = [&](uint32_t i) { return 4u * f.get(c, GfxContext::scissor[i]); };

    DisplayList segments = DisplayList::at(rdram, buf + GfxBuffer::kSegmentsList);
    segments.pipe_sync();
    for (uint32_t n = 0; n < FrameBuild::segment_table.count; n++)
        segments.put(gbi::segment(n, f.get(FrameBuild::segment_table[n])));
    segments.end_list();

    header_list(rdram, buf + GfxBuffer::kColorImageList,
                gbi::set_color_image(f.get(c, GfxContext::format), f.get(c, GfxContext::size), width,
                                     gbi::segment_address(FrameBuild::kSegFramebuffer, 0)));
    header_list(rdram, buf + GfxBuffer::kDepthImageList,
                gbi::set_z_image(gbi::segment_address(FrameBuild::kSegZBuffer, 0)));
    header_list(rdram, buf + GfxBuffer::kScissorList, gbi::set_scissor(0, sc(0), sc(1), sc(2), sc(3)));
    header_list(rdram, buf + GfxBuffer::kFullScissorList, gbi::set_scissor(0, 0, 0, 4 * width, 4 * height));
    header_list(rdram, buf + GfxBuffer::kFillScreenList, gbi::fill_rect(0, 0, 4 * (width - 1), 4 * (height - 1)));
    header_list(rdram, buf + GfxBuffer::kFillScreenAltList, gbi::fill_rect(0, 0, 4 * width, 4 * height));
}

// frame_list_open: (list pointer address): opens the list on the current buffer.
GAME_FUNC(0x80075DAC, 0x230, frame_list_open) {
    Frame f(rdram, ctx);
    DisplayList l(rdram, f.arg_u32(0));
    uint32_t buf = f.get(FrameBuild::current_buffer);
    uint32_t c = f.get(FrameBuild::context);
    f.set(FrameBuild::segment_table[FrameBuild::kSegBuffer], physical(buf));
    l.pipe_sync();
    l.put(gbi::segment(FrameBuild::kSegBuffer, physical(buf)));
    l.call(buffer_list(GfxBuffer::kSegmentsList));
    if (f.get(ucode_row(f.get(FrameBuild::loaded_ucode_row)), UcodeRow::wants_3d) != 0) {
        l.put(gbi::move_mem(gbi::kMvViewport, GfxContext::kViewportBytes, buffer_list(GfxBuffer::kViewport)));
        l.put(gbi::mtx(gbi::kMtxProjectionLoad, buffer_list(GfxBuffer::kProjection)));
        l.put(gbi::move_word(gbi::kMwPerspNorm, 0, f.get(c, GfxContext::persp_norm)));
        l.put(gbi::mtx(gbi::kMtxModelviewLoad, GameMatrices::kConstantA));
        l.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
        l.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
        // Clip ratios.
        l.put(gbi::move_word(gbi::kMwClip, gbi::kClipRnx, 2));
        l.put(gbi::move_word(gbi::kMwClip, gbi::kClipRny, 2));
        l.put(gbi::move_word(gbi::kMwClip, gbi::kClipRpx, 0xFFFE));
        l.put(gbi::move_word(gbi::kMwClip, gbi::kClipRpy, 0xFFFE));
    }
    l.call(buffer_list(GfxBuffer::kScissorList));
    l.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x0035C1A0));
    l.other_mode_l(7);
    l.store();
}

// frame_list_images_set: (list pointer address): scissor, blend colour, depth and colour images.
GAME_FUNC(0x80075FDC, 0x94, frame_list_images_set) {
    Frame f(rdram, ctx);
    DisplayList l(rdram, f.arg_u32(0));
    l.call(buffer_list(GfxBuffer::kScissorList));
    l.put(gbi::set_blend_color(3));
    if (f.get(f.get(FrameBuild::context), GfxContext::z_buffer) != 0) l.call(buffer_list(GfxBuffer::kDepthImageList));
    l.call(buffer_list(GfxBuffer::kColorImageList));
    l.store();
    clear_caches(rdram);
}

// frame_zbuffer_clear: (list pointer address): fills the z-buffer with the far value.
GAME_FUNC(0x80076070, 0x120, frame_zbuffer_clear) {
    Frame f(rdram, ctx);
    uint32_t c = f.get(FrameBuild::context);
    uint32_t zbuf = f.get(c, GfxContext::z_buffer);
    if (zbuf == 0) return;
    DisplayList l(rdram, f.arg_u32(0));
    l.pipe_sync();
    l.put(gbi::set_color_image(gbi::kFmtRgba, gbi::kSiz16b, f.get(c, GfxContext::width), zbuf));
    l.call(buffer_list(GfxBuffer::kFullScissorList));
    l.put(gbi::other_mode_h(gbi::kOtherModeHAll, gbi::kCycleFill));
    l.other_mode_l(0);
    l.put(gbi::set_fill_color(0xFFFCFFFC));
    l.call(buffer_list(GfxBuffer::kFillScreenList));
    l.call(buffer_list(GfxBuffer::kScissorList));
    l.store();
}

// frame_list_close_submit: (list pointer address): ends the list and submits it as a graphics
// task; the first close of a frame also takes the frame record to draw
// into.
GAME_FUNC(0x80076190, 0x158, frame_list_close_submit) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0);
    DisplayList l(rdram, lp);
    l.full_sync();
    l.end_list();
    l.store();
    uint32_t c = f.get(FrameBuild::context);
    uint32_t buf = f.get(FrameBuild::current_buffer);
    if (f.get(c, GfxContext::framebuffer) == 0) {
        uint32_t rec = U32(f.call<frame_pool_take>());
        f.set(c, GfxContext::frame_record, rec);
        f.set(rec, FrameRecord::retraces, f.get(FrameBuild::retraces_per_frame));
        f.set(c, GfxContext::format, f.get(rec, FrameRecord::format));
        f.set(c, GfxContext::size, f.get(rec, FrameRecord::size));
        f.set(c, GfxContext::width, f.get(rec, FrameRecord::width));
        f.set(c, GfxContext::height, f.get(rec, FrameRecord::height));
        f.set(c, GfxContext::framebuffer, f.get(rec, FrameRecord::pixels));
        copy_record(rdram, buf + GfxBuffer::kContextCopy, GfxContext::format.at(c), GfxBuffer::kContextCopyBytes);
        f.call<frame_buffer_header_fill>();
    }
    uint32_t task = U32(f.call<rsp_task_take>(buf));
    f.call<graphics_task_fill>(task, f.get(FrameBuild::task_ucode_row));
    f.call<rsp_task_submit_graphics>(task, f.get(FrameBuild::list_start));
    f.wr<uint32_t>(lp, (f.rd<uint32_t>(lp) + 15) & ~15u);
}

// graphics_task_fill: (task, microcode row): a graphics task from the game's template, running
// the row's microcode over the frame's output buffer.
GAME_FUNC(0x80072940, 0x9C, graphics_task_fill) {
    Frame f(rdram, ctx);
    uint32_t task = f.arg_u32(0);
    uint32_t row = f.arg_u32(1);
    const uint32_t os_task = SchedTask::task.at(task);
    copy_record(rdram, os_task, FrameBuild::kGraphicsTaskTemplate, OSTask::kSize);
    f.set(task, SchedTask::ucode_row, row);
    f.set(task, SchedTask::done_queue, 0);
    f.set(task, SchedTask::state, SchedTask::kTaken);
    f.set(os_task, OSTask::ucode, f.get(ucode_row(row), UcodeRow::text));
    f.set(os_task, OSTask::ucode_data, f.get(ucode_row(row), UcodeRow::data));
    f.set(os_task, OSTask::output_buff, FrameBuild::kOutputBuffer);
    f.set(os_task, OSTask::output_buff_size, FrameBuild::kOutputBufferEnd);
    f.set(os_task, OSTask::flags, FrameBuild::kGraphicsTaskFlags);
}

// frame_ucode_switch: (list pointer address, microcode row): loads another microcode in the
// middle of the list and opens it again for that microcode.
GAME_FUNC(0x800762E8, 0xA4, frame_ucode_switch) {
    Frame f(rdram, ctx);
    uint32_t lp = f.arg_u32(0);
    uint32_t row = f.arg_u32(1);
    if (row == f.get(FrameBuild::loaded_ucode_row)) return;
    DisplayList l(rdram, lp);
    l.load_ucode(f.get(ucode_row(row), UcodeRow::text), f.get(ucode_row(row), UcodeRow::data));
    l.store();
    f.set(FrameBuild::loaded_ucode_row, row);
    f.call<frame_list_open>(lp);
}

// frame_cpu_routine_split: (CPU routine record, list pointer address): the list so far goes to the
// RSP, the record's routine runs on the CPU after it, and a new list
// continues behind.
GAME_FUNC(0x800765B0, 0x7C, frame_cpu_routine_split) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    uint32_t lp = f.arg_u32(1);
    f.call<frame_list_close_submit>(lp);
    uint32_t task = U32(f.call<rsp_task_take>(f.get(FrameBuild::current_buffer)));
    f.call<rsp_task_submit_routine>(task, f.get(rec, DrawCallNode::routine), rec);
    f.set(FrameBuild::task_ucode_row, f.get(FrameBuild::loaded_ucode_row));
    f.set(FrameBuild::list_start, f.rd<uint32_t>(lp));
    f.call<frame_list_open>(lp);
}

// gfx_frame_build: the frame routine of the graphics thread.
GAME_FUNC(0x80076828, 0xF4, gfx_frame_build) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t lp = frame.addr(0);
    f.set(FrameBuild::task_ucode_row, 0);
    f.wr<uint32_t>(lp, 0);
    f.set(FrameBuild::frame_counter, 0);
    f.call<frame_buffer_choose>(lp);
    if (f.get(IrqGlobals::reset_state) == 0) {
        f.set(FrameBuild::list_start, f.rd<uint32_t>(lp));
        f.call<frame_list_open>(lp);
        f.call<frame_list_images_set>(lp);
        if (f.get(f.get(FrameBuild::context), GfxContext::z_buffer) != 0) f.call<frame_zbuffer_clear>(lp);
        append(rdram, lp, gbi::display_list(buffer_list(GfxBuffer::kColorImageList)));
        clear_caches(rdram);
        f.call<draw_entries_walk>(lp);
        if (f.call<debug_value_line_shown>(DebugValueLine::kAddress) != 0)
            f.call<debug_value_line_print>(DebugValueLine::kAddress, lp);
        f.call<frame_list_close_submit>(lp);
    }
    uint32_t task = U32(f.call<rsp_task_take>(f.get(FrameBuild::current_buffer)));
    f.call<rsp_task_submit_marker>(task);
}

// gfx_context_defaults: initial values of the current graphics context: a 320 x 240 16-bit
// frame with a screen-space orthographic projection.
GAME_FUNC(0x8007691C, 0x184, gfx_context_defaults) {
    Frame f(rdram, ctx);
    uint32_t c = f.get(FrameBuild::context);
    fill_words(rdram, c, 0, words_covering(GfxContext::kSize));
    f.set(c, GfxContext::set_up, 1);
    f.set(c, GfxContext::format, gbi::kFmtRgba);
    f.set(c, GfxContext::size, gbi::kSiz16b);
    f.set(c, GfxContext::width, 320);
    f.set(c, GfxContext::height, 240);
    const uint16_t scissor[4] = {0, 0, 320, 240};
    for (uint32_t i = 0; i < 4; i++) f.set(c, GfxContext::scissor[i], scissor[i]);
    f.call<guOrtho>(c + GfxContext::kProjection, 0.0f, 320.0f, 240.0f, 0.0f, f.get(FrameBuild::ortho_near),
                    f.get(FrameBuild::ortho_far), 1.0f);
    f.set(c, GfxContext::persp_norm, 0xFFFF);
    const int16_t viewport[4] = {640, 480, 511, 0};
    for (uint32_t i = 0; i < 4; i++) {
        f.set(c, GfxContext::viewport_scale[i], viewport[i]);
        f.set(c, GfxContext::viewport_translation[i], viewport[i]);
    }
    f.set(FrameBuild::graphics_state, 0);
    f.set(FrameBuild::retraces_per_frame, 1);
}

// gfx_setup: (context record): graphics set-up at bring-up.
GAME_FUNC(0x80076AA0, 0x80, gfx_setup) {
    Frame f(rdram, ctx);
    f.set(FrameBuild::draw_entries, 0);
    f.set(FrameBuild::draw_entry_count, 0);
    f.set(FrameBuild::context, f.arg_u32(0));
    f.call<gfx_context_defaults>();
    fill_words(rdram, FrameBuild::kBuffers, 0, words_covering(FrameBuild::kBuffersBytes));
    f.call<default_colour_store>(FrameBuild::kDefaultColour);
    f.call<blend_colour_default>(FrameBuild::kBlendColour);
    f.call<ViMode_Init>(ViModeState::kAddress);
    f.call<debug_value_line_clear>(DebugValueLine::kAddress);
}

// draw_record_generic: (kind-9 record, list pointer address): the generic record, a routine or a
// display list under the microcode its flags ask for.
GAME_FUNC(0x8007638C, 0x224, draw_record_generic) {
    Frame f(rdram, ctx);
    uint32_t rec = f.arg_u32(0);
    uint32_t lp = f.arg_u32(1);
    uint32_t routine = f.get(rec, DrawCallNode::routine);
    uint32_t list = f.get(rec, DrawCallNode::arg);
    uint16_t flags = f.get(rec, DrawCallNode::flags);
    if (routine != 0) {
        if (flags & DrawCallNode::kCpuTask) {
            f.call<frame_cpu_routine_split>(rec, lp);
        } else {
            if (flags & DrawCallNode::kKeepUcode) {
            } else if (flags & DrawCallNode::kUcodeRow0) {
                select_row(rdram, ctx, lp, 0);
            } else if (flags & DrawCallNode::kUcodeRow1) {
                select_row(rdram, ctx, lp, 1);
            } else {
                park_graphics_thread(rdram, ctx, "draw record without a microcode choice", rec);
                return;
            }
            // The routine writes at the buffer's cursor word.
            uint32_t buf = f.get(FrameBuild::current_buffer);
            f.set(buf, GfxBuffer::cursor, f.rd<uint32_t>(lp));
            f.call_addr(routine, rec, buf);
            f.wr<uint32_t>(lp, f.get(buf, GfxBuffer::cursor));
        }
    } else if (list != 0) {
        if (flags & DrawCallNode::kKeepUcode) {
        } else if (flags & DrawCallNode::kUcodeRow1) {
            select_row(rdram, ctx, lp, 1);
        } else if (flags & DrawCallNode::kUcodeRow0) {
            select_row(rdram, ctx, lp, 0);
        } else {
            park_graphics_thread(rdram, ctx, "draw record without a microcode choice", rec);
            return;
        }
        append(rdram, lp, gbi::display_list(list));
    }
    if (!(flags & DrawCallNode::kNoReopen)) f.set(FrameBuild::reopen, 1);
}

// draw_entries_walk: (list pointer address): draws every entry of the frame's draw-entry
// array by its kind.
GAME_FUNC(0x8007662C, 0x1FC, draw_entries_walk) {
    Frame f(rdram, ctx);
    uint32_t outer = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t lp = frame.addr(0);
    f.wr<uint32_t>(lp, f.rd<uint32_t>(outer));
    for (int32_t i = 0; i < static_cast<int32_t>(f.get(FrameBuild::draw_entry_count)); i++) {
        uint32_t e = f.get(FrameBuild::draw_entries) + DrawEntry::kSize * static_cast<uint32_t>(i);
        uint32_t rec = f.get(e, DrawEntry::record);
        if (rec == 0) continue;
        if (f.get(FrameBuild::reopen) != 0) {
            f.call<frame_list_open>(lp);
            f.call<frame_list_images_set>(lp);
            f.set(FrameBuild::reopen, 0);
        }
        uint8_t kind = f.get(e, DrawEntry::kind);
        switch (kind) {
            case ScaledImageRecord::kKind:
                f.call<scaled_image_record_draw>(rec, lp);
                break;
            case MatrixImageRecord::kKind:
                select_row(rdram, ctx, lp, 1);
                f.call<matrix_image_record_draw>(rec, lp);
                break;
            case SpriteImageRecord::kKind:
                select_row(rdram, ctx, lp, 0);
                f.call<sprite_image_record_draw>(rec, lp);
                break;
            case SheetScreenRecord::kKind:
                f.call<sheet_screen_record_draw>(rec, lp);
                break;
            case SheetMatrixRecord::kKind:
                select_row(rdram, ctx, lp, 1);
                f.call<sheet_matrix_record_draw>(rec, lp);
                break;
            case ModelRecord::kKind:
                select_row(rdram, ctx, lp, 1);
                f.call<model_record_draw>(rec, lp);
                clear_caches(rdram);
                break;
            case DrawCallNode::kKind:
                f.call<draw_record_generic>(rec, lp);
                f.set(FrameBuild::reopen, 1);
                break;
            default:
                clear_caches(rdram);
                f.set(FrameBuild::reopen, 1);
                f.wr<uint32_t>(outer, f.rd<uint32_t>(lp));
                park_graphics_thread(rdram, ctx, "draw entry of unknown kind", kind);
                return;
        }
    }
    f.wr<uint32_t>(outer, f.rd<uint32_t>(lp));
}
