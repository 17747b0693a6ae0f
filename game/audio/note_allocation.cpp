// Note allocation: note pools of four lists, handing notes to layers,
// taking fading notes, stealing, and releasing a layer's note.
#include "game/function.h"
#include "audio/flag_bits.h"
#include <initializer_list>

#include "game/records/audio_driver.h"
#include "game/records/audio_lists.h"
#include "game/records/note.h"
#include "game/records/sequence_player.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;
using Node = AudioListNode;

// The four lists of a pool, in the order the pool routines walk them.
constexpr Embedded<Node> kPoolLists[4] = {NotePool::free, NotePool::decaying, NotePool::releasing, NotePool::active};

constexpr uint32_t global_pool() { return Driver::global_note_pool.at(Driver::kAddress); }


void push_back(uint8_t* rdram, zadove_context* ctx, uint32_t head, uint32_t n) {
    game::call<func_8000DB94>(rdram, ctx, head, n);
}
uint32_t pop_tail(uint8_t* rdram, zadove_context* ctx, uint32_t head) {
    return static_cast<uint32_t>(game::call<func_8000DBD4>(rdram, ctx, head));
}
uint32_t owner_pool(uint8_t* rdram, uint32_t n) { return Node::owner.get(rdram, Note::link.at(n)); }

void quick_release(uint8_t* rdram, uint32_t n) {
    const uint32_t e = Note::envelope.at(n);
    set_bits(rdram, e, Envelope::state, Envelope::kReleaseRequest);
    Envelope::fade_rate.set(rdram, e, Driver::inv_updates_per_frame.get(rdram, Driver::kAddress));
}

uint8_t note_priority_of(uint8_t* rdram, uint32_t l) {
    return SeqChannel::note_priority.get(rdram, SeqLayer::channel.get(rdram, l));
}

// What a released note keeps sounding with once its layer lets go.
void keep_attributes(uint8_t* rdram, uint32_t n, uint32_t l, uint32_t c) {
    Note::kept_frequency.set(rdram, n, SeqLayer::note_freq.get(rdram, l));
    Note::kept_velocity.set(rdram, n, SeqLayer::note_velocity.get(rdram, l));
    Note::kept_pan.set(rdram, n, SeqLayer::note_pan.get(rdram, l));
    Note::kept_stereo.set(rdram, n, SeqLayer::stereo.get(rdram, l));
    if (c == 0) return;
    Note::kept_reverb.set(rdram, n, SeqChannel::reverb.get(rdram, c));
    Note::kept_gain.set(rdram, n, SeqChannel::gain.get(rdram, c));
    Note::kept_filter.set(rdram, n, SeqChannel::filter.get(rdram, c));
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::Envelope;
using game::Note;
using game::NotePool;
using game::SeqChannel;
using game::SeqLayer;

GAME_FUNC(0x8000BD90, 0x10) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0);
    f.set(h, Node::prev, h);
    f.set(h, Node::next, h);
    f.set(h, Node::item, 0u);
}

GAME_FUNC(0x8000BDA0, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    for (auto list : kPoolLists) {
        f.call<func_8000BD90>(list.at(p));
        f.set(list.at(p), Node::owner, p);
    }
}

GAME_FUNC(0x8000BDF0, 0xA4) {
    Frame f(rdram, ctx);
    f.call<func_8000BDA0>(global_pool());
    const int32_t count = f.get(Driver::kAddress, Driver::note_count);
    const uint32_t base = f.get(Driver::kAddress, Driver::notes);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t n = base + Note::kSize * static_cast<uint32_t>(i);
        f.set(Note::link.at(n), Node::item, n);
        f.set(Note::link.at(n), Node::prev, 0u);
        push_back(rdram, ctx, NotePool::free.at(global_pool()), n);
    }
}

GAME_FUNC(0x8000C130, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0);
    const uint32_t n = f.arg_u32(1);
    if (f.get(n, Node::prev) != 0) return;
    const uint32_t first = f.get(h, Node::next);
    f.set(n, Node::prev, h);
    f.set(n, Node::next, first);
    f.set(first, Node::prev, n);
    f.set(h, Node::next, n);
    f.set(h, Node::item, f.get(h, Node::item) + 1);
    f.set(n, Node::owner, f.get(h, Node::owner));
}

GAME_FUNC(0x8000C170, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t prev = f.get(n, Node::prev);
    if (prev == 0) return;
    const uint32_t next = f.get(n, Node::next);
    f.set(prev, Node::next, next);
    f.set(next, Node::prev, prev);
    f.set(n, Node::prev, 0u);
}

GAME_FUNC(0x8000C19C, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0);
    const uint32_t limit = f.arg_u32(1) & 0xFF;
    uint32_t best = 0, best_pri = 0x100;
    // From the head forwards with <=, so ties end on the note nearest the tail.
    for (uint32_t n = f.get(h, Node::next); n != h && n != 0; n = f.get(n, Node::next)) {
        const uint32_t note_addr = f.get(n, Node::item);
        const uint32_t pri = f.get(note_addr, Note::priority);
        if (pri <= best_pri) {
            best = note_addr;
            best_pri = pri;
        }
    }
    f.ret((best != 0 && best_pri < limit) ? best : 0u);
}

GAME_FUNC(0x8000BE94, 0x160) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    for (auto list : kPoolLists) {
        const uint32_t h = list.at(p);
        for (uint32_t n = f.get(h, Node::next); n != h && n != 0; n = f.get(h, Node::next)) {
            f.call<func_8000C170>(n);
            push_back(rdram, ctx, list.at(global_pool()), n);
        }
    }
}

GAME_FUNC(0x8000BFF4, 0x13C) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    int32_t want = f.arg_s32(1);
    f.call<func_8000BE94>(p);
    for (auto list : kPoolLists) {
        while (want > 0) {
            const uint32_t n = pop_tail(rdram, ctx, list.at(global_pool()));
            if (n == 0) break;
            push_back(rdram, ctx, NotePool::free.at(p), n);
            want--;
        }
    }
}

GAME_FUNC(0x8000C3A0, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    f.set(n, Note::wanted_layer, l);
    f.set(n, Note::priority, note_priority_of(rdram, l));
    quick_release(rdram, n);
}

// Release of a layer's note: target Envelope::kDecay or kRelease.
GAME_FUNC(0x8000B9C0, 0x234) {
    Frame f(rdram, ctx);
    using game::MusicPlayer;
    const uint32_t l = f.arg_u32(0);
    const uint32_t target = f.arg_u32(1);
    if (l == Note::kNoLayer) return;
    f.set(l, SeqLayer::flags, f.get(l, SeqLayer::flags) & static_cast<uint8_t>(~SeqLayer::kSounding));
    const uint32_t n = f.get(l, SeqLayer::note);
    if (n == 0 || n == Note::kNoLayer) return;
    if (f.get(n, Note::wanted_layer) == l) f.set(n, Note::wanted_layer, Note::kNoLayer);
    const uint32_t e = Note::envelope.at(n);
    if (f.get(n, Note::layer) == l) {
        const uint32_t c = f.get(l, SeqLayer::channel);
        if ((f.get(e, Envelope::state) & Envelope::kStateMask) != Envelope::kDecay) {
            keep_attributes(rdram, n, l, c);
            if (c != 0) {
                const uint32_t p = f.get(c, SeqChannel::player);
                if (p != 0 && (f.get(p, MusicPlayer::flags) & MusicPlayer::kMuted) &&
                    (f.get(c, SeqChannel::mute_behaviour) & SeqChannel::kMuteStopsSamples)) {
                    set_bits(rdram, Note::synth.at(n), game::VoiceSynthParams::flags,
                             game::VoiceSynthParams::kFinished);
                }
                f.set(n, Note::priority, f.get(c, SeqChannel::release_priority));
            } else {
                f.set(n, Note::priority, 1);
            }
            f.set(n, Note::prev_layer, l);
            f.set(n, Note::layer, Note::kNoLayer);
        }
        if (target == Envelope::kRelease) {
            quick_release(rdram, n);
            f.set(n, Note::release_state, Note::kReleasing);
        } else {
            f.set(n, Note::release_state, Note::kDecaying);
            set_bits(rdram, e, Envelope::state, Envelope::kDecayRequest);
            // Without a channel there is no rate index nor sustain of its own.
            uint32_t index = f.get(SeqLayer::envelope.at(l), game::EnvelopeSettings::release_rate);
            if (index == 0 && c != 0) index = f.get(SeqChannel::envelope.at(c), game::EnvelopeSettings::release_rate);
            const uint32_t sustain = c != 0 ? f.get(SeqChannel::envelope.at(c), game::EnvelopeSettings::sustain) : 0;
            f.set(e, Envelope::fade_rate,
                  f.rd<float>(f.get(Driver::kAddress, Driver::envelope_rate_table) + 4 * index));
            f.set(e, Envelope::sustain, static_cast<float>(sustain) * f.get(e, Envelope::level) / 256.0f);
            f.call<func_8000C170>(n);
            f.call<func_8000C130>(NotePool::decaying.at(owner_pool(rdram, n)), n);
        }
        return;
    }
    if (f.get(n, Note::layer) == Note::kNoLayer && f.get(n, Note::wanted_layer) == Note::kNoLayer &&
        f.get(n, Note::prev_layer) == l && target != Envelope::kDecay) {
        quick_release(rdram, n);
    }
}

GAME_FUNC(0x8000BC14, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8000B9C0>(f.arg_u32(0), static_cast<uint32_t>(Envelope::kRelease));
}
GAME_FUNC(0x8000BBF4, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8000B9C0>(f.arg_u32(0), static_cast<uint32_t>(Envelope::kDecay));
}

GAME_FUNC(0x8000C36C, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    f.call<func_8000BC14>(f.get(n, Note::layer));
    f.set(n, Note::wanted_layer, l);
}

GAME_FUNC(0x8000C3CC, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    const uint32_t n = pop_tail(rdram, ctx, NotePool::free.at(p));
    if (n != 0) {
        f.call<func_8000C21C>(n, l);
        f.call<func_8000C130>(NotePool::active.at(p), n);
    }
    f.ret(n);
}

GAME_FUNC(0x8000C418, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    const uint32_t n = pop_tail(rdram, ctx, NotePool::decaying.at(p));
    if (n != 0) {
        f.call<func_8000C3A0>(n, l);
        push_back(rdram, ctx, NotePool::releasing.at(p), n);
    }
    f.ret(n);
}

GAME_FUNC(0x8000C468, 0xF8) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    const uint32_t pri = note_priority_of(rdram, l);
    const uint32_t r = static_cast<uint32_t>(f.call<func_8000C19C>(NotePool::releasing.at(p), pri));
    const uint32_t a = static_cast<uint32_t>(f.call<func_8000C19C>(NotePool::active.at(p), pri));
    const uint32_t rp = r != 0 ? f.get(r, Note::priority) : 16;
    const uint32_t ap = a != 0 ? f.get(a, Note::priority) : 16;
    uint32_t taken = 0;
    if (r == 0 && a == 0) {
        taken = 0;
    } else if (a != 0 && ap < rp) {
        f.call<func_8000C170>(a);
        f.call<func_8000C36C>(a, l);
        push_back(rdram, ctx, NotePool::releasing.at(p), a);
        f.set(a, Note::priority, static_cast<uint8_t>(pri));
        taken = a;
    } else {
        f.set(r, Note::wanted_layer, l);
        f.set(r, Note::priority, static_cast<uint8_t>(pri));
        taken = r;
    }
    f.ret(taken);
}

GAME_FUNC(0x8000C560, 0x280) {
    Frame f(rdram, ctx);
    using game::MusicPlayer;
    const uint32_t l = f.arg_u32(0);
    const uint32_t c = f.get(l, SeqLayer::channel);
    const uint8_t policy = f.get(c, SeqChannel::alloc_policy);
    if (policy & SeqChannel::kPolicyReuseNote) {
        const uint32_t last = f.get(l, SeqLayer::note);
        if (last != 0 && last != Note::kNoLayer && f.get(last, Note::prev_layer) == l &&
            f.get(last, Note::wanted_layer) == Note::kNoLayer) {
            f.call<func_8000C3A0>(last, l);
            f.call<func_8000C170>(last);
            push_back(rdram, ctx, NotePool::releasing.at(owner_pool(rdram, last)), last);
            return f.ret(last);
        }
    }
    const uint32_t cp = SeqChannel::note_pool.at(c);
    const uint32_t pp = MusicPlayer::note_pool.at(f.get(c, SeqChannel::player));
    const uint32_t gp = global_pool();
    enum Try { kTryFree, kTryDecaying, kTrySteal };
    struct Step {
        Try kind;
        uint32_t pool;
    };
    Step order[6];
    int count = 0;
    auto add = [&](std::initializer_list<Step> steps) {
        for (const Step& s : steps) order[count++] = s;
    };
    if (policy & SeqChannel::kPolicyChannelOnly) {
        add({{kTryFree, cp}, {kTryDecaying, cp}, {kTrySteal, cp}});
    } else if (policy & SeqChannel::kPolicyChannelThenPlayer) {
        add({{kTryFree, cp}, {kTryFree, pp}, {kTryDecaying, cp}, {kTryDecaying, pp}, {kTrySteal, cp}, {kTrySteal, pp}});
    } else if (policy & SeqChannel::kPolicyGlobalOnly) {
        add({{kTryFree, gp}, {kTryDecaying, gp}, {kTrySteal, gp}});
    } else {
        add({{kTryFree, cp}, {kTryFree, gp}, {kTryDecaying, cp}, {kTryDecaying, gp}, {kTrySteal, cp}, {kTrySteal, gp}});
    }
    for (int i = 0; i < count; i++) {
        const Step& s = order[i];
        const uint32_t n = static_cast<uint32_t>(s.kind == kTryFree       ? f.call<func_8000C3CC>(s.pool, l)
                                                 : s.kind == kTryDecaying ? f.call<func_8000C418>(s.pool, l)
                                                                          : f.call<func_8000C468>(s.pool, l));
        if (n != 0) return f.ret(n);
    }
    f.set(l, SeqLayer::flags, f.get(l, SeqLayer::flags) | SeqLayer::kSounding);
    f.ret(0);
}
