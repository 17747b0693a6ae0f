// The per-tick merge of keyboard and controller into the console's input,
// rumble, and the OS layer's input callbacks.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

extern std::mutex g_input_mutex;
extern uint16_t g_input_buttons;
extern float g_input_x;
extern float g_input_y;
extern std::atomic<bool> g_rumble_want;

// Once per tick on the main thread, after the events and the pause step.
void input_sample();

void input_poll();
bool input_get(int port, uint16_t* buttons, float* x, float* y);
void input_set_rumble(int port, bool on);
// Device kind in the low word, accessory in the high word.
uint64_t input_get_connected(int port);
