// The operation tables row by row against a table of their own, written from
// the instruction set: every key is an id the decoder produces, no id is in
// two tables, and each row's operation, operands, conversions and checks are
// the expected ones.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support_mips_decoder/instruction.h"
#include "zadoveiler/operations.h"

namespace {

using mips::InstrId;
using namespace VexonZadove;
using O = Operand;
using U = UnaryOpType;
using B = BinaryOpType;

// Every id that some instruction word decodes to. The sweep covers every main
// opcode with every rs, rt and function field (which selects SPECIAL
// functions, REGIMM forms, coprocessor moves and branches, FP formats and FP
// functions); rd is 0 or not (the forms that must leave it 0) and sa stays
// 0, which selects no table-driven id.
const std::set<InstrId>& decodable_ids() {
    // The set is a function-local static, so the sweep runs once, on the first call, and later
    // calls only look up the stored result. It tries 64 * 32 * 32 * 64 * 2 = 8,388,608 words,
    // which is why it must not be rebuilt for each table row.
    static const std::set<InstrId> ids = [] {
        std::set<InstrId> found;
        for (uint32_t op = 0; op < 64; op++)
            for (uint32_t rs = 0; rs < 32; rs++)
                for (uint32_t rt = 0; rt < 32; rt++)
                    for (uint32_t funct = 0; funct < 64; funct++)
                        for (uint32_t rd : {0u, 3u}) {
                            // The fields sit at bits 26, 21, 16, 11 and 0, with sa at bits 6 to 10
                            // left clear. For example op 0, rs 0, rt 0, rd 3, funct 33 gives
                            // 0x1821, an addu. For opcodes with an immediate, rd and funct simply
                            // fall into its low 16 bits.
                            const uint32_t word = op << 26 | rs << 21 | rt << 16 | rd << 11 | funct;
                            // Every word gets the same second argument, so the id found depends on
                            // the word alone. Many words share an id, and the set keeps each one
                            // once.
                            found.insert(mips::Instruction(word, 0x80000000).getUniqueId());
                        }
        return found;
    }();
    return ids;
}

// Copying into a std::string lets the result serve as a map key, be compared with the row names
// and be streamed into failure messages.
std::string name_of(InstrId id) { return std::string(mips::opcode_name(id)); }

// One expected row of unary_ops. The mnemonic is the key that pairs it with the real row; fr and
// nan are compared with check_fr and check_nan.
struct UnaryRow {
    const char* name;
    U operation;
    // The destination comes first, as in the rows below: mthi is {Hi, Rs} because it writes Hi
    // from Rs, and mfhi is {Rd, Hi}.
    O output, input;
    bool fr, nan;
};

// The order of rows is free, since they are matched by name. The two directions of a move can
// differ: mtc1 stores the low word unconverted, while mfc1 needs ToInt32 because the 32-bit value
// is sign-extended into a 64-bit general register. The 64-bit pair dmtc1 and dmfc1 needs no
// conversion either way.
const std::vector<UnaryRow> kUnary = {
    {"lui", U::Lui, O::Rt, O::ImmU16, false, false},
    {"mthi", U::None, O::Hi, O::Rs, false, false},
    {"mtlo", U::None, O::Lo, O::Rs, false, false},
    {"mfhi", U::None, O::Rd, O::Hi, false, false},
    {"mflo", U::None, O::Rd, O::Lo, false, false},
    {"mtc1", U::None, O::FsU32L, O::Rt, false, false},
    {"mfc1", U::ToInt32, O::Rt, O::FsU32L, false, false},
    {"dmtc1", U::None, O::FsU64, O::Rt, false, false},
    {"dmfc1", U::None, O::Rt, O::FsU64, false, false},
    {"mov.s", U::None, O::Fd, O::Fs, true, false},
    {"mov.d", U::None, O::FdDouble, O::FsDouble, true, false},
    {"neg.s", U::NegFloat, O::Fd, O::Fs, true, true},
    {"neg.d", U::NegDouble, O::FdDouble, O::FsDouble, true, true},
    {"abs.s", U::AbsFloat, O::Fd, O::Fs, true, true},
    {"abs.d", U::AbsDouble, O::FdDouble, O::FsDouble, true, true},
    {"sqrt.s", U::SqrtFloat, O::Fd, O::Fs, true, true},
    {"sqrt.d", U::SqrtDouble, O::FdDouble, O::FsDouble, true, true},
    {"cvt.s.w", U::CvtSW, O::Fd, O::FsU32L, true, false},
    {"cvt.w.s", U::CvtWS, O::FdU32L, O::Fs, true, false},
    {"cvt.d.w", U::CvtDW, O::FdDouble, O::FsU32L, true, false},
    {"cvt.w.d", U::CvtWD, O::FdU32L, O::FsDouble, true, false},
    {"cvt.d.s", U::CvtDS, O::FdDouble, O::Fs, true, true},
    {"cvt.s.d", U::CvtSD, O::Fd, O::FsDouble, true, true},
    {"cvt.d.l", U::CvtDL, O::FdDouble, O::FsU64, true, false},
    {"cvt.l.d", U::CvtLD, O::FdU64, O::FsDouble, true, true},
    {"cvt.s.l", U::CvtSL, O::Fd, O::FsU64, true, false},
    {"cvt.l.s", U::CvtLS, O::FdU64, O::Fs, true, true},
    {"trunc.w.s", U::TruncWS, O::FdU32L, O::Fs, true, false},
    {"trunc.w.d", U::TruncWD, O::FdU32L, O::FsDouble, true, false},
    {"round.w.s", U::RoundWS, O::FdU32L, O::Fs, true, false},
    {"round.w.d", U::RoundWD, O::FdU32L, O::FsDouble, true, false},
    {"ceil.w.s", U::CeilWS, O::FdU32L, O::Fs, true, false},
    {"ceil.w.d", U::CeilWD, O::FdU32L, O::FsDouble, true, false},
    {"floor.w.s", U::FloorWS, O::FdU32L, O::Fs, true, false},
    {"floor.w.d", U::FloorWD, O::FdU32L, O::FsDouble, true, false},
};

// One expected row of binary_ops. The name is an owning string, unlike in the other row types,
// because the compare rows build theirs at run time and a pointer to such a temporary would
// dangle.
struct BinaryRow {
    std::string name;
    B type;
    O output, a, b;
    // Conversions expected on a and on b, applied to the operand before the operation; None leaves
    // it as read.
    U ca, cb;
    bool fr, nan;
};

// Builds 60 rows by hand and 2 formats * 4 relations * 4 conditions = 32 compare rows in a loop,
// which gives the 92 that CountsAsGiven expects.
std::vector<BinaryRow> binary_rows() {
    // Operand order matters here. Shifts take the value from Rt first and the amount second. The
    // variable shifts mask the amount, so with Mask5 an amount of 33 shifts by 1, and with Mask6
    // by 33. Sa32 stands for sa plus 32, so dsll32 with sa 4 shifts by 36. Right shifts convert
    // the value first, because its signedness decides which bits come in at the top. In sltiu the
    // immediate is sign-extended and yet compared unsigned, hence ImmS16 beside ToU64.
    std::vector<BinaryRow> rows = {
        {"add", B::Add32, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"addu", B::Add32, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"sub", B::Sub32, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"subu", B::Sub32, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"negu", B::Sub32, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"dadd", B::Add64, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"daddu", B::Add64, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"dsub", B::Sub64, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"dsubu", B::Sub64, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"addi", B::Add32, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"addiu", B::Add32, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"daddi", B::Add64, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"daddiu", B::Add64, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"and", B::And64, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"or", B::Or64, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"nor", B::Nor64, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"xor", B::Xor64, O::Rd, O::Rs, O::Rt, U::None, U::None, false, false},
        {"andi", B::And64, O::Rt, O::Rs, O::ImmU16, U::None, U::None, false, false},
        {"ori", B::Or64, O::Rt, O::Rs, O::ImmU16, U::None, U::None, false, false},
        {"xori", B::Xor64, O::Rt, O::Rs, O::ImmU16, U::None, U::None, false, false},
        {"sll", B::Sll32, O::Rd, O::Rt, O::Sa, U::None, U::None, false, false},
        {"dsll", B::Sll64, O::Rd, O::Rt, O::Sa, U::None, U::None, false, false},
        {"dsll32", B::Sll64, O::Rd, O::Rt, O::Sa32, U::None, U::None, false, false},
        {"srl", B::Srl32, O::Rd, O::Rt, O::Sa, U::ToU32, U::None, false, false},
        {"dsrl", B::Srl64, O::Rd, O::Rt, O::Sa, U::ToU64, U::None, false, false},
        {"dsrl32", B::Srl64, O::Rd, O::Rt, O::Sa32, U::ToU64, U::None, false, false},
        {"sra", B::Sra32, O::Rd, O::Rt, O::Sa, U::ToS64, U::None, false, false},
        {"dsra", B::Sra64, O::Rd, O::Rt, O::Sa, U::ToS64, U::None, false, false},
        {"dsra32", B::Sra64, O::Rd, O::Rt, O::Sa32, U::ToS64, U::None, false, false},
        {"sllv", B::Sll32, O::Rd, O::Rt, O::Rs, U::None, U::Mask5, false, false},
        {"dsllv", B::Sll64, O::Rd, O::Rt, O::Rs, U::None, U::Mask6, false, false},
        {"srlv", B::Srl32, O::Rd, O::Rt, O::Rs, U::ToU32, U::Mask5, false, false},
        {"dsrlv", B::Srl64, O::Rd, O::Rt, O::Rs, U::ToU64, U::Mask6, false, false},
        {"srav", B::Sra32, O::Rd, O::Rt, O::Rs, U::ToS64, U::Mask5, false, false},
        {"dsrav", B::Sra64, O::Rd, O::Rt, O::Rs, U::ToS64, U::Mask6, false, false},
        {"slt", B::Less, O::Rd, O::Rs, O::Rt, U::ToS64, U::ToS64, false, false},
        {"sltu", B::Less, O::Rd, O::Rs, O::Rt, U::ToU64, U::ToU64, false, false},
        {"slti", B::Less, O::Rt, O::Rs, O::ImmS16, U::ToS64, U::None, false, false},
        {"sltiu", B::Less, O::Rt, O::Rs, O::ImmS16, U::ToU64, U::None, false, false},
        {"add.s", B::AddFloat, O::Fd, O::Fs, O::Ft, U::None, U::None, true, true},
        {"sub.s", B::SubFloat, O::Fd, O::Fs, O::Ft, U::None, U::None, true, true},
        {"mul.s", B::MulFloat, O::Fd, O::Fs, O::Ft, U::None, U::None, true, true},
        {"div.s", B::DivFloat, O::Fd, O::Fs, O::Ft, U::None, U::None, true, true},
        {"add.d", B::AddDouble, O::FdDouble, O::FsDouble, O::FtDouble, U::None, U::None, true, true},
        {"sub.d", B::SubDouble, O::FdDouble, O::FsDouble, O::FtDouble, U::None, U::None, true, true},
        {"mul.d", B::MulDouble, O::FdDouble, O::FsDouble, O::FtDouble, U::None, U::None, true, true},
        {"div.d", B::DivDouble, O::FdDouble, O::FsDouble, O::FtDouble, U::None, U::None, true, true},
        {"ld", B::LD, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"lw", B::LW, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"lwu", B::LWU, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"lh", B::LH, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"lhu", B::LHU, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"lb", B::LB, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"lbu", B::LBU, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"ldl", B::LDL, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"ldr", B::LDR, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"lwl", B::LWL, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"lwr", B::LWR, O::Rt, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"lwc1", B::LW, O::FtU32L, O::Rs, O::ImmS16, U::None, U::None, false, false},
        {"ldc1", B::LD, O::FtU64, O::Rs, O::ImmS16, U::None, U::None, true, false},
    };
    // The sixteen conditions of c.cond.fmt in encoding order, grouped by the
    // relation they test: the unordered and signalling forms act as the
    // ordered one, and no compare checks for NaN.
    const char* conditions[4][4] = {{"f", "un", "sf", "ngle"},
                                    {"eq", "ueq", "seq", "ngl"},
                                    {"olt", "ult", "lt", "nge"},
                                    {"ole", "ule", "le", "ngt"}};
    // Indexed by relation, so the entries must stay in the same order as the rows of conditions:
    // never, equal, less, less or equal. The first needs no format of its own, so both arrays
    // begin with the same False.
    const B single[4] = {B::False, B::EqualFloat, B::LessFloat, B::LessEqFloat};
    const B dbl[4] = {B::False, B::EqualDouble, B::LessDouble, B::LessEqDouble};
    for (int fmt = 0; fmt < 2; fmt++)
        for (int relation = 0; relation < 4; relation++)
            for (const char* cond : conditions[relation]) {
                // For example fmt 1, relation 2 and "nge" give "c.nge.d", whose operation is
                // dbl[2], LessDouble.
                std::string name = std::string("c.") + cond + (fmt == 0 ? ".s" : ".d");
                // The decoder's names of the double signalling forms.
                if (name == "c.sf.d") name = "c.df.d";
                // Both renames have to happen before the row is stored: the tests pair rows by the
                // decoder's mnemonic, and a name it doesn't use would make the key sets differ.
                if (name == "c.seq.d") name = "c.deq.d";
                // The format picks both source views together. The False compares name them too,
                // although their result doesn't depend on the values.
                const O a = fmt == 0 ? O::Fs : O::FsDouble, b = fmt == 0 ? O::Ft : O::FtDouble;
                // The result goes to the condition flag, Cop1cs, which is no float register; the
                // FR check is expected because of the two sources.
                rows.push_back({name, fmt == 0 ? single[relation] : dbl[relation], O::Cop1cs, a, b, U::None, U::None,
                                true, false});
            }
    return rows;
}

// One expected row of conditional_branch_ops. There is no field for a conversion of b, because the
// test requires None there for every branch.
struct BranchRow {
    const char* name;
    B comparison;
    O a, b;
    U ca;
    // A linking branch also writes the return address; a likely branch runs its delay slot only
    // when it is taken.
    bool link, likely;
};

// The compares with zero need ToS64, since the order of values depends on the sign: a register
// holding all ones is -1, so bltz is taken, but read as unsigned it would never be below zero.
// Equality gives the same answer either way, so beq and bne convert nothing. bc1f and bc1t test
// the condition flag as equal or not equal to 0.
const std::vector<BranchRow> kBranch = {
    {"beq", B::Equal, O::Rs, O::Rt, U::None, false, false},
    {"beql", B::Equal, O::Rs, O::Rt, U::None, false, true},
    {"bne", B::NotEqual, O::Rs, O::Rt, U::None, false, false},
    {"bnel", B::NotEqual, O::Rs, O::Rt, U::None, false, true},
    {"bgez", B::GreaterEq, O::Rs, O::Zero, U::ToS64, false, false},
    {"bgezl", B::GreaterEq, O::Rs, O::Zero, U::ToS64, false, true},
    {"bgtz", B::Greater, O::Rs, O::Zero, U::ToS64, false, false},
    {"bgtzl", B::Greater, O::Rs, O::Zero, U::ToS64, false, true},
    {"blez", B::LessEq, O::Rs, O::Zero, U::ToS64, false, false},
    {"blezl", B::LessEq, O::Rs, O::Zero, U::ToS64, false, true},
    {"bltz", B::Less, O::Rs, O::Zero, U::ToS64, false, false},
    {"bltzl", B::Less, O::Rs, O::Zero, U::ToS64, false, true},
    {"bgezal", B::GreaterEq, O::Rs, O::Zero, U::ToS64, true, false},
    {"bgezall", B::GreaterEq, O::Rs, O::Zero, U::ToS64, true, true},
    {"bltzal", B::Less, O::Rs, O::Zero, U::ToS64, true, false},
    {"bltzall", B::Less, O::Rs, O::Zero, U::ToS64, true, true},
    {"bc1f", B::Equal, O::Cop1cs, O::Zero, U::None, false, false},
    {"bc1fl", B::Equal, O::Cop1cs, O::Zero, U::None, false, true},
    {"bc1t", B::NotEqual, O::Cop1cs, O::Zero, U::None, false, false},
    {"bc1tl", B::NotEqual, O::Cop1cs, O::Zero, U::None, false, true},
};

// One expected row of store_ops: the kind of store and the operand that supplies the stored value.
struct StoreRow {
    const char* name;
    StoreOpType type;
    O value;
};

// The float stores read raw register bits, the low word for swc1 and all 64 bits for sdc1, so
// neither uses a float or double view.
const std::vector<StoreRow> kStore = {
    {"sd", StoreOpType::SD, O::Rt},         {"sdl", StoreOpType::SDL, O::Rt}, {"sdr", StoreOpType::SDR, O::Rt},
    {"sw", StoreOpType::SW, O::Rt},         {"swl", StoreOpType::SWL, O::Rt}, {"swr", StoreOpType::SWR, O::Rt},
    {"sh", StoreOpType::SH, O::Rt},         {"sb", StoreOpType::SB, O::Rt},   {"sdc1", StoreOpType::SDC1, O::FtU64},
    {"swc1", StoreOpType::SWC1, O::FtU32L},
};

// The table's rows by mnemonic; each key must be an id the decoder produces.
template <class Row>
std::map<std::string, Row> by_name(const std::unordered_map<InstrId, Row>& table) {
    // The real tables are unordered and keyed by id. Sorting copies by mnemonic lets them be
    // compared with the expected rows and makes a mismatch easy to read.
    std::map<std::string, Row> rows;
    for (const auto& [id, row] : table) {
        // EXPECT is used because the ASSERT macros need a function returning void; it also lets
        // one run report every bad key. The first call here may trigger the sweep.
        EXPECT_TRUE(decodable_ids().count(id)) << "no word decodes to " << name_of(id);
        // emplace leaves an existing entry alone and returns false in second, so two ids sharing a
        // mnemonic are reported instead of one row silently hiding the other.
        EXPECT_TRUE(rows.emplace(name_of(id), row).second) << "two ids named " << name_of(id);
    }
    return rows;
}

// Works for any row type with a name. Names become std::string on insertion, so const char* names
// are compared by content, and a row listed twice in the expected table fails here instead of
// vanishing in the set.
template <class Expected>
std::set<std::string> names_of(const std::vector<Expected>& rows) {
    std::set<std::string> names;
    for (const Expected& r : rows) EXPECT_TRUE(names.insert(r.name).second) << "expected twice: " << r.name;
    return names;
}

// The counterpart of names_of for the real rows. Map keys are already unique, so no duplicate
// check is needed.
template <class Row>
std::set<std::string> keys_of(const std::map<std::string, Row>& rows) {
    std::set<std::string> names;
    for (const auto& entry : rows) names.insert(entry.first);
    return names;
}

// An unordered_map keeps one entry for a repeated key, so an id entered twice in a table shows up
// as a size that is too small. Adding or removing a row means changing the number here, the sum in
// NoIdInTwoTables and the expected table.
TEST(OperationTables, CountsAsGiven) {
    EXPECT_EQ(unary_ops.size(), 35u);
    EXPECT_EQ(binary_ops.size(), 92u);
    EXPECT_EQ(conditional_branch_ops.size(), 20u);
    EXPECT_EQ(store_ops.size(), 10u);
}

TEST(OperationTables, NoIdInTwoTables) {
    // operator[] starts a new id at 0, so each value ends as the number of tables that hold the
    // id.
    std::map<InstrId, int> seen;
    for (const auto& entry : unary_ops) seen[entry.first]++;
    for (const auto& entry : binary_ops) seen[entry.first]++;
    for (const auto& entry : conditional_branch_ops) seen[entry.first]++;
    for (const auto& entry : store_ops) seen[entry.first]++;
    for (const auto& [id, count] : seen) EXPECT_EQ(count, 1) << name_of(id);
    // The sum is 157. An id shared by two tables would give a count of 2 above and leave only 156
    // distinct ids here.
    EXPECT_EQ(seen.size(), 35u + 92u + 20u + 10u);
}

TEST(OperationTables, UnaryRowsAsGiven) {
    const auto rows = by_name(unary_ops);
    // This must be an ASSERT: it stops the test when a name is missing on either side, and rows.at
    // below would throw for a name that isn't there. Comparing whole sets also catches real rows
    // that nobody expected.
    ASSERT_EQ(keys_of(rows), names_of(kUnary));
    for (const UnaryRow& want : kUnary) {
        // Adds the mnemonic to every failure in this iteration, since the compared enum values
        // alone don't tell which row is wrong.
        SCOPED_TRACE(want.name);
        const UnaryOp& got = rows.at(want.name);
        EXPECT_EQ(got.operation, want.operation);
        EXPECT_EQ(got.output, want.output);
        EXPECT_EQ(got.input, want.input);
        EXPECT_EQ(got.check_fr, want.fr);
        EXPECT_EQ(got.check_nan, want.nan);
    }
}

TEST(OperationTables, BinaryRowsAsGiven) {
    const auto expected = binary_rows();
    const auto rows = by_name(binary_ops);
    // Also guards the rows.at calls below, and covers the generated compare names as well as the
    // handwritten ones.
    ASSERT_EQ(keys_of(rows), names_of(expected));
    for (const BinaryRow& want : expected) {
        SCOPED_TRACE(want.name);
        const BinaryOp& got = rows.at(want.name);
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.output, want.output);
        // The two positions are checked separately because swapping them changes the result of
        // subtractions, divisions, shifts and ordered compares.
        EXPECT_EQ(got.operands.operands[0], want.a);
        EXPECT_EQ(got.operands.operands[1], want.b);
        EXPECT_EQ(got.operands.operand_operations[0], want.ca);
        EXPECT_EQ(got.operands.operand_operations[1], want.cb);
        EXPECT_EQ(got.check_fr, want.fr);
        EXPECT_EQ(got.check_nan, want.nan);
    }
}

TEST(OperationTables, BranchRowsAsGiven) {
    const auto rows = by_name(conditional_branch_ops);
    ASSERT_EQ(keys_of(rows), names_of(kBranch));
    for (const BranchRow& want : kBranch) {
        SCOPED_TRACE(want.name);
        const ConditionalBranchOp& got = rows.at(want.name);
        EXPECT_EQ(got.comparison, want.comparison);
        EXPECT_EQ(got.operands.operands[0], want.a);
        EXPECT_EQ(got.operands.operands[1], want.b);
        EXPECT_EQ(got.operands.operand_operations[0], want.ca);
        // The second operand is Rt in the equality branches or Zero in the rest, and neither takes
        // a conversion.
        EXPECT_EQ(got.operands.operand_operations[1], U::None);
        EXPECT_EQ(got.link, want.link);
        EXPECT_EQ(got.likely, want.likely);
    }
}

TEST(OperationTables, StoreRowsAsGiven) {
    const auto rows = by_name(store_ops);
    // Ensures that both lookups by name in the loop succeed.
    ASSERT_EQ(keys_of(rows), names_of(kStore));
    for (const StoreRow& want : kStore) {
        SCOPED_TRACE(want.name);
        EXPECT_EQ(rows.at(want.name).type, want.type);
        EXPECT_EQ(rows.at(want.name).value_input, want.value);
    }
}

// The check flags follow one rule: FR for every row naming a float register
// but the raw moves and lwc1; NaN only for the float arithmetic and the
// conversions between float formats and to 64-bit integers.
TEST(OperationTables, CheckFlagsFollowTheRule) {
    // These move raw bits between a float register and a general register or memory. The first
    // four are unary rows and lwc1 is a binary one, so both loops consult the same set. ldc1 is
    // not exempt and must have the flag.
    const std::set<std::string> fr_exempt = {"mtc1", "mfc1", "dmtc1", "dmfc1", "lwc1"};
    // Eighteen names: ten from the unary table and eight from the binary one. Conversions to or
    // from 32-bit integers are left out, as are the conversions from 64-bit integers.
    const std::set<std::string> nan_checked = {"neg.s", "neg.d", "abs.s",   "abs.d",   "sqrt.s",  "sqrt.d",
                                               "add.s", "add.d", "sub.s",   "sub.d",   "mul.s",   "mul.d",
                                               "div.s", "div.d", "cvt.d.s", "cvt.s.d", "cvt.l.d", "cvt.l.s"};
    // True as soon as one operand maps to a float register field. It relies on fr_check_field,
    // whose answer for every operand is pinned in CheckedRegisterOfEveryOperand.
    auto names_float = [](std::initializer_list<Operand> operands) {
        for (Operand o : operands)
            if (fr_check_field(o) != FloatRegisterField::None) return true;
        return false;
    };
    // Walks the real table, not the expected rows, so the flags are tested against the rule
    // independently of the values written out above.
    for (const auto& [id, row] : unary_ops) {
        const std::string name = name_of(id);
        // Equality tests both directions: a flag that is missing fails just like one that is
        // superfluous. For mov.s, Fd and Fs give true; for mfc1, FsU32L names a float register but
        // the exemption makes it false; for lui no operand does.
        EXPECT_EQ(row.check_fr, names_float({row.output, row.input}) && !fr_exempt.count(name)) << name;
        EXPECT_EQ(row.check_nan, nan_checked.count(name) == 1) << name;
    }
    for (const auto& [id, row] : binary_ops) {
        const std::string name = name_of(id);
        // All three operands count. For c.eq.s the output Cop1cs names no float register, but Fs
        // and Ft do, so the flag is expected; for lwc1 only the output does.
        const bool floats = names_float({row.output, row.operands.operands[0], row.operands.operands[1]});
        EXPECT_EQ(row.check_fr, floats && !fr_exempt.count(name)) << name;
        EXPECT_EQ(row.check_nan, nan_checked.count(name) == 1) << name;
    }
}

// Instructions translated in code, the pseudo-instructions the decoder is
// kept from producing, and what the console's CPU cannot run have no rows.
TEST(OperationTables, NoRowsForCodeOrUnhandledInstructions) {
    // Ids are listed directly, so no instruction word has to decode to them. Among them, mult and
    // div fill both Hi and Lo, while a table row has a single output.
    const InstrId none[] = {
        InstrId::invalid, InstrId::nop,    InstrId::b,     InstrId::j,       InstrId::jal,       InstrId::jr,
        InstrId::jalr,    InstrId::mult,   InstrId::multu, InstrId::div,     InstrId::divu,      InstrId::dmult,
        InstrId::dmultu,  InstrId::ddiv,   InstrId::ddivu, InstrId::syscall, InstrId::break_,    InstrId::mfc0,
        InstrId::mtc0,    InstrId::cfc1,   InstrId::ctc1,  InstrId::cache,   InstrId::sync,      InstrId::eret,
        InstrId::teq,     InstrId::tnei,   InstrId::ll,    InstrId::sc,      InstrId::trunc_l_s, InstrId::round_l_d,
        InstrId::movn,    InstrId::madd_s, InstrId::lwxc1, InstrId::pref,    InstrId::lwc2,      InstrId::c1,
    };
    for (InstrId id : none) {
        SCOPED_TRACE(name_of(id));
        EXPECT_FALSE(unary_ops.count(id));
        EXPECT_FALSE(binary_ops.count(id));
        EXPECT_FALSE(conditional_branch_ops.count(id));
        EXPECT_FALSE(store_ops.count(id));
    }
}

TEST(OperationTables, CheckedRegisterOfEveryOperand) {
    using F = FloatRegisterField;
    using N = NanCheckKind;
    // An operand with the float register field whose number the FR check looks at, and the format
    // in which a NaN check reads it.
    struct Case {
        Operand operand;
        F field;
        N nan;
    };
    // The field depends on which register the operand names, the NaN kind on how its bits are
    // viewed. Fs and FsU32L both give field Fs, but only the float view has a NaN kind; the raw
    // 32-bit and 64-bit views have none.
    const Case cases[] = {
        {O::Rd, F::None, N::None},       {O::Rs, F::None, N::None},       {O::Rt, F::None, N::None},
        {O::Fd, F::Fd, N::Single},       {O::Fs, F::Fs, N::Single},       {O::Ft, F::Ft, N::Single},
        {O::FdDouble, F::Fd, N::Double}, {O::FsDouble, F::Fs, N::Double}, {O::FtDouble, F::Ft, N::Double},
        {O::FdU32L, F::Fd, N::None},     {O::FsU32L, F::Fs, N::None},     {O::FtU32L, F::Ft, N::None},
        {O::FdU32H, F::Fd, N::None},     {O::FsU32H, F::Fs, N::None},     {O::FtU32H, F::Ft, N::None},
        {O::FdU64, F::Fd, N::None},      {O::FsU64, F::Fs, N::None},      {O::FtU64, F::Ft, N::None},
        {O::ImmU16, F::None, N::None},   {O::ImmS16, F::None, N::None},   {O::Sa, F::None, N::None},
        {O::Sa32, F::None, N::None},     {O::Cop1cs, F::None, N::None},   {O::Hi, F::None, N::None},
        {O::Lo, F::None, N::None},       {O::Zero, F::None, N::None},
    };
    // Operand values run from 0 to Zero, which is asserted to be 25 below, hence 26. A new operand
    // needs a row here and a higher number; the assertion counts rows, so each must name a
    // different operand.
    static_assert(std::size(cases) == 26, "every operand once");
    for (const Case& c : cases) {
        // The operand is printed as its number, so a failure on Cop1cs shows 22.
        EXPECT_EQ(fr_check_field(c.operand), c.field) << static_cast<int>(c.operand);
        EXPECT_EQ(nan_check_kind(c.operand), c.nan) << static_cast<int>(c.operand);
    }
}

// The enumerations' values are part of the records' shape: spot-check both
// ends of each and the values other code spells by number.
static_assert(static_cast<uint32_t>(Operand::Zero) == 25 && static_cast<uint32_t>(Operand::Cop1cs) == 22);
// Checked at compile time: inserting or removing an enumerator ahead of one of these shifts its
// value and stops the build.
static_assert(static_cast<uint32_t>(UnaryOpType::FloorLD) == 40 && static_cast<uint32_t>(UnaryOpType::CvtLS) == 24);
// The range from LD at 34 to LWR at 44 holds eleven values, as many as the load operations used in
// binary_rows.
static_assert(static_cast<uint32_t>(BinaryOpType::False) == 46 && static_cast<uint32_t>(BinaryOpType::LD) == 34 &&
              static_cast<uint32_t>(BinaryOpType::Equal) == 22 && static_cast<uint32_t>(BinaryOpType::LWR) == 44);
// The ten store kinds in kStore fit the values 0 to 9, with SWC1 last.
static_assert(static_cast<uint32_t>(StoreOpType::SWC1) == 9);
// A record that holds these enumerations depends on their width as well as their values; each must
// take exactly 32 bits.
static_assert(sizeof(Operand) == 4 && sizeof(UnaryOpType) == 4 && sizeof(BinaryOpType) == 4);

}  // namespace
