GAME_FUNC(0x80001000, 0x40, pair_sum) {
    Frame f(rdram, ctx);
    f.ret(f.arg_u32(0) + f.arg_u32(1));
}
GAME_FUNC(0x80001040, 0x40, pair_scale) {
    Frame f(rdram, ctx);
    f.ret_f(f.arg_f(0) * f.arg_word_f(1));
}
// Reads a1 that its caller leaves as it had it (marked).
GAME_FUNC(0x80001080, 0x40, keeps_a1) {
    Frame f(rdram, ctx);
    f.ret(f.arg_u32(1));
}
GAME_FUNC(0x800010C0, 0x40, pair_caller) {
    Frame f(rdram, ctx);
    const float scale = 2.0f;
    const uint32_t sum = f.call<pair_sum>(1u, 2u);
    f.call_f<pair_scale>(scale, 3.0f);
    f.call<keeps_a1>(sum);
}
