// An empty function at 0x80001000, where good.cpp has first_step.
GAME_FUNC(0x80001000, 0x40, first_again) {
}
