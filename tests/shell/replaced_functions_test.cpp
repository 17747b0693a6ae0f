// The setters of a thread's blocked signals the program replaces for every
// library: what they answer, against the C library's own, and that every
// thread, made under any mask, takes the crash signals.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "crash_handler.h"

namespace {

using MaskSetter = int (*)(int, const sigset_t*, sigset_t*);

MaskSetter c_library_own(const char* name) { return reinterpret_cast<MaskSetter>(dlsym(RTLD_NEXT, name)); }

sigset_t signals(std::initializer_list<int> members) {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : members) sigaddset(&set, sig);
    return set;
}

sigset_t every_signal() {
    sigset_t set;
    sigfillset(&set);
    return set;
}

// This thread's blocked signals, as the kernel holds them.
sigset_t blocked_now() {
    sigset_t now;
    sigemptyset(&now);
    syscall(SYS_rt_sigprocmask, SIG_BLOCK, nullptr, &now, _NSIG / 8);
    return now;
}

void block_only(const sigset_t& set) { syscall(SYS_rt_sigprocmask, SIG_SETMASK, &set, nullptr, _NSIG / 8); }

// Whether `set` holds `sig`, the C library's own signals too (sigismember
// refuses those).
bool holds(const sigset_t& set, int sig) {
    constexpr int kWordBits = 8 * sizeof set.__val[0];
    return (set.__val[(sig - 1) / kWordBits] >> ((sig - 1) % kWordBits) & 1) != 0;
}

// Every bit set, the C library's own signals too (sigfillset leaves those).
sigset_t every_bit() {
    sigset_t set;
    std::memset(&set, 0xff, sizeof set);
    return set;
}

bool crash_signal(int sig) {
    for (const int crash : kCrashSignals) {
        if (crash == sig) return true;
    }
    return false;
}

// The signals of `a` and `b` that differ, by number ("" when none), the
// crash signals aside unless `crash_signals_too`.
std::string differing(const sigset_t& a, const sigset_t& b, bool crash_signals_too) {
    std::string differ;
    for (int sig = 1; sig < _NSIG; sig++) {
        if ((crash_signals_too || !crash_signal(sig)) && holds(a, sig) != holds(b, sig)) {
            differ += std::to_string(sig) + " ";
        }
    }
    return differ;
}

std::string blocked_crash_signals(const sigset_t& set) {
    std::string blocked;
    for (const int sig : kCrashSignals) {
        if (holds(set, sig)) blocked += std::to_string(sig) + " ";
    }
    return blocked;
}

// What one call did: its result, errno after it, the mask it reported and
// the thread's mask after it.
struct Call {
    int result = 0;
    int error = 0;
    sigset_t reported{};
    sigset_t after{};
};

// The call on a thread of its own that blocks SIGHUP and SIGUSR2 first.
Call call_on_a_thread(MaskSetter setter, int how, const sigset_t* mask) {
    Call call;
    std::thread([&] {
        block_only(signals({SIGHUP, SIGUSR2}));
        sigemptyset(&call.reported);
        errno = 4321;
        call.result = setter(how, mask, &call.reported);
        call.error = errno;
        call.after = blocked_now();
    }).join();
    return call;
}

// Every way of setting a thread's mask: the crash signals stay unblocked,
// and everything else (the result, errno, the mask reported, the other
// signals blocked or not) is what the C library's own call does.
TEST(ReplacedFunctionsTest, MaskSettersAreTheCLibrarysWithTheCrashSignalsUnblocked) {
    const sigset_t every = every_signal();
    const sigset_t some = signals({SIGTERM, SIGUSR1, SIGILL, SIGBUS});
    const sigset_t bits = every_bit();
    struct Case {
        const char* setter;
        int how;
        const sigset_t* mask;
    };
    const Case cases[] = {
        {"pthread_sigmask", SIG_BLOCK, &every},   {"pthread_sigmask", SIG_SETMASK, &every},
        {"pthread_sigmask", SIG_BLOCK, &some},    {"pthread_sigmask", SIG_SETMASK, &some},
        {"pthread_sigmask", SIG_UNBLOCK, &every}, {"pthread_sigmask", SIG_BLOCK, nullptr},
        {"pthread_sigmask", 12345, &every},       {"sigprocmask", SIG_BLOCK, &every},
        {"sigprocmask", SIG_SETMASK, &every},     {"sigprocmask", SIG_SETMASK, &some},
        {"sigprocmask", SIG_UNBLOCK, &some},      {"sigprocmask", SIG_SETMASK, nullptr},
        {"sigprocmask", 12345, &every},           {"pthread_sigmask", SIG_SETMASK, &bits},
        {"sigprocmask", SIG_BLOCK, &bits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setter) + " how=" + std::to_string(c.how) +
                     (c.mask == nullptr  ? " no mask"
                      : c.mask == &every ? " every signal"
                      : c.mask == &bits  ? " every bit"
                                         : " some signals"));
        const MaskSetter own = c_library_own(c.setter);
        ASSERT_NE(own, nullptr);
        const MaskSetter replaced = reinterpret_cast<MaskSetter>(dlsym(RTLD_DEFAULT, c.setter));
        ASSERT_NE(replaced, own) << "the program does not replace it";
        const Call expected = call_on_a_thread(own, c.how, c.mask);
        const Call made = call_on_a_thread(replaced, c.how, c.mask);
        EXPECT_EQ(made.result, expected.result);
        EXPECT_EQ(made.error, expected.error);
        EXPECT_EQ(differing(made.reported, expected.reported, true), "") << "the mask reported";
        EXPECT_EQ(differing(made.after, expected.after, false), "") << "the mask set";
        EXPECT_EQ(blocked_crash_signals(made.after), "") << "crash signals blocked";
    }
}

// A thread made under a mask that blocks every signal (the creator's, which
// it inherits, as the Vulkan driver makes its threads; or its attributes')
// takes the crash signals, and blocks the rest.
TEST(ReplacedFunctionsTest, ThreadsMadeWithEverySignalBlockedTakeTheCrashSignals) {
    const sigset_t every = every_signal();
    for (const bool by_attributes : {false, true}) {
        SCOPED_TRACE(by_attributes ? "the thread's attributes" : "its creator's mask");
        sigset_t made;
        sigemptyset(&made);
        std::thread([&] {
            pthread_attr_t attributes;
            pthread_attr_init(&attributes);
            if (by_attributes) {
                ASSERT_EQ(pthread_attr_setsigmask_np(&attributes, &every), 0);
            } else {
                pthread_sigmask(SIG_BLOCK, &every, nullptr);
            }
            pthread_t thread;
            ASSERT_EQ(pthread_create(
                          &thread, &attributes,
                          [](void* out) -> void* {
                              *static_cast<sigset_t*>(out) = blocked_now();
                              return nullptr;
                          },
                          &made),
                      0);
            pthread_join(thread, nullptr);
            pthread_attr_destroy(&attributes);
        }).join();
        EXPECT_EQ(blocked_crash_signals(made), "");
        EXPECT_TRUE(sigismember(&made, SIGTERM));
        EXPECT_TRUE(sigismember(&made, SIGUSR1));
    }
}

}  // namespace
