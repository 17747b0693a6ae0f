// What host-side threads use to reach console message queues: they never
// touch a queue in console memory, they post external messages that the
// running console thread delivers.
#pragma once

#include <cstdint>

namespace didurarizod {

enum class EventMessageSource : uint32_t {
    Timer = 0,
    Sp = 1,
    Si = 2,
    Ai = 3,
    Vi = 4,
    Pi = 5,
    Dp = 6,
};

struct QueuedMessage {
    int32_t mq;
    int32_t mesg;
    bool jam;
    bool requeue;
};

struct MessageQueueControl {
    bool requeue_timer;
    bool requeue_sp;
    bool requeue_si;
    bool requeue_ai;
    bool requeue_vi;
    bool requeue_pi;
    bool requeue_dp;
};

void enqueue_external_message(int32_t mq, int32_t mesg, bool jam, bool requeue);
void enqueue_external_message_src(int32_t mq, int32_t mesg, bool jam, EventMessageSource src);
void set_message_queue_control(const MessageQueueControl& control);

// Copies the 64-byte task record at `task` (console address) and dispatches
// it by type: graphics tasks to the Gfx Thread, the rest to the SP Task
// Thread.
void submit_rsp_task(uint8_t* rdram, int32_t task);

}  // namespace didurarizod
