// Three small functions read their arguments through a Frame and return a value computed from
// them, and a fourth calls two of them, passing one call's result into the next.
GAME_FUNC(0x80001000, 0x40, pair_sum) {
    Frame f(rdram, ctx);
    f.ret(f.arg_u32(0) + f.arg_u32(1));
}
GAME_FUNC(0x80001040, 0x40, pair_scale) {
    Frame f(rdram, ctx);
    f.ret_f(f.arg_f(0) * f.arg_word_f(1));
}
GAME_FUNC(0x80001080, 0x40, keeps_a1) {
    Frame f(rdram, ctx);
    f.ret(f.arg_u32(1));
}
GAME_FUNC(0x800010C0, 0x40, pair_caller) {
    Frame f(rdram, ctx);
    const uint32_t count = 2;
    const uint32_t sum = f.call<pair_sum>(1u);
    const float scaled = f.call_f<pair_sum>(sum, 3u);
    f.call_f<pair_scale>(count, 3.0f);
    f.ret(static_cast<uint32_t>(scaled) + f.call<pair_scale>(1.0f, 2.0f));
}
