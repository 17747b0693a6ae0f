// A stand-in for the cartridge text that text windows read (the game's ROM
// read): every read gives blank codes, and a header read from the text table
// is that of a window of `width` x `height` pixels holding 16 bytes of text.
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/text_windows.h"
#include "zadove_test/harness.h"

namespace zadove::test {

inline FakeFunction::Behaviour blank_window_text(int16_t width, int16_t height) {
    return [width, height](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t ram = game::arg_u32(rdram, ctx, 0), rom = game::arg_u32(rdram, ctx, 1),
                       size = game::arg_u32(rdram, ctx, 2);
        for (uint32_t i = 0; i < size; i++) wr<uint8_t>(rdram, ram + i, 0);
        if (rom >= game::TextHeader::kTable && size == game::TextHeader::kSize) {
            game::TextHeader::bytes.set(rdram, ram, uint16_t{16});
            game::TextHeader::width.set(rdram, ram, width);
            game::TextHeader::height.set(rdram, ram, height);
        }
    };
}

}  // namespace zadove::test
