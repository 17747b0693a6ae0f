// Console time at 46.875 MHz on the pause-adjusted clock, console timers on
// the Timer Thread, and the sleep helpers of the runtime's threads.
#pragma once

#include <chrono>
#include <cstdint>

#include "didurarizod/console_clock.h"

namespace didurarizod {

using Clock = ConsoleClock;

constexpr uint64_t kCountsPerSecond = 46875000;

// Console OSTimer field offsets.
namespace timer {
constexpr uint32_t kInterval = 0x08;
constexpr uint32_t kFireTime = 0x10;
constexpr uint32_t kQueue = 0x18;
constexpr uint32_t kMessage = 0x1C;
}  // namespace timer

uint32_t osGetCount();
void osSetCount(uint32_t count);
uint64_t osGetTime();
void osSetTime(uint64_t t);
int32_t osSetTimer(uint8_t* rdram, uint32_t timer, uint64_t countdown, uint64_t interval, uint32_t queue, uint32_t msg);
int32_t osStopTimer(uint8_t* rdram, uint32_t timer);

uint64_t duration_to_ticks(std::chrono::nanoseconds d);
std::chrono::microseconds ticks_to_duration(uint64_t ticks);
// The first whole microsecond at which `ticks` have passed.
std::chrono::microseconds ticks_to_duration_ceil(uint64_t ticks);
Clock::time_point ticks_to_timepoint(uint64_t ticks);
uint64_t time_now();

void init_timers(uint8_t* rdram);
uint32_t get_speed_multiplier();
Clock::time_point get_start();
std::chrono::nanoseconds time_since_start();
// Host time, for the runtime's own pacing.
void sleep_milliseconds(uint32_t ms);
// Console time: a stepped clock wakes it.
void sleep_until(Clock::time_point tp);

}  // namespace didurarizod
