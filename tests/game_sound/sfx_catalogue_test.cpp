/*
 * Sends sound ids to sfx_play and checks which effects start, with their number, group, priority
 * and ramp targets. The details of a request come from the argument record at kArgs, while sound
 * globals such as the music slots, the mode words and the random seed also steer the choice. Each
 * request() frees the slot table first, so its list belongs to that call alone. Globals, argument
 * fields and the call counts of replaced functions carry over between the requests of one test, so
 * the order of the steps matters.
 */
#include <gtest/gtest.h>

#include "sound_engine_fixture.h"

namespace game_sound_test {
namespace {

constexpr uint32_t kArgs = 0x80220000;
constexpr uint32_t kMusic = 0x80221000;

// One started effect as read back from its slot. The four floats are ramp targets, so they hold
// the requested values even while a ramp is still moving.
struct Started {
    int number, group, priority;
    float pan, volume, freq, fourth;
};

class CatalogueTest : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        // Has to follow the base SetUp, which sets the count to 4.
        put(game::EffectEngine::channel_count, 16);
        // The entry points the catalogue asks or starts are checked as calls.
        row29_ = &replace<held_sound_in_use>("table sound playing");
        stop_music_ = &replace<sound_stop_main_music>("stop music");
        start_music_ = &replace<sound_play_second_music>("start music");
        level_loops_ = &replace<sound_level_loops>("level loops");
    }

    // Frees the table, runs one request and lists the effects it started.
    std::vector<Started> request(int id, uint32_t args = kArgs) {
        // Only the state is reset, so the other fields of a freed slot keep old values; the
        // listing below never reads a free slot.
        for (uint32_t i = 0; i < game::EffectEngine::slots.count; i++)
            put(game::EffectEngine::slots.at(i), E::state, E::kFree);
        put(game::EffectEngine::last_slot, 0);
        caller.call(sfx_play, id, args);
        std::vector<Started> out;
        // Stops at the first free slot. This relies on starts filling an empty table from the
        // front, which also makes the list follow the order of the starts.
        for (uint32_t i = 0; i < game::EffectEngine::slots.count && state(game::EffectEngine::slots.at(i)) != E::kFree;
             i++) {
            uint32_t s = game::EffectEngine::slots.at(i);
            out.push_back({get(s, E::number), get(s, E::group), static_cast<int>(get(s, E::priority)),
                           target(s, E::pan), target(s, E::volume), target(s, E::frequency), target(s, E::fourth)});
        }
        return out;
    }
    // Sets only these four fields. Variant, sub-variant, index and level keep what an earlier step
    // wrote.
    void set_args(int16_t x, int16_t y, int32_t cls = 0, int32_t p14 = 0) {
        put(kArgs, game::SoundPanPair::x, x);
        put(kArgs, game::SoundPanPair::y, y);
        put(kArgs, game::SoundArgs::object_class, cls);
        put(kArgs, game::SoundArgs::param, p14);
    }
    // Points the main music handle at a bare slot record in which only the sequence number is
    // filled in.
    void set_music(int16_t seq) {
        put(game::SoundLayer::main_music, kMusic);
        put(kMusic, M::sequence, seq);
    }
    // Fixing the seed makes both the random choices and the detune repeatable.
    void set_random(uint32_t v) { put(game::AudioDriverState::kAddress, game::AudioDriverState::random_seed, v); }

    FakeFunction *row29_ = nullptr, *stop_music_ = nullptr, *start_music_ = nullptr, *level_loops_ = nullptr;
};

TEST_F(CatalogueTest, FixedEntriesAndRangeEnds) {
    set_args(64, 64);
    set_random(8);  // detune 0
    struct Case {
        int id, number, group, priority;
    } cases[] = {
        {217, 643, -1, 0}, {13, 519, -1, 2},  {536, 169, -1, 2}, {1000, 267, 0, 2}, {1069, 567, 0, 2},
        {1039, 466, 0, 2}, {22, 17, 4, 3},    {23, 18, 4, 3},    {5, 432, 4, 3},    {641, 492, 11, 4},
        {609, 363, 23, 2}, {658, 601, -1, 2}, {659, 602, -1, 2}, {142, 43, 0, 2},   {12, 381, 4, 3},
    };
    for (const auto& c : cases) {
        auto got = request(c.id);
        ASSERT_EQ(got.size(), 1u) << "id " << c.id;
        EXPECT_EQ(got[0].number, c.number) << "id " << c.id;
        EXPECT_EQ(got[0].group, c.group) << "id " << c.id;
        EXPECT_EQ(got[0].priority, c.priority) << "id " << c.id;
        EXPECT_EQ(got[0].freq, 1.0f) << "id " << c.id;
    }
    // The same id 12 gave 381 with seed 8, so the seed picks between two numbers.
    set_random(9);
    EXPECT_EQ(request(12)[0].number, 380);
    // Mixes ids just outside the ranges, such as 999 and 1070 around 1000 to 1069, with ids inside
    // them that have no effect.
    for (int id : {219, 499, 662, 999, 1070, -1, -500, 0, 20, 661, 566, 570})
        EXPECT_TRUE(request(id).empty()) << "id " << id;
}

TEST_F(CatalogueTest, VariantSelectorOfIdOne) {
    set_args(64, 64);
    // Variant 10 reads its volume from this constant in game memory, so the test supplies one that
    // a float holds exactly.
    mem().write<double>(0x800AD9C0, 0.25);
    struct Case {
        int variant;
        uint32_t rnd;
        int number;
        float volume;
    } cases[] = {{1, 8, 0, 1.0f},   {5, 8, 122, 1.0f},  {9, 8, 331, 1.0f}, {9, 9, 330, 1.0f},
                 {10, 8, 0, 0.25f}, {11, 8, 503, 1.0f}, {13, 8, 0, 1.0f},  {400, 8, 0, 1.0f}};
    for (const auto& c : cases) {
        // Variants above the known ones, here 13 and 400, still start effect 0 at full volume,
        // whereas zero and negative variants start nothing.
        put(kArgs, game::SoundArgs::variant, c.variant);
        set_random(c.rnd);
        auto got = request(1);
        ASSERT_EQ(got.size(), 1u) << "variant " << c.variant;
        EXPECT_EQ(got[0].number, c.number) << "variant " << c.variant;
        EXPECT_EQ(got[0].group, 5);
        EXPECT_EQ(got[0].priority, 5);
        EXPECT_EQ(got[0].volume, c.volume) << "variant " << c.variant;
    }
    for (int v : {0, -3}) {
        put(kArgs, game::SoundArgs::variant, v);
        EXPECT_TRUE(request(1).empty());
    }
    put(kArgs, game::SoundArgs::variant, 9);
    // The variant selects only for id 1: ids 2 and 3 stay silent with the same record.
    EXPECT_TRUE(request(2).empty());
    EXPECT_TRUE(request(3).empty());
}

TEST_F(CatalogueTest, PositionGivesPanAndDistanceAttenuation) {
    // Pan is x held to 0 to 127. Volume falls with the distance outside that range, by 1 / (1 + d
    // / 40) for x and 1 / (1 + d / 20) for y. So x = -40 gives 0.5, and so does y = -20. At (200,
    // 200) both distances are 73 and the factors multiply to about 0.076. The edges 0 and 127 cost
    // nothing.
    struct Case {
        int16_t x, y;
        float pan, volume;
    } cases[] = {
        {-40, 64, 0.0f, 0.5f},
        {200, 200, 127.0f, static_cast<float>(static_cast<float>(1.0 / (1.0 + 73.0 / 40.0)) / (1.0 + 73.0 / 20.0))},
        {30, -20, 30.0f, 0.5f},
        {127, 0, 127.0f, 1.0f},
    };
    for (const auto& c : cases) {
        set_args(c.x, c.y);
        auto got = request(13);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].pan, c.pan) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(got[0].volume, c.volume) << c.x << "," << c.y;
    }
    // Unplaced entries stay centred at full volume.
    set_args(-40, 300);
    auto got = request(83);
    EXPECT_EQ(got[0].pan, 63.0f);
    EXPECT_EQ(got[0].volume, 1.0f);
    // The translated position step works on the caller's variables.
    constexpr uint32_t kPan = 0x80230000, kVol = 0x80230004;
    // These are the centred pan and full volume an effect starts with; the step overwrites them in
    // place through the two addresses.
    mem().write<int16_t>(kPan, 63);
    mem().write<float>(kVol, 1.0f);
    set_args(-40, 64);
    caller.call(sfx_place, kArgs, kPan, kVol);
    EXPECT_EQ(mem().read<int16_t>(kPan), 0);
    EXPECT_EQ(mem().read<float>(kVol), 0.5f);
    // A record address of 0 is allowed; the call only has to return.
    caller.call(sfx_place, 0, kPan, kVol);
}

TEST_F(CatalogueTest, RandomDetune) {
    set_args(64, 64);
    // The low four bits n of the seed give a frequency of 1 + (8 - n) / 100: 0 gives 1.08, 15
    // gives 0.93, and 0x18 counts as 8, no detune.
    struct Case {
        uint32_t rnd;
        float freq;
    } cases[] = {{8, 1.0f}, {0, 1.08f}, {15, 0.93f}, {0x18, 1.0f}};
    for (const auto& c : cases) {
        set_random(c.rnd);
        EXPECT_FLOAT_EQ(request(32)[0].freq, c.freq) << c.rnd;
    }
}

TEST_F(CatalogueTest, PitchShiftAndClassScale) {
    put(game::SfxCatalogueScales::pitch_shift, 2.0);
    put(game::SfxCatalogueScales::class_2, 0.5);
    put(game::SfxCatalogueScales::class_4, 0.75);
    put(game::SfxCatalogueScales::class_32, 1.25);
    put(game::SfxCatalogueScales::class_64, 1.5);
    // Classes share scales: 128 uses that of class 2 and 16 that of class 4, while 1 and 8 are
    // left unscaled.
    struct Case {
        int32_t cls;
        float freq;
    } cases[] = {{2, 0.5f}, {128, 0.5f}, {4, 0.75f}, {16, 0.75f}, {32, 1.25f}, {64, 1.5f}, {8, 1.0f}, {1, 1.0f}};
    for (const auto& c : cases) {
        set_args(64, 64, c.cls);
        EXPECT_EQ(request(6)[0].freq, c.freq) << c.cls;
    }
    put(game::SoundLayer::pitch_shift, 1);
    set_args(64, 64, 2);
    // Both factors apply: the shift of 2.0 times the class scale of 0.5 is 1.0.
    EXPECT_EQ(request(6)[0].freq, 1.0f);
    EXPECT_EQ(request(13)[0].freq, 1.0f);    // not class-scaled
    EXPECT_EQ(request(6, 0)[0].freq, 2.0f);  // no record: pitch shift only
}

TEST_F(CatalogueTest, ReverbZone) {
    set_args(64, 64);
    put(game::SoundLayer::reverb_zone, 1);
    EXPECT_EQ(request(13)[0].fourth, 80.0f);
    EXPECT_EQ(request(83)[0].fourth, 0.0f);  // unplaced
    put(game::SoundLayer::scene_code, 54);   // the scene that ends the reverb zone
    // An unplaced effect does not look at the zone, so the flag survives this request. The next
    // placed one sees scene 54, clears the flag and already starts without reverb.
    EXPECT_EQ(request(83)[0].fourth, 0.0f);
    EXPECT_EQ(get(game::SoundLayer::reverb_zone), 1);
    EXPECT_EQ(request(13)[0].fourth, 0.0f);
    EXPECT_EQ(get(game::SoundLayer::reverb_zone), 0);
    EXPECT_EQ(request(13)[0].fourth, 0.0f);
}

TEST_F(CatalogueTest, RowTwentyNineChoosesAndFallsBack) {
    set_args(64, 64);
    set_random(8);
    // The volume of effect 508 comes from this constant, so 0.375 below proves that it was read.
    mem().write<double>(0x800AE150, 0.375);
    auto got = request(28);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].number, 508);
    EXPECT_EQ(got[0].volume, 0.375f);
    EXPECT_EQ(row29_->last_call().arg(0), 29u);
    EXPECT_EQ(row29_->last_call().arg(1), 0u);
    EXPECT_TRUE(request(96).empty());
    EXPECT_EQ(request(61)[0].volume, 1.0f);
    // From here on the table sound counts as playing: id 28 changes to another effect, id 96 is no
    // longer silent and id 61 drops to half volume.
    row29_->returns(1);
    got = request(28);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].number, 49);
    EXPECT_EQ(got[0].priority, 6);
    EXPECT_EQ(request(96)[0].number, 243);
    EXPECT_EQ(request(61)[0].volume, 0.5f);
    EXPECT_EQ(request(625)[0].group, 19);
}

TEST_F(CatalogueTest, NestedRequestsStartTheirOwnEffectFirst) {
    set_args(64, 64, 0, 7);
    put(kArgs, game::SoundArgs::index, 5);
    auto got = request(86);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].number, 618);
    EXPECT_EQ(got[0].priority, 0);
    EXPECT_EQ(got[1].number, 519);
    // Index 31 has no effect of its own, yet the nested request still runs and starts 519, the
    // effect of id 13.
    put(kArgs, game::SoundArgs::index, 31);
    got = request(86);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].number, 519);
    EXPECT_TRUE(request(212).empty());
}

TEST_F(CatalogueTest, MusicSideActions) {
    set_args(64, 64, 0, 3);
    EXPECT_TRUE(request(161).empty());
    ASSERT_EQ(start_music_->call_count(), 1u);
    EXPECT_EQ(start_music_->last_call().arg(0), 64u);
    EXPECT_TRUE(request(178).empty());  // no music
    EXPECT_EQ(request(180)[0].number, 571);
    set_music(53);
    EXPECT_EQ(request(180)[0].number, 571);
    // Counts are cumulative. One stop in all means that id 180 stopped sequence 53 and left the
    // music alone when no slot was set.
    EXPECT_EQ(stop_music_->call_count(), 1u);
    set_music(40);
    EXPECT_EQ(request(180)[0].number, 656);
    set_random(2);
    EXPECT_EQ(request(178)[0].number, 654);
    set_music(37);
    EXPECT_EQ(request(178)[0].number, 652);
    // 529 stops sequence 14 only in mode 2.
    set_music(14);
    request(529);
    EXPECT_EQ(stop_music_->call_count(), 1u);
    put(game::SoundLayer::mode_word, 2);
    EXPECT_EQ(request(529)[0].number, 143);
    EXPECT_EQ(stop_music_->call_count(), 2u);
    // 4 turns to 153 while either slot plays sequence 12.
    set_random(5);
    EXPECT_EQ(request(4)[0].number, 377);
    // Only the second slot points at the music now, so 153 must come from checking that one too.
    put(game::SoundLayer::main_music, 0);
    put(game::SoundLayer::second_music, kMusic);
    put(kMusic, M::sequence, 12);
    EXPECT_EQ(request(4)[0].number, 153);
    EXPECT_EQ(request(507)[0].number, 426);
    EXPECT_EQ(level_loops_->call_count(), 1u);
}

TEST_F(CatalogueTest, SelectorsAndSwitches) {
    set_args(64, 64);
    put(game::SoundLayer::loops_suppressed, 1);
    // The switch silences all of these ids. Ids 8 and 118 start effects further down, once it is
    // cleared.
    for (int id : {7, 8, 10, 11, 80, 81, 118, 176, 183, 651}) EXPECT_TRUE(request(id).empty()) << id;
    put(game::SoundLayer::loops_suppressed, 0);
    put(kArgs, game::SoundArgs::sub_variant, 2);
    EXPECT_EQ(request(8)[0].number, 41);
    put(kArgs, game::SoundArgs::sub_variant, 3);
    EXPECT_TRUE(request(8).empty());
    put(game::SoundLayer::selector15, 9);
    EXPECT_EQ(request(15)[0].number, 396);
    put(game::SoundLayer::selector15, -1);
    EXPECT_TRUE(request(15).empty());
    put(game::SoundLayer::last_music_mode, 3);
    EXPECT_EQ(request(18)[0].number, 383);
    EXPECT_EQ(request(118)[0].number, 331);
    // The parameter picks the effect. Some ids have a fallback, as id 30 does with 9, and others
    // start nothing for an unlisted value, as id 554 does with 7.
    struct Case {
        int id;
        int32_t p14;
        int number;  // -1: nothing
    } cases[] = {{30, 2, 81},   {30, 9, 83},   {560, 13, 232}, {560, 12, 584}, {560, 11, 583}, {560, 14, -1},
                 {553, 6, 208}, {554, 1, 209}, {554, 7, -1},   {608, 8, 371},  {617, 5, 661},  {617, 0, -1},
                 {645, 2, 530}, {645, 1, 501}, {92, 2, 239},   {92, 4, -1},    {212, 9, 471}};
    for (const auto& c : cases) {
        put(kArgs, game::SoundArgs::param, c.p14);
        auto got = request(c.id);
        if (c.number < 0) {
            EXPECT_TRUE(got.empty()) << c.id << "/" << c.p14;
        } else {
            ASSERT_EQ(got.size(), 1u) << c.id << "/" << c.p14;
            EXPECT_EQ(got[0].number, c.number) << c.id << "/" << c.p14;
        }
    }
    // The switch outranks the parameter: with the same value 2 the table above expects 530.
    put(game::SoundLayer::switch_645, 1);
    put(kArgs, game::SoundArgs::param, 2);
    EXPECT_EQ(request(645)[0].number, 529);
    put(game::SoundLayer::switch_165, 1);
    EXPECT_EQ(request(165)[0].number, 330);
    // The choice does not simply rise with the level: 5 gives the same effect as 16, and 0 the
    // same as 13. Level 17 is past the end and starts nothing.
    for (auto [lvl, n] : {std::pair{16, 149}, {15, 323}, {13, 322}, {0, 322}, {5, 149}}) {
        put(kArgs, game::SoundArgs::level, lvl);
        EXPECT_EQ(request(593)[0].number, n) << lvl;
    }
    put(kArgs, game::SoundArgs::level, 17);
    EXPECT_TRUE(request(593).empty());
}

TEST_F(CatalogueTest, LevelScaledVolumesAndPowers) {
    mem().write<double>(0x800ADB48, 1.5);
    set_args(64, 64, 0, 3);
    // The constant is raised to the parameter less one: 3 gives 1.5 * 1.5 = 2.25, and 1 gives 1.0.
    EXPECT_EQ(request(29)[0].freq, 2.25f);
    set_args(64, 64, 0, 1);
    EXPECT_EQ(request(29)[0].freq, 1.0f);
    set_args(64, 64, 0, 64);
    EXPECT_EQ(request(189)[0].volume, 0.5f);
    EXPECT_EQ(request(49)[0].volume, 0.75f);
    EXPECT_EQ(request(49)[0].freq, 0.875f);
    set_args(64, 64, 0, 6);
    EXPECT_EQ(request(521)[0].freq, 1.5f);
}

TEST_F(CatalogueTest, MissingRecordReadsAsZeroFields) {
    EXPECT_TRUE(request(1, 0).empty());
    // Parameter 0 leads to the fallback of id 30. The position is not taken as (0, 0), though:
    // without a record the pan stays at the centre, 63, not 0.
    EXPECT_EQ(request(30, 0)[0].number, 83);
    auto got = request(13, 0);
    EXPECT_EQ(got[0].pan, 63.0f);
    EXPECT_EQ(got[0].volume, 1.0f);
}

}  // namespace
}  // namespace game_sound_test
