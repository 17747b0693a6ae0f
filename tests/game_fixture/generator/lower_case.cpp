// An empty function whose address is written with lower-case hex digits.
GAME_FUNC(0x80001abc, 0x40, lower_case_step) {
}
