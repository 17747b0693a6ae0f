// The port hooks as game test programs see them.
#include "game/hooks.h"
#include "zadove_test/harness.h"

extern "C" void tavik_report_hungup(uint8_t* rdram, zadove_context* ctx) {
    (void)rdram;
    throw zadove::test::HungUp{zadove::test::ConsoleArena::get().read_string(static_cast<uint32_t>(ctx->r4)),
                               static_cast<int>(ctx->r5)};
}
