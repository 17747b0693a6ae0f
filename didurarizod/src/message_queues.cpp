/*
 * Moves messages into and out of the console's queues, which live in rdram. Console threads go
 * straight through do_send and do_recv and sleep on the queue's own sender or receiver list when
 * they block. Host threads post to one shared host-side queue instead, which console threads drain
 * before a send or receive and while idle. A posted message whose target is full is dropped or
 * posted again, as its requeue flag says.
 */
#include "didurarizod/message_queues.h"

#include <atomic>
#include <vector>

#include "didurarizod/monotonic_sync.h"
#include "console_memory.h"
#include "kernel_records.h"
#include "didurarizod/threads.h"

namespace didurarizod {
namespace {

sync::BlockingQueue<QueuedMessage>& external_messages() {
    static auto* queue = new sync::BlockingQueue<QueuedMessage>(192);
    return *queue;
}

// Bit k stands for the event source whose numeric value is k.
std::atomic<uint64_t> requeue_enabled{0};

// One delivery; false when the queue was full and the message goes back
// for a later try.
bool deliver(uint8_t* rdram, const QueuedMessage& m) {
    // Never blocks, so a full target cannot put the delivering thread to sleep.
    if (do_send(rdram, static_cast<uint32_t>(m.mq), static_cast<uint32_t>(m.mesg), m.jam, false)) return true;
    return !m.requeue;
}

}  // namespace

int32_t MQ_GET_COUNT(uint8_t* rdram, uint32_t queue) { return MesgQueueView(rdram, queue).valid_count(); }
bool MQ_IS_EMPTY(uint8_t* rdram, uint32_t queue) { return MesgQueueView(rdram, queue).is_empty(); }
bool MQ_IS_FULL(uint8_t* rdram, uint32_t queue) { return MesgQueueView(rdram, queue).is_full(); }

void osCreateMesgQueue(uint8_t* rdram, uint32_t queue, uint32_t buffer, int32_t capacity) {
    MesgQueueView(rdram, queue).init(buffer, capacity);
}

bool do_send(uint8_t* rdram, uint32_t queue, uint32_t msg, bool jam, bool block) {
    const MesgQueueView q(rdram, queue);
    // Checked again after each wake: the sender was only made runnable, and another thread may
    // have filled the freed slot before it ran.
    while (q.is_full() && block) {
        thread_queue_insert(rdram, q.senders(), this_thread());
        run_next_thread_and_wait(rdram);
    }
    if (q.is_full()) return false;

    const int32_t capacity = q.msg_count();
    int32_t slot;
    if (jam) {
        // The slot just before the oldest message. Adding the capacity keeps the remainder from
        // going negative: with 8 slots and first 0, (8 + 0 - 1) % 8 gives 7.
        slot = (capacity + q.first() - 1) % capacity;
        q.set_first(slot);
    } else {
        // The slot after the newest message: with 4 slots, first 3 and 2 held, (2 + 3) % 4 gives
        // 1.
        slot = (q.valid_count() + q.first()) % capacity;
    }
    q.set_msg(slot, msg);
    q.set_valid_count(q.valid_count() + 1);

    if (!thread_queue_empty(rdram, q.receivers())) {
        // Only makes the receiver runnable; the switch comes in a later check_running_queue, if
        // its priority is higher.
        schedule_running_thread(rdram, thread_queue_pop(rdram, q.receivers()));
    }
    return true;
}

bool do_recv(uint8_t* rdram, uint32_t queue, uint32_t out, bool block) {
    const MesgQueueView q(rdram, queue);
    while (q.is_empty() && block) {
        thread_queue_insert(rdram, q.receivers(), this_thread());
        run_next_thread_and_wait(rdram);
    }
    if (q.is_empty()) return false;

    // With out 0 the message is discarded but still leaves the queue.
    if (out != 0) mem::w32(rdram, out, q.msg(q.first()));
    q.set_valid_count(q.valid_count() - 1);
    q.set_first((q.first() + 1) % q.msg_count());

    if (!thread_queue_empty(rdram, q.senders())) {
        schedule_running_thread(rdram, thread_queue_pop(rdram, q.senders()));
    }
    return true;
}

int32_t osRecvMesg(uint8_t* rdram, uint32_t queue, uint32_t out, int32_t flag) {
    // Drained first, so that even a receive that does not block finds what host threads have
    // already posted.
    dequeue_external_messages(rdram);
    bool taken = do_recv(rdram, queue, out, flag == OS_MESG_BLOCK);
    check_running_queue(rdram);
    return taken ? 0 : -1;
}

namespace {
int32_t send_or_post(uint8_t* rdram, uint32_t queue, uint32_t msg, int32_t flag, bool jam) {
    if (!is_game_thread()) {
        // Host threads never touch console queues.
        enqueue_external_message(static_cast<int32_t>(queue), static_cast<int32_t>(msg), jam, false);
        // Means posted, not delivered: flag plays no part, and a target found full at delivery
        // drops the message.
        return 0;
    }
    dequeue_external_messages(rdram);
    bool sent = do_send(rdram, queue, msg, jam, flag == OS_MESG_BLOCK);
    check_running_queue(rdram);
    return sent ? 0 : -1;
}
}  // namespace

int32_t osSendMesg(uint8_t* rdram, uint32_t queue, uint32_t msg, int32_t flag) {
    return send_or_post(rdram, queue, msg, flag, false);
}

int32_t osJamMesg(uint8_t* rdram, uint32_t queue, uint32_t msg, int32_t flag) {
    return send_or_post(rdram, queue, msg, flag, true);
}

// ---------------------------------------------------------------------------
// External messages
// ---------------------------------------------------------------------------

void enqueue_external_message(int32_t mq, int32_t mesg, bool jam, bool requeue) {
    external_messages().enqueue(QueuedMessage{mq, mesg, jam, requeue});
}

void enqueue_external_message_src(int32_t mq, int32_t mesg, bool jam, EventMessageSource src) {
    bool requeue = ((requeue_enabled.load() >> static_cast<uint32_t>(src)) & 1) != 0;
    enqueue_external_message(mq, mesg, jam, requeue);
}

void set_message_queue_control(const MessageQueueControl& control) {
    // The order must follow the values of EventMessageSource, since enqueue_external_message_src
    // shifts by them. With only requeue_sp and requeue_vi set, bits 1 and 4 give the mask 18.
    const bool flags[] = {control.requeue_timer, control.requeue_sp, control.requeue_si, control.requeue_ai,
                          control.requeue_vi,    control.requeue_pi, control.requeue_dp};
    uint64_t mask = 0;
    for (size_t k = 0; k < sizeof(flags) / sizeof(flags[0]); k++) {
        if (flags[k]) mask |= uint64_t{1} << k;
    }
    requeue_enabled.store(mask);
}

void dequeue_external_messages(uint8_t* rdram) {
    game_pause::wait_if_paused();
    // Set aside until the loop ends: posted back at once, a message for a full target would be
    // taken again without end.
    std::vector<QueuedMessage> retry;
    QueuedMessage m;
    while (external_messages().try_dequeue(m)) {
        if (!deliver(rdram, m)) retry.push_back(m);
    }
    // Retried at the next delivery, behind whatever arrived meanwhile.
    for (const QueuedMessage& r : retry) external_messages().enqueue(r);
}

void wait_for_external_message(uint8_t* rdram) {
    QueuedMessage m;
    external_messages().wait_dequeue(m);
    game_pause::wait_if_paused();
    if (!deliver(rdram, m)) external_messages().enqueue(m);
}

// False only when nothing came in time; a message that had to be posted back still gives true.
bool wait_for_external_message_timed(uint8_t* rdram, uint32_t ms) {
    QueuedMessage m;
    bool got = ms == 0 ? external_messages().try_dequeue(m)
                       : external_messages().wait_dequeue_for(m, std::chrono::milliseconds(ms));
    if (!got) return false;
    game_pause::wait_if_paused();
    if (!deliver(rdram, m)) external_messages().enqueue(m);
    return true;
}

}  // namespace didurarizod
