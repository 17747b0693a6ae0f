// The Vulkan loader and the driver it finds are the largest libraries the
// program loads (the software device's driver links a whole compiler), and
// while they load no other thread can start: the loader holds its lock. So
// they are loaded when the window is made, at the main loop's first tick,
// after the game's threads have started, and held by an instance of their
// own until the renderer has its device, so they are loaded only once.
#pragma once

// Starts the loading on a thread of its own, where one can be had (a
// refusal is said as a thread's that the program needs, and the program
// goes on); once per process, later calls do nothing.
void start_vulkan_preload();
// Waits for the loading started, if any: before the window is made, which
// asks for the driver.
void finish_vulkan_preload();
// Lets the preload's instance go, once the renderer holds the driver itself.
void release_vulkan_preload();
