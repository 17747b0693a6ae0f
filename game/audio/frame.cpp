// The audio driver's frame routine: the scheduler calls it once per pass and
// every N-th call builds one audio task for the microcode.
#include "game/function.h"
#include "game/hooks.h"
#include "game/os.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_task.h"
#include "game/records/os.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

// The flag argument of the message calls: with 0 they return at once when the queue is empty or
// full, with 1 they sleep until it is not.
constexpr uint32_t kNoBlock = 0;
constexpr uint32_t kBlock = 1;
constexpr uint32_t kStopTimerLimit = Driver::kStopTimerLimit;

// Non-blocking receive: true when a message was taken.
bool try_recv(const Frame& f, uint32_t queue, uint32_t msg_addr) {
    // The receive gives 0 on success and -1 on an empty queue, so the register value is compared
    // as signed. A msg_addr of 0 takes the message and discards its value.
    return static_cast<int32_t>(f.call<osRecvMesg_zadove>(queue, msg_addr, kNoBlock)) == 0;
}

void run_per_call_routine(const Frame& f) {
    // The address is read again on every call, and 0 means no routine is installed.
    uint32_t routine = f.get(AudioDriverGlobals::per_call_routine);
    if (routine != 0) f.call_addr(routine);
}

// Every DMA started for this frame must have reported before synthesis reads
// its samples; stray messages beyond that are dropped.
void wait_for_sample_dmas(const Frame& f) {
    uint32_t queue = Driver::sample_dma_queue.at(Driver::kAddress);
    int32_t started = f.get(Driver::kAddress, Driver::dmas_started);
    int32_t missing = 0;
    for (int32_t i = 0; i < started; i++) {
        // Polls once per started DMA and counts the misses, then blocks once for each miss. With 5
        // started and 3 reported, two polls miss and two blocking receives follow, so exactly 5
        // messages are taken.
        if (!try_recv(f, queue, 0)) missing++;
    }
    for (int32_t i = 0; i < missing; i++) f.call<osRecvMesg_zadove>(queue, 0u, kBlock);
    // The count is taken once, after the expected messages are gone, so this loop drops what is
    // queued now and cannot block.
    int32_t strays = f.get(queue, OSMesgQueue::valid_count);
    for (int32_t i = 0; i < strays; i++) try_recv(f, queue, 0);
    // Cleared only after the wait, so DMAs started from here on count towards the next wait.
    f.set(Driver::kAddress, Driver::dmas_started, 0);
}

void fill_task(const Frame& f, uint32_t t, uint32_t cmd_buffer, uint32_t commands) {
    const uint32_t os_task = AudioTask::task.at(t);
    f.set(t, AudioTask::sched_word0, 0);
    f.set(t, AudioTask::sched_word1, 0);
    f.set(os_task, OSTask::type, AudioTask::kType);
    f.set(os_task, OSTask::flags, 0);
    f.set(os_task, OSTask::boot_ucode, AudioTask::kUcode);
    f.set(os_task, OSTask::boot_ucode_size, AudioTask::kUcodeSize);
    f.set(os_task, OSTask::ucode, AudioTask::kUcode);
    f.set(os_task, OSTask::ucode_size, AudioTask::kUcodeSize);
    f.set(os_task, OSTask::ucode_data, AudioTask::kUcodeData);
    f.set(os_task, OSTask::ucode_data_size, AudioTask::kUcodeDataSize);
    f.set(os_task, OSTask::dram_stack, 0);
    f.set(os_task, OSTask::dram_stack_size, 0);
    f.set(os_task, OSTask::output_buff, 0);
    f.set(os_task, OSTask::output_buff_size, 0);
    // The task points at the start of the list, not at the advanced write position; its size is in
    // bytes, hence the multiplication below.
    f.set(os_task, OSTask::data_ptr, cmd_buffer);
    f.set(os_task, OSTask::data_size, commands * AudioTask::kAbiCmdSize);
    f.set(os_task, OSTask::yield_data, 0);
    f.set(os_task, OSTask::yield_data_size, 0);
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// Audio frame: once per pass of the scheduler; every N-th call drains the
// command batches and builds the frame's task, the others only run the
// per-call routine. The task, or 0 when none is due.
GAME_FUNC(0x80009930, 0x890, audio_driver_frame) {
    Frame f(rdram, ctx);
    int32_t counter = f.get(Driver::kAddress, Driver::call_counter) + 1;
    f.set(Driver::kAddress, Driver::call_counter, counter);
    int32_t n = f.get(Driver::kAddress, Driver::frame_multiple);
    // A zero divisor breaks here, before the remainder is computed; the counter has already been
    // stored.
    if (n == 0) do_break(game::function_address<audio_driver_frame>);
    int32_t k = counter % n;

    if (k != 0) {
        run_per_call_routine(f);
        // The counter is read again because the routine may have changed it, while n keeps its
        // earlier value. With n = 3, call 3 builds the task and returns 0, call 4 returns 0, and
        // call 5 (k = 2) returns the waiting task.
        k = f.get(Driver::kAddress, Driver::call_counter) % n;
        f.ret((k + 1 == n) ? f.get(game::AudioDriverGlobals::waiting_task) : 0);
        return;
    }

    f.call<osSendMesg_zadove>(f.get(Driver::kAddress, Driver::frame_start_queue), static_cast<uint32_t>(counter),
                              kNoBlock);

    uint32_t cur = (static_cast<uint32_t>(f.get(Driver::kAddress, Driver::output_index)) + 1) % Driver::kOutputBuffers;
    f.set(Driver::kAddress, Driver::output_index, cur);
    // The slot after the current one is the oldest in the ring and the next to be refilled, so its
    // samples are handed off now. Both indexes have moved on even if a return below builds no
    // task.
    uint32_t old = (cur + 1) % Driver::kOutputBuffers;
    // Alternates between two tasks and their command lists, so the previous list is not
    // overwritten while this one is built.
    uint32_t ti = static_cast<uint32_t>(f.get(Driver::kAddress, Driver::task_index)) ^ 1;
    f.set(Driver::kAddress, Driver::task_index, ti);

    // The length is in bytes and a stereo 16-bit frame takes 4. It is read before the hand-off, so
    // the buffer handed off below is not included.
    uint32_t queued = static_cast<uint32_t>(f.call<osAiGetLength_zadove>()) / 4;
    int16_t old_count = f.get(Driver::kAddress, Driver::output_lengths[old]);
    if (static_cast<uint32_t>(f.get(Driver::kAddress, Driver::stop_timer)) < kStopTimerLimit && old_count != 0) {
        f.call<audio_output_hand_off>(f.get(Driver::kAddress, Driver::output_buffers[old]),
                                      static_cast<uint32_t>(static_cast<int32_t>(old_count) * 4));
    }

    run_per_call_routine(f);
    wait_for_sample_dmas(f);

    f.call<sample_dma_buffers_age>();
    f.call<audio_loads_step>(static_cast<uint32_t>(f.get(Driver::kAddress, Driver::reset_state)));

    if (f.get(Driver::kAddress, Driver::reset_state) != 0) {
        // A result of 0 means no task this time. If the step also brought reset_state to 0, the
        // reset is over and the waiting side is told which configuration is in use. Clearing
        // waiting_task keeps the calls in between from returning a task built before the reset.
        if (f.call<audio_reset_step>() == 0) {
            if (f.get(Driver::kAddress, Driver::reset_state) == 0) {
                f.call<osSendMesg_zadove>(f.get(Driver::kAddress, Driver::reset_done_queue),
                                          static_cast<uint32_t>(f.get(Driver::kAddress, Driver::config_index)),
                                          kNoBlock);
            }
            f.set(game::AudioDriverGlobals::waiting_task, 0);
            f.ret(0);
            return;
        }
    }

    uint32_t stop = static_cast<uint32_t>(f.get(Driver::kAddress, Driver::stop_timer));
    // A nonzero timer advances once per built frame. At the limit a task is still built but no
    // buffer is handed off; one past it the timer stays put and this return is taken.
    if (stop > kStopTimerLimit) {
        f.ret(0);
        return;
    }
    if (stop != 0) f.set(Driver::kAddress, Driver::stop_timer, stop + 1);

    uint32_t t = Driver::tasks.at(Driver::kAddress, ti);
    f.set(Driver::kAddress, Driver::current_task, t);
    uint32_t cmd_buffer = f.get(Driver::kAddress, Driver::command_lists[ti]);
    f.set(Driver::kAddress, Driver::command_write, cmd_buffer);

    // Keeps the output about target frames ahead in steps of 16; the s16
    // store lets a negative difference wrap to a value the minimum replaces.
    uint32_t count_addr = Driver::output_lengths.at(Driver::kAddress, cur);
    int32_t target = f.get(Driver::kAddress, Driver::target_samples);
    // With target 544 and 300 queued: 544 - 300 + 128 = 372, masked to 368, plus 16 gives 384.
    // With target 500 and 700 queued the stored value is -64.
    f.wr<int16_t>(count_addr, static_cast<int16_t>(((target - static_cast<int32_t>(queued) + 0x80) & 0xFFF0) + 0x10));
    if (f.rd<int16_t>(count_addr) < f.get(Driver::kAddress, Driver::min_output_samples)) {
        f.wr<int16_t>(count_addr, f.get(Driver::kAddress, Driver::min_output_samples));
    }
    // Applied after the minimum, so the maximum wins if the two conflict. The result stays in
    // output_lengths for this buffer's later hand-off.
    if (f.rd<int16_t>(count_addr) > f.get(Driver::kAddress, Driver::max_output_samples)) {
        f.wr<int16_t>(count_addr, f.get(Driver::kAddress, Driver::max_output_samples));
    }
    int32_t count = f.rd<int16_t>(count_addr);

    // During a reset the batches stay in their queue. The receive writes its message to an
    // address, so a slot on the game's stack holds it.
    if (f.get(Driver::kAddress, Driver::reset_state) == 0) {
        ZadoveStackFrame frame(ctx, 8);
        uint32_t batch_queue = f.get(Driver::kAddress, Driver::batch_queue);
        bool any = false;
        while (try_recv(f, batch_queue, frame.addr())) {
            any = true;
            f.call<audio_command_batch_drain>(f.rd<uint32_t>(frame.addr()));
        }
        // The flush needs both an empty queue in this frame and a batch that had stopped.
        if (!any && f.get(Driver::kAddress, Driver::batch_stopped) != 0) {
            f.call<audio_commands_flush>();
        }
    }

    uint32_t out_buffer = f.get(Driver::kAddress, Driver::output_buffers[cur]);
    uint32_t commands;
    {
        ZadoveStackFrame frame(ctx, 8);
        f.wr<uint32_t>(frame.addr(), 0);
        // Synthesis returns the new write position and stores the command count through the
        // address; the count must be read before the stack slot is released.
        uint32_t next = static_cast<uint32_t>(f.call<audio_synthesis_frame>(
            f.get(Driver::kAddress, Driver::command_write), frame.addr(), out_buffer, static_cast<uint32_t>(count)));
        f.set(Driver::kAddress, Driver::command_write, next);
        commands = f.rd<uint32_t>(frame.addr());
    }

    // The seed mixes the timer with a sample an earlier task wrote; the
    // synthesis takes a noise wave from the driver's own code bytes at it.
    uint32_t seed = f.get(Driver::kAddress, Driver::random_seed) + static_cast<uint32_t>(counter);
    seed *= static_cast<uint32_t>(f.call<osGetCount_zadove>());
    seed += static_cast<uint32_t>(
        static_cast<int32_t>(f.rd<int16_t>(out_buffer + 2 * (static_cast<uint32_t>(counter) & 0xFF))));
    f.set(Driver::kAddress, Driver::random_seed, seed);
    // The mask gives a 16-byte-aligned offset below 64 KB: seed 0x12345678 gives 0x5670.
    f.set(game::AudioDriverGlobals::noise_read_ptr, game::function_address<audio_driver_frame> + (seed & 0xFFF0));

    fill_task(f, t, cmd_buffer, commands);
    if (static_cast<int32_t>(commands) > f.get(game::AudioDriverGlobals::max_task_commands)) {
        f.set(game::AudioDriverGlobals::max_task_commands, commands);
    }

    // With n = 1 no calls fall in between to return a waiting task, so it is returned directly.
    if (n == 1) {
        f.ret(static_cast<int32_t>(t));
    } else {
        f.set(game::AudioDriverGlobals::waiting_task, t);
        f.ret(0);
    }
}

// Output hand-off: a0 = buffer, a1 = bytes; the frame's samples go to the
// audio output.
GAME_FUNC(0x8000AD10, 0x90, audio_output_hand_off) {
    Frame f(rdram, ctx);
    f.call<game::hooks::ai_set_next_buffer>(f.arg_u32(0), f.arg_u32(1));
    f.ret(0);
}
