// The interrupt manager: the one receiver of the retrace message and of the
// pre-reset event, fanning each out to its clients' queues. It also times
// the first retrace period and counts retraces.
#include "game/function.h"
#include "boot/console_time.h"
#include "game/os.h"
#include "game/records/irq_manager.h"
#include "game/records/os.h"

namespace {

using game::IrqClient;
using game::IrqGlobals;
using game::IrqMgr;

// Runs a thread that turns the system's retrace, pre-reset and timer messages into broadcasts to a
// linked list of client queues. irq_manager_create wires up the events and starts the thread,
// which passes each known message to one handler; the handlers store their state before they
// broadcast. What clients receive is the address of a record inside the manager that holds the
// kind, so the manager must stay in memory while they use it. Pre-reset starts a timer whose
// message brings the last broadcast and ends the thread.
constexpr uint32_t kBlock = game::OSMesgQueue::kBlock, kNoBlock = game::OSMesgQueue::kNoBlock;
constexpr uint32_t kEventPreNmi = 14;
constexpr int32_t kThreadId = 19;

void broadcast(const Frame& f, uint32_t mgr, uint32_t msg) { f.call<irq_clients_broadcast>(mgr, msg); }

}  // namespace

// The order matters: the queue has to exist before events are pointed at it, and the manager's
// fields must be set before the thread that uses them starts.
GAME_FUNC(0x800755E0, 0xC8, irq_manager_create) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), stack_top = f.arg_u32(1), priority = f.arg_u32(2);
    uint32_t retrace_count = f.arg_u32(3) & 0xFF;
    const uint32_t queue = IrqMgr::queue.at(mgr), thread = IrqMgr::thread.at(mgr);
    f.set(mgr, IrqMgr::first_client, 0u);
    f.set(mgr, IrqMgr::retrace_msg, IrqMgr::kKindRetrace);
    f.set(mgr, IrqMgr::pre_reset_msg, IrqMgr::kKindPreReset);
    f.set(mgr, IrqMgr::reset_msg, IrqMgr::kKindResetImminent);
    f.set(mgr, IrqMgr::reset_phase, IrqMgr::kPhaseNone);
    f.set(mgr, IrqMgr::pre_reset_time, 0u);
    f.call<osCreateMesgQueue_zadove>(queue, IrqMgr::queue_slots.at(mgr), IrqMgr::kQueueSlots);
    f.call<osSetEventMesg_zadove>(kEventPreNmi, queue, IrqMgr::kMsgPreNmi);
    f.call<osViSetEvent_zadove>(queue, IrqMgr::kMsgRetrace, retrace_count);
    f.call<osCreateThread_zadove>(thread, kThreadId, game::function_address<irq_manager_thread>, mgr, stack_top,
                                  priority);
    f.call<osStartThread_zadove>(thread);
}

GAME_FUNC(0x80075468, 0x178, irq_manager_thread) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    ZadoveStackFrame frame(ctx, 8);
    uint32_t msg_slot = frame.addr(0);
    for (;;) {
        f.call<osRecvMesg_zadove>(IrqMgr::queue.at(mgr), msg_slot, kBlock);
        switch (f.rd<uint32_t>(msg_slot)) {
            case IrqMgr::kMsgRetrace:
                f.call<irq_retrace_handle>(mgr);
                break;
            case IrqMgr::kMsgPreNmi:
                f.call<irq_pre_reset_handle>(mgr);
                break;
            case IrqMgr::kMsgResetTimer:
                f.call<irq_reset_imminent_handle>(mgr);
                // Returning ends the thread, so no retrace is passed on after this point.
                return;
            default:
                break;
        }
    }
}

GAME_FUNC(0x80075120, 0x50, irq_client_add) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), client = f.arg_u32(1), queue = f.arg_u32(2);
    // Interrupts are off while the list changes, so no other thread can walk it half linked; the
    // old mask is put back at the end.
    uint32_t mask = U32(f.call<osSetIntMask_zadove>(1));
    f.set(client, IrqClient::queue, queue);
    f.set(client, IrqClient::next, f.get(mgr, IrqMgr::first_client));
    // New clients go in at the head, so the latest is served first. The record itself is linked,
    // so it has to stay in memory while listed, and it must not be added twice, which would close
    // the list into a loop.
    f.set(mgr, IrqMgr::first_client, client);
    f.call<osSetIntMask_zadove>(mask);
}

GAME_FUNC(0x80075170, 0x8C, irq_client_remove) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), client = f.arg_u32(1);
    uint32_t mask = U32(f.call<osSetIntMask_zadove>(1));
    uint32_t prev = 0;
    for (uint32_t c = f.get(mgr, IrqMgr::first_client); c != 0; c = f.get(c, IrqClient::next)) {
        if (c == client) {
            const uint32_t next = f.get(c, IrqClient::next);
            // prev stays 0 while the walk is at the head, where first_client itself must change. A
            // client that is not listed leaves the list as it was.
            if (prev == 0) {
                f.set(mgr, IrqMgr::first_client, next);
            } else {
                f.set(prev, IrqClient::next, next);
            }
            break;
        }
        prev = c;
    }
    f.call<osSetIntMask_zadove>(mask);
}

GAME_FUNC(0x800751FC, 0x50, irq_clients_broadcast) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0), msg = f.arg_u32(1);
    for (uint32_t c = f.get(mgr, IrqMgr::first_client); c != 0; c = f.get(c, IrqClient::next)) {
        // A client whose queue is full just misses this one.
        f.call<osSendMesg_zadove>(f.get(c, IrqClient::queue), msg, kNoBlock);
    }
}

GAME_FUNC(0x80075388, 0xE0, irq_retrace_handle) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    // A value of 0 marks each time as not yet taken. The first message stores the clock, the
    // second the difference: 1000000 then 1780000 gives a period of 780000, and the measuring is
    // skipped from then on.
    if (f.get(IrqGlobals::retrace_period) == 0) {
        const uint64_t t = game::boot::console_time(f);
        const uint64_t first = f.get(IrqGlobals::first_retrace);
        if (first == 0) {
            f.set(IrqGlobals::first_retrace, t);
        } else {
            f.set(IrqGlobals::retrace_period, t - first);
            f.set(IrqGlobals::period_copy, t - first);
        }
    }
    f.set(IrqGlobals::retrace_count, f.get(IrqGlobals::retrace_count) + 1);
    broadcast(f, mgr, IrqMgr::retrace_msg.at(mgr));
}

GAME_FUNC(0x8007524C, 0xDC, irq_pre_reset_handle) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    f.set(IrqGlobals::reset_state, IrqGlobals::kResetRequested);
    f.set(mgr, IrqMgr::reset_phase, IrqMgr::kPhasePreReset);
    const uint64_t t = game::boot::console_time(f);
    f.set(mgr, IrqMgr::pre_reset_time, t);
    f.set(IrqGlobals::pre_reset_time, t);
    // Half a second in clock counts, as the console library converts
    // 500000 microseconds.
    const uint64_t rate = f.get(game::OsGlobals::clock_rate);
    // 1000000 / 15625 is 64, so this is half the rate in whole numbers: 46875000 gives 3000 *
    // 500000 / 64 = 23437500 counts.
    uint64_t countdown = ((rate / 15625) * 500000) / 64;
    // The zero interval makes the timer fire once, and its message comes back through the
    // manager's own queue.
    f.call<osSetTimer_zadove>(IrqMgr::timer.at(mgr), zadove_u64{countdown}, zadove_u64{0}, IrqMgr::queue.at(mgr),
                              IrqMgr::kMsgResetTimer);
    broadcast(f, mgr, IrqMgr::pre_reset_msg.at(mgr));
}

GAME_FUNC(0x80075348, 0x40, irq_reset_imminent_handle) {
    Frame f(rdram, ctx);
    uint32_t mgr = f.arg_u32(0);
    f.set(IrqGlobals::reset_state, IrqGlobals::kResetImminent);
    f.set(mgr, IrqMgr::reset_phase, IrqMgr::kPhaseResetImminent);
    broadcast(f, mgr, IrqMgr::reset_msg.at(mgr));
    f.call<stacks_check_all>();
}

GAME_FUNC(0x80075328, 0x20, stacks_check_all) {
    Frame f(rdram, ctx);
    f.call<StackCheck_Check>(0);
}

// Blocks until a message of the wanted kind arrives and discards the others. Each message is taken
// as the address of a 16-bit kind, so whatever posts to this queue must send such a pointer and
// not a plain number.
GAME_FUNC(0x800756A8, 0x68, irq_queue_wait_kind) {
    Frame f(rdram, ctx);
    uint32_t queue = f.arg_u32(0);
    int16_t kind = static_cast<int16_t>(f.arg_u32(1));
    ZadoveStackFrame frame(ctx, 8);
    uint32_t msg_slot = frame.addr(0);
    do {
        f.call<osRecvMesg_zadove>(queue, msg_slot, kBlock);
    } while (f.rd<int16_t>(f.rd<uint32_t>(msg_slot)) != kind);
}
