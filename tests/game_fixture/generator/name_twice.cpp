// An empty function at 0x80002000, named first_step as in good.cpp.
GAME_FUNC(0x80002000, 0x40, first_step) {
}
