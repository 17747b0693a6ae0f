// The Vulkan loader and the driver it finds are the largest libraries the
// program loads (the software device's driver links a whole compiler). They
// are loaded on a thread of their own from the start of `main`, beside SDL's
// own start-up, and held by an instance of their own until the renderer has
// its device: the window, the first to ask for them, then finds them loaded.
#pragma once

// Starts the loading; once per process, later calls do nothing.
void start_vulkan_preload();
// Waits for the loading started, if any: before the window is made.
void finish_vulkan_preload();
// Lets the preload's instance go, once the renderer holds the driver itself.
void release_vulkan_preload();
