// Per-note modulation: the envelope over a point list, the portamento slide
// and the vibrato, each advanced once per update.
#include "game/function.h"
#include <initializer_list>

#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/note.h"
#include "game/records/sequence_player.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

// The table is indexed -128..127 around its address.
float pitch_bend(const Frame& f, int32_t i) {
    // A negative index works by unsigned wrap-around: i = -1 gives an offset of 0xFFFFFFFC, and
    // adding that lands 4 bytes below the table's address.
    return f.rd<float>(AudioData::kPitchBend + static_cast<uint32_t>(4 * i));
}

float clamp01(float level) { return level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level); }

// One vibrato parameter following the channel's target: a change starts
// when the value (as an integer) differs from the target and no change runs.
float follow_target(const Frame& f, uint32_t v, Field<float> value_field, Field<uint16_t> counter_field, uint32_t c,
                    Field<uint16_t> target_field, Field<uint16_t> time_field) {
    float value = f.get(v, value_field);
    const uint16_t target_word = f.get(c, target_field);
    const float target = static_cast<float>(target_word);
    uint16_t counter = f.get(v, counter_field);
    // Both sides are compared as whole numbers, so a value of 12.7 counts as having reached a
    // target of 12 and starts no new change. While the counter runs, the channel's time is not
    // read again.
    if (counter == 0 && static_cast<int32_t>(value) != static_cast<int32_t>(target_word)) {
        const uint16_t time = f.get(c, time_field);
        if (time == 0)
            value = target;
        else
            counter = time;
    }
    // Dividing the distance left by the updates left gives a straight line: from 0 to 100 with a
    // counter of 4 the value goes 25, 50, 75, 100. The last update assigns the target itself, so
    // no rounding error remains. The target is read afresh each update, so one that moves midway
    // is still reached on the same count.
    if (counter != 0) {
        if (counter == 1)
            value = target;
        else
            value += (target - value) / static_cast<float>(counter);
        counter = static_cast<uint16_t>(counter - 1);
    }
    f.set(v, value_field, value);
    f.set(v, counter_field, counter);
    return value;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::Envelope;
using game::Note;
using game::Portamento;
using game::SeqChannel;
using game::Vibrato;

// Envelope start: a0 = envelope, a1 = point list; off, at level 0.
GAME_FUNC(0x8000CFD0, 0x20, envelope_init) {
    Frame f(rdram, ctx);
    const uint32_t e = f.arg_u32(0);
    // This leaves envelope_step returning early. The caller has to set kStart afterwards, as
    // note_init_from_layer does, before the points are played.
    f.set(e, Envelope::state, 0);
    f.set(e, Envelope::next_point, 0);
    f.set(e, Envelope::steps_left, 0);
    f.set(e, Envelope::points, f.arg_u32(1));
    f.set(e, Envelope::sustain, 0.0f);
    f.set(e, Envelope::level, 0.0f);
}

// Envelope step: a0 = envelope; one update through its points, decay and
// release; the level, limited to 0-1.
GAME_FUNC(0x8000CFF0, 0x340, envelope_step) {
    Frame f(rdram, ctx);
    const uint32_t e = f.arg_u32(0);
    // The state shares its byte with the hang flag and the two request bits. set_state changes
    // only the state's part of flags, so a request survives every state change until it is handled
    // further down.
    uint8_t flags = f.get(e, Envelope::state);
    uint8_t state = flags & Envelope::kStateMask;
    float level = f.get(e, Envelope::level);
    // An envelope that is off returns before the requests are looked at and writes nothing back,
    // so a request made now stays in the byte until the state is set anew.
    if (state == Envelope::kOff) return f.ret_f(clamp01(level));
    auto set_state = [&](uint8_t s) {
        state = s;
        flags = static_cast<uint8_t>((flags & ~Envelope::kStateMask) | s);
    };
    // These tests are separate ifs and not a switch, so one call can pass from kStart through
    // kRestart and kNextPoint into the first step of a ramp. A new note therefore does not lose an
    // update before it begins to sound.
    if (state == Envelope::kStart) set_state((flags & Envelope::kHangAtStart) ? Envelope::kHang : Envelope::kRestart);
    if (state == Envelope::kRestart) {
        f.set(e, Envelope::next_point, 0);
        set_state(Envelope::kNextPoint);
    }
    if (state == Envelope::kNextPoint) {
        const uint32_t points = f.get(e, Envelope::points);
        // A list that only jumps would spin for ever; a bounded number of
        // jumps per update holds the level instead.
        for (int jumps = 0;; jumps++) {
            const uint32_t p = points + game::EnvelopePoint::kSize * f.get(e, Envelope::next_point);
            const int16_t time = f.get(p, game::EnvelopePoint::time);
            const int16_t value = f.get(p, game::EnvelopePoint::value);
            // For a jump the value is the index of the point to go on from, cut to 8 bits. Once
            // 256 jumps have been followed in one update, the next one falls through to the hang
            // below.
            if (time == Envelope::kPointGoto && jumps < 256) {
                f.set(e, Envelope::next_point, static_cast<uint8_t>(value));
                continue;
            }
            // Only the state changes here. The level holds for this update and the list is read
            // from its first point on the next, so a restart, unlike a jump, cannot loop within
            // one call.
            if (time == Envelope::kPointRestart) {
                set_state(Envelope::kStart);
            } else if (time == Envelope::kPointHang || time == Envelope::kPointGoto) {
                set_state(Envelope::kHang);
            } else if (time == Envelope::kPointEnd) {
                set_state(Envelope::kOff);
            } else {
                // The point's time is scaled to updates and the fraction dropped: with a factor of
                // 0.75, a time of 5 becomes 3 steps and a time of 1 becomes 0. Zero is raised to 1
                // because the step size is divided by it.
                int32_t steps = static_cast<int32_t>(static_cast<float>(time) *
                                                     f.get(Driver::kAddress, Driver::quarter_updates_per_frame));
                if (steps == 0) steps = 1;
                // Levels follow a square curve: a value of half envelope_k gives k = 0.5 and a
                // target of 0.25. The ramp starts from the level held now, whatever the previous
                // point asked for.
                const float k = static_cast<float>(value) / f.get(game::AudioData::envelope_k);
                const float target = k * k;
                f.set(e, Envelope::target, target);
                f.set(e, Envelope::step, (target - level) / static_cast<float>(steps));
                f.set(e, Envelope::steps_left, static_cast<int16_t>(steps));
                f.set(e, Envelope::next_point, static_cast<uint8_t>(f.get(e, Envelope::next_point) + 1));
                set_state(Envelope::kRamp);
            }
            break;
        }
    }
    if (state == Envelope::kRamp) {
        // A ramp set up just above takes its first step in the same call, so 4 steps use this
        // update and the next three. When the count runs out, the following point is read on the
        // next update.
        const int16_t steps = static_cast<int16_t>(f.get(e, Envelope::steps_left) - 1);
        f.set(e, Envelope::steps_left, steps);
        level += f.get(e, Envelope::step);
        if (steps <= 0) set_state(Envelope::kNextPoint);
    } else if (state == Envelope::kDecay || state == Envelope::kRelease) {
        level -= f.get(e, Envelope::fade_rate);
        const float sustain = f.get(e, Envelope::sustain);
        // A decay with a sustain level stops there. Without one it shares the release's path,
        // falling until it passes the floor, where it is set to 0 and switched off so that it
        // cannot run below zero.
        if (state == Envelope::kDecay && sustain != 0.0f) {
            if (level < sustain) {
                level = sustain;
                // The sustain level is held for 128 updates and then passes to kRelease, which
                // goes on falling at the fade rate already stored.
                f.set(e, Envelope::steps_left, 128);
                set_state(Envelope::kSustain);
            }
        } else if (level < f.get(game::AudioData::envelope_floor)) {
            level = 0.0f;
            set_state(Envelope::kOff);
        }
    } else if (state == Envelope::kSustain) {
        const int16_t steps = static_cast<int16_t>(f.get(e, Envelope::steps_left) - 1);
        f.set(e, Envelope::steps_left, steps);
        if (steps == 0) set_state(Envelope::kRelease);
    }
    // Requests are taken after the step, so the fade they ask for begins on the next update. They
    // also override a hang or an off reached in this call. With both set, release wins because it
    // is applied last.
    if (flags & Envelope::kDecayRequest) {
        flags &= static_cast<uint8_t>(~Envelope::kDecayRequest);
        set_state(Envelope::kDecay);
    }
    if (flags & Envelope::kReleaseRequest) {
        flags &= static_cast<uint8_t>(~Envelope::kReleaseRequest);
        set_state(Envelope::kRelease);
    }
    f.set(e, Envelope::state, flags);
    // The stored level is the unlimited one, so that ramps continue from their exact value; only
    // the returned copy is clamped.
    f.set(e, Envelope::level, level);
    f.ret_f(clamp01(level));
}

// Portamento step: a0 = portamento; the slide's next frequency factor. The
// slide ends at the top of the bend table.
GAME_FUNC(0x8000CBFC, 0x5C, portamento_step) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint16_t pos = static_cast<uint16_t>(f.get(p, Portamento::position) + f.get(p, Portamento::speed));
    f.set(p, Portamento::position, pos);
    int32_t i = pos >> 8;
    // With mode 0, note_modulation_step no longer calls this, and the note keeps the factor
    // returned here, so it stays at the pitch where the slide ended.
    if (i >= 127) {
        i = 127;
        f.set(p, Portamento::mode, 0);
    }
    // The extent scales the distance from 1.0: a table value of 1.5 gives 1.5 with an extent of 1,
    // and 0.75 with an extent of -0.5.
    f.ret_f(1.0f + (pitch_bend(f, i) - 1.0f) * f.get(p, Portamento::extent));
}

// Vibrato wave: a0 = vibrato; the phase advanced by the rate and the wave's
// next sample.
GAME_FUNC(0x8000CC58, 0x44, vibrato_wave_sample) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0);
    const uint32_t phase =
        f.get(v, Vibrato::phase) + static_cast<uint32_t>(static_cast<int32_t>(f.get(v, Vibrato::rate)));
    f.set(v, Vibrato::phase, phase);
    // Bits 10 to 15 of the phase pick one of 64 samples, so a full wave is 65536 phase units. A
    // rate of 512 stays two updates on each sample and takes 128 updates per wave.
    const int16_t sample = f.rd<int16_t>(f.get(v, Vibrato::wave) + 2 * ((phase >> 10) & 63));
    // Only the signed high byte is returned, which fits the range pitch_bend takes: 0xC000 becomes
    // -64.
    f.ret(static_cast<int8_t>(static_cast<uint16_t>(sample) >> 8));
}

// Vibrato step: a0 = vibrato; depth and rate follow the channel's targets,
// then the frequency factor. 1.0 while the vibrato's delay runs.
GAME_FUNC(0x8000CC9C, 0x1F4, vibrato_step) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0);
    const uint16_t delay = f.get(v, Vibrato::delay);
    // Nothing else moves during the delay: the phase stays put, and the depth and rate changes
    // wait until it is over.
    if (delay != 0) {
        f.set(v, Vibrato::delay, static_cast<uint16_t>(delay - 1));
        return f.ret_f(1.0f);
    }
    const uint32_t c = f.get(v, Vibrato::channel);
    if (c != Vibrato::kNoChannel) {
        // The targets are followed before depth is tested for zero below; the other way round, a
        // vibrato that starts at depth 0 could never grow.
        follow_target(f, v, Vibrato::depth, Vibrato::depth_time, c, SeqChannel::vibrato_depth_target,
                      SeqChannel::vibrato_depth_time);
        follow_target(f, v, Vibrato::rate, Vibrato::rate_time, c, SeqChannel::vibrato_rate_target,
                      SeqChannel::vibrato_rate_time);
    }
    const float depth = f.get(v, Vibrato::depth);
    if (depth == 0.0f) return f.ret_f(1.0f);
    const int32_t s = static_cast<int32_t>(f.call<vibrato_wave_sample>(v));
    // Depth is a fraction of 4096: at 2048 a table value of 1.02 becomes a factor of 1.01.
    f.ret_f(1.0f + (depth / 4096.0f) * (pitch_bend(f, s) - 1.0f));
}

// Note modulation: a0 = note; its portamento and vibrato factors, each when it
// runs.
GAME_FUNC(0x8000CE90, 0x5C, note_modulation_step) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    // A part that is not running leaves its factor as it was. The factor is still multiplied into
    // the pitch, which is why the two start routines set it to 1.0.
    if (f.get(Note::portamento.at(n), Portamento::mode) != 0) {
        f.set(n, Note::portamento_factor, f.call_f<portamento_step>(Note::portamento.at(n)));
    }
    if (f.get(Note::vibrato.at(n), Vibrato::active) != 0) {
        f.set(n, Note::vibrato_factor, f.call_f<vibrato_step>(Note::vibrato.at(n)));
    }
}

// Vibrato start: a0 = note; depth, rate and delay from its layer's channel.
GAME_FUNC(0x8000CEEC, 0xB8, note_vibrato_start) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t v = Note::vibrato.at(n);
    // The note must already have its layer, and the layer its channel, so this comes after
    // note_attach_layer.
    const uint32_t c = f.get(f.get(n, Note::layer), game::SeqLayer::channel);
    f.set(v, Vibrato::active, 1);
    f.set(v, Vibrato::phase, 0u);
    f.set(n, Note::vibrato_factor, 1.0f);
    f.set(v, Vibrato::wave, f.get(game::AudioData::vibrato_wave));
    f.set(v, Vibrato::channel, c);
    struct Param {
        game::Field<float> value;
        game::Field<uint16_t> counter, start, target, time;
    };
    for (Param p : {Param{Vibrato::depth, Vibrato::depth_time, SeqChannel::vibrato_depth_start,
                          SeqChannel::vibrato_depth_target, SeqChannel::vibrato_depth_time},
                    Param{Vibrato::rate, Vibrato::rate_time, SeqChannel::vibrato_rate_start,
                          SeqChannel::vibrato_rate_target, SeqChannel::vibrato_rate_time}}) {
        // With a time set, the value begins at the start setting and the counter is loaded, so
        // follow_target moves at once: 0 to 400 in 4 updates gives 100, 200, 300, 400. With time 0
        // it begins at the target.
        const uint16_t time = f.get(c, p.time);
        f.set(v, p.counter, time);
        f.set(v, p.value, static_cast<float>(f.get(c, time != 0 ? p.start : p.target)));
    }
    f.set(v, Vibrato::delay, f.get(c, SeqChannel::vibrato_delay));
}

// Portamento start: a0 = note; the note takes its layer's portamento.
GAME_FUNC(0x8000CFA4, 0x2C, note_portamento_start) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    f.set(n, Note::portamento_factor, 1.0f);
    const uint32_t l = f.get(n, Note::layer);
    // The note slides on its own copy of the record, so portamento_step moves the note's position
    // and leaves the layer's untouched.
    for (uint32_t i = 0; i < Portamento::kSize; i++) {
        f.wr<uint8_t>(Note::portamento.at(n) + i, f.rd<uint8_t>(game::SeqLayer::portamento.at(l) + i));
    }
}
