// Records written and read through their fields, in console byte order.
#include <gtest/gtest-spi.h>

#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::GameTest;
using zadove::test::Record;

// Two records declared as the record headers declare theirs.
struct Point {
    // The size in bytes, which make() clears; x and y take two bytes each and scale takes four.
    static constexpr uint32_t kSize = 8;
    static constexpr game::Field<int16_t> x{0x0}, y{0x2};
    static constexpr game::Field<float> scale{0x4};
};
struct Sample {
    static constexpr uint32_t kSize = 0x20;
    // Byte 1 after the flags belongs to no field, since id starts at 2; it shows up as the 00 in
    // the first word checked below.
    static constexpr game::Field<uint8_t> flags{0x0};
    static constexpr game::Field<uint16_t> id{0x2};
    static constexpr game::Field<uint32_t> next{0x4};
    static constexpr game::ArrayField<int16_t, 4> weights{0x8};
    // The embedded Point fills 0x10 to 0x17, and its fields are reached by adding their own
    // offsets to this one.
    static constexpr game::Embedded<Point> where{0x10};
    // Ends at 0x18 + 8 = 0x20, which is kSize.
    static constexpr game::Field<double> time{0x18};
};

constexpr uint32_t kAt = 0x80300000;
constexpr game::Global<uint32_t> kCurrent{0x800F8810};

class RecordsTest : public GameTest {};

TEST_F(RecordsTest, FieldsLandAtTheirOffsetsInConsoleOrder) {
    Record<Sample> s = make<Sample>(kAt);
    s.set(Sample::flags, 0xAB).set(Sample::id, 0x1234).set(Sample::next, 0x80301000u);
    // Three values for an array of four; the last element keeps the 0 that make() left.
    s.set(Sample::weights, {1, -2, 3});
    s.part(Sample::where).set(Point::x, -5).set(Point::scale, 0.5f);
    s.set(Sample::time, 2.0);

    // Reading whole words checks the placing of narrower fields: 0xAB in the top byte, the unused
    // byte 0, then 0x1234 in the low half.
    EXPECT_EQ(mem().read<uint32_t>(kAt + 0x0), 0xAB001234u);
    EXPECT_EQ(mem().read<uint32_t>(kAt + 0x4), 0x80301000u);
    // Two weights share a word with the lower index in the high half: 1 is 0x0001 and -2 is
    // 0xFFFE.
    EXPECT_EQ(mem().read<uint32_t>(kAt + 0x8), 0x0001FFFEu);
    EXPECT_EQ(mem().read<uint32_t>(kAt + 0xC), 0x00030000u) << "the fourth weight is left at 0";
    // x is -5, or 0xFFFB, in the high half; y was never set and reads 0.
    EXPECT_EQ(mem().read<uint32_t>(kAt + 0x10), 0xFFFB0000u);
    EXPECT_EQ(mem().read<uint32_t>(kAt + 0x14), 0x3F000000u);
    EXPECT_EQ(mem().read<uint32_t>(kAt + 0x18), 0x40000000u);  // high word of the double

    EXPECT_EQ(s.get(Sample::id), 0x1234);
    EXPECT_EQ(s.get_all(Sample::weights), (std::vector<int16_t>{1, -2, 3, 0}));
    EXPECT_EQ(s.part(Sample::where).get(Point::x), -5);
    // at() gives the address of the part, kAt + 0x10, so a separate record made there reads the
    // same bytes.
    EXPECT_EQ(record<Point>(Sample::where.at(kAt)).get(Point::scale), 0.5f);
}

TEST_F(RecordsTest, MakeClearsTheWholeRecordAndNothingMore) {
    // Fills the record and one word on either side with ones, so that both a field left uncleared
    // and a write past an end can be seen.
    for (uint32_t a = kAt - 4; a < kAt + Sample::kSize + 4; a += 4) mem().write<uint32_t>(a, 0xFFFFFFFFu);
    // Made after the fill and before make(), so that the fill does not count as a change and the
    // clearing does.
    zadove::test::MemoryWatch watch;
    make<Sample>(kAt);
    watch.allow(kAt, Sample::kSize);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    for (uint32_t a = kAt; a < kAt + Sample::kSize; a += 4) EXPECT_EQ(mem().read<uint32_t>(a), 0u) << a;
}

TEST_F(RecordsTest, FieldsAndGlobalsThroughTheFixture) {
    put(kAt, Sample::next, 0x80302000u);
    // A global carries its own address, so it takes no base as the field above does.
    put(kCurrent, kAt);
    EXPECT_EQ(get(kAt, Sample::next), 0x80302000u);
    EXPECT_EQ(get(kCurrent), kAt);
    EXPECT_EQ(mem().read<uint32_t>(0x800F8810), kAt);
}

TEST_F(RecordsTest, AnElementBeyondTheArrayFails) {
    Record<Sample> s(kAt);
    // Valid indexes are 0 to 3, so 4 is the first one outside. The failure is nonfatal and names
    // both the index and the length.
    EXPECT_NONFATAL_FAILURE(s.set(Sample::weights, 4, 1), "element 4 of an array field of 4");
}

}  // namespace
