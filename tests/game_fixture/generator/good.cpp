// Uses six declaration macros once each, with empty bodies where one is taken.
GAME_FUNC(0x80001000, 0x40, first_step) {
}
GAME_FUNC_SAME(0x80001080, 0x40, second_step, first_step);
GAME_NAMED_FUNC(named_one, 0x80001040, 0x20) {
}
GAME_ENTRY(entry_one, 0x8E000010) {
}
GAME_ROUTINE(routine_one) {
}
GAME_ALIAS(alias_one, named_one);
