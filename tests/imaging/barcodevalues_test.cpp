// Symbol values of every encoder through the seam, before rendering: a width alone
// does not tell a right encoding from a wrong one.
#include "barcodesymbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Encodes through the seam and copies Count() values from Data(); a refusal gives an empty vector,
// and ok, when given, is always set to the result.
std::vector<unsigned> Values(BarcodeType type, const std::string& text, bool* ok = nullptr)
{
    BarcodeValues values;
    bool encoded = EncodeBarcodeValues(type, text.c_str(), values);
    if (ok)
        *ok = encoded;
    if (!encoded)
        return {};
    return std::vector<unsigned>(values.Data(), values.Data() + values.Count());
}

struct ValueRow {
    const char* name;
    BarcodeType type;
    std::string text;
    std::vector<unsigned> values;
};

// Every row must encode and give exactly its list of values, start and stop included where the
// encoder adds them.
void ExpectValueRows(const std::vector<ValueRow>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const ValueRow& row = rows[i];
        bool ok = false;
        std::vector<unsigned> values = Values(row.type, row.text, &ok);
        EXPECT_TRUE(ok) << "row " << i << " " << row.name;
        EXPECT_EQ(values, row.values) << "row " << i << " " << row.name;
    }
}

struct RefusalRow {
    const char* name;
    BarcodeType type;
    std::string text;
};

// Values always writes ok, so it starting true means each check passes only through a reported
// refusal.
void ExpectRefused(const std::vector<RefusalRow>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        bool ok = true;
        Values(rows[i].type, rows[i].text, &ok);
        EXPECT_FALSE(ok) << "row " << i << " " << rows[i].name;
    }
}

// Builds a text from byte values, for control bytes and bytes above 127.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (int b : bytes)
        text += char(b);
    return text;
}

TEST(BarcodeValues, Code128)
{
    // Code 128 checks are the start value plus each value times its position, modulo 103: "9078"
    // gives 105 + 90 + 2 × 78 = 351, and 351 − 309 = 42; "123" gives 105 + 12 + 2 × 100 + 3 × 19 =
    // 374, check 65; in set B a byte's value is its code minus 32, so '9' is 25 and '0' 16.
    ExpectValueRows({
        {"digits only start in C", BarcodeType::CODE128, "9078", {105, 90, 78, 42, 106}},
        {"lone last digit leaves C for B", BarcodeType::CODE128, "123", {105, 12, 100, 19, 65, 106}},
        {"odd digit run: first digit in B", BarcodeType::CODE128, "ABC1234567",
         {104, 33, 34, 35, 17, 99, 23, 45, 67, 8, 106}},
        {"control first starts in A", BarcodeType::CODE128, Bytes({0x09, 'A'}), {103, 73, 33, 36, 106}},
        {"short digit run then control starts in A", BarcodeType::CODE128, Bytes({'1', 0x0A}),
         {103, 17, 74, 62, 106}},
        {"A: lower case before control goes with SHIFT", BarcodeType::CODE128, Bytes({0x01, 'a', 0x02}),
         {103, 65, 98, 65, 66, 102, 106}},
        {"A: last byte above 95 goes with SHIFT", BarcodeType::CODE128, Bytes({0x01, 'a'}), {103, 65, 98, 65, 44, 106}},
        {"A: lower case before a letter switches to B", BarcodeType::CODE128, Bytes({0x01, 'a', 'b'}),
         {103, 65, 100, 65, 66, 3, 106}},
        {"B: control before lower case goes with SHIFT", BarcodeType::CODE128, Bytes({'a', 0x01, 'b'}),
         {104, 65, 98, 65, 66, 0, 106}},
        {"B: control before a letter switches to A", BarcodeType::CODE128, Bytes({'a', 0x01, 'B'}),
         {104, 65, 101, 65, 34, 84, 106}},
        {"C: two controls switch to A", BarcodeType::CODE128, Bytes({'1', '2', '3', '4', 0x01, 0x02}),
         {105, 12, 34, 101, 65, 66, 48, 106}},
        {"C: one control goes through B", BarcodeType::CODE128, Bytes({'1', '2', '3', '4', 0x01}),
         {105, 12, 34, 100, 101, 65, 81, 106}},
        {"GS1 digits start in B", BarcodeType::GS1_128, "90", {104, 102, 25, 16, 98, 106}},
        {"GS1 long digit run starts in C", BarcodeType::GS1_128, "0112345678901231",
         {105, 102, 1, 12, 34, 56, 78, 90, 12, 31, 74, 106}},
        {"manual set C start", BarcodeType::CODE128_MANUAL, Bytes({0x99, '9', '0', '7', '8'}), {105, 90, 78, 42, 106}},
        {"manual default B with FNC1 and CODE C", BarcodeType::CODE128_MANUAL, Bytes({'A', 150, 147, '1', '2'}),
         {104, 33, 102, 99, 12, 68, 106}},
        {"manual set A controls", BarcodeType::CODE128_MANUAL, Bytes({0x97, 0x01, 'A', 144, 145, 146}),
         {103, 65, 33, 96, 97, 98, 61, 106}},
        {"manual CODE C in C stays in C", BarcodeType::CODE128_MANUAL, Bytes({0x99, '1', '2', 147, '3', '4'}),
         {105, 12, 99, 34, 5, 106}},
        {"numeric with check", BarcodeType::CODE128_NUMERIC_CHECK, "1540014128876",
         {105, 15, 40, 1, 41, 28, 87, 63, 28, 106}},
    });
}

TEST(BarcodeValues, Code39AndCode93)
{
    // Code 39 rows keep start and stop (43) at both ends; the check is the sum of the data values
    // modulo 43: "abc" gives 3 × 41 + 10 + 11 + 12 = 156, 156 − 129 = 27, and "$A" gives 40 + 13 +
    // 10 = 63, check 20; Code 93 lists its data and two checks without start or stop, so TEST93
    // has 8 values.
    ExpectValueRows({
        {"code 39", BarcodeType::CODE39, "A-1", {43, 10, 36, 1, 43}},
        {"full ASCII lower case", BarcodeType::CODE39_FULL_ASCII, "abc", {43, 41, 10, 41, 11, 41, 12, 43}},
        {"full ASCII with check", BarcodeType::CODE39_FULL_ASCII_CHECK, "abc", {43, 41, 10, 41, 11, 41, 12, 27, 43}},
        {"full ASCII DEL", BarcodeType::CODE39_FULL_ASCII, "\x7F", {43, 42, 29, 43}},
        {"full ASCII NUL-free controls", BarcodeType::CODE39_FULL_ASCII, "\x01\x1B", {43, 39, 10, 42, 10, 43}},
        {"full ASCII $ is /D", BarcodeType::CODE39_FULL_ASCII, "$", {43, 40, 13, 43}},
        {"full ASCII % + / are pairs", BarcodeType::CODE39_FULL_ASCII, "%+/", {43, 40, 14, 40, 20, 40, 24, 43}},
        {"check sums the pair values", BarcodeType::CODE39_FULL_ASCII_CHECK, "$A", {43, 40, 13, 10, 20, 43}},
        {"plain code 39 keeps $ as itself", BarcodeType::CODE39, "$", {43, 39, 43}},
        {"code 93 checks", BarcodeType::CODE93, "TEST93", {29, 14, 28, 29, 9, 3, 41, 6}},
        {"code 93 DEL", BarcodeType::CODE93, "\x7F", {44, 29, 23, 25}},
        {"code 93 keeps $ as itself", BarcodeType::CODE93, "$", {39, 39, 23}},
    });
}

TEST(BarcodeValues, NumericFamilies)
{
    // EAN-13 weights digits 1, 3, 1, 3...: 590317246658 sums to 130, so the check is 0; UPC-A
    // weights 3, 1...: 73826154093 sums to 106, check 4; ITF gains a leading 0 when the digits
    // with any check are odd in number, e.g. "12" plus check 3 gives 0, 1, 2, 3; MSI with check
    // reads at most 18 digits, so the 19th character is ignored.
    ExpectValueRows({
        {"EAN-13 gets its check", BarcodeType::EAN13, "590317246658", {5, 9, 0, 3, 1, 7, 2, 4, 6, 6, 5, 8, 0}},
        {"EAN-13 13th replaced", BarcodeType::EAN13, "590317246658X", {5, 9, 0, 3, 1, 7, 2, 4, 6, 6, 5, 8, 0}},
        {"EAN-8", BarcodeType::EAN8, "9638507", {9, 6, 3, 8, 5, 0, 7, 4}},
        {"UPC-A: lead value 10 and check 4", BarcodeType::UPCA, "73826154093X", {10, 7, 3, 8, 2, 6, 1, 5, 4, 0, 9, 3, 4}},
        {"UPC-A + 2", BarcodeType::UPCA_ADDON2, "7382615409312", {10, 7, 3, 8, 2, 6, 1, 5, 4, 0, 9, 3, 4, 1, 2}},
        {"UPC-E ends 0-2", BarcodeType::UPCE, "123450", {0, 1, 2, 3, 4, 5, 0, 5}},
        {"UPC-E ends 3", BarcodeType::UPCE, "123453", {0, 1, 2, 3, 4, 5, 3, 1}},
        {"UPC-E ends 4", BarcodeType::UPCE, "123454", {0, 1, 2, 3, 4, 5, 4, 3}},
        {"UPC-E ends 5-9", BarcodeType::UPCE, "123457", {0, 1, 2, 3, 4, 5, 7, 2}},
        {"UPC-E + 5 missing digits count as 0", BarcodeType::UPCE_ADDON5, "12345712", {0, 1, 2, 3, 4, 5, 7, 2, 1, 2, 0, 0, 0}},
        {"EAN-13 + 5", BarcodeType::EAN13_ADDON5, "59031724665852495", {5, 9, 0, 3, 1, 7, 2, 4, 6, 6, 5, 8, 0, 5, 2, 4, 9, 5}},
        {"ITF odd count gets a leading 0", BarcodeType::ITF, "123", {0, 1, 2, 3}},
        {"ITF with check", BarcodeType::ITF_CHECK, "1234567", {1, 2, 3, 4, 5, 6, 7, 0}},
        {"ITF with check, even digits", BarcodeType::ITF_CHECK, "12", {0, 1, 2, 3}},
        {"ITF-14 of 13 digits", BarcodeType::ITF14, "1540014128876", {1, 5, 4, 0, 0, 1, 4, 1, 2, 8, 8, 7, 6, 3}},
        {"ITF-14 check 0", BarcodeType::ITF14, "0001234560005", {0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 5, 0}},
        {"ITF-14 of 14 characters", BarcodeType::ITF14, "15400141288769X",
         {0, 1, 5, 4, 0, 0, 1, 4, 1, 2, 8, 8, 7, 6, 9, 3}},
        {"codabar gets A start and stop", BarcodeType::CODABAR, "907", {16, 9, 0, 7, 16}},
        {"codabar keeps its own", BarcodeType::CODABAR, "B-$:D", {17, 10, 12, 15, 19}},
        {"code 11 C only", BarcodeType::CODE11, "123-45", {1, 2, 3, 10, 4, 5, 5}},
        {"code 11 C and K", BarcodeType::CODE11, "0123456789", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 3}},
        {"MSI", BarcodeType::MSI, "1234567", {1, 2, 3, 4, 5, 6, 7}},
        {"MSI with check", BarcodeType::MSI_CHECK, "1234567", {1, 2, 3, 4, 5, 6, 7, 4}},
        {"MSI with check uses 18 digits", BarcodeType::MSI_CHECK, "123456789012345678X",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 5}},
    });
}

TEST(BarcodeValues, Refusals)
{
    std::string fullAscii200(200, 'a');
    // Among these, 200 lower-case letters in full ASCII Code 39 need 400 pair values plus start
    // and stop, 402, above the 219 the value list holds.
    ExpectRefused({
        {"code 39 lower case", BarcodeType::CODE39, "abc"},
        {"code 39 full ASCII byte 128", BarcodeType::CODE39_FULL_ASCII, "\x80"},
        {"full ASCII needing 402 values", BarcodeType::CODE39_FULL_ASCII, fullAscii200},
        {"code 93 byte 128", BarcodeType::CODE93, "A\x80"},
        {"code 128 byte 128", BarcodeType::CODE128, "A\xFF"},
        {"manual 0x90 in set C", BarcodeType::CODE128_MANUAL, Bytes({0x99, '1', '2', 0x90})},
        {"manual lone digit in set C", BarcodeType::CODE128_MANUAL, Bytes({0x99, '1', '2', '3'})},
        {"manual letter in set C", BarcodeType::CODE128_MANUAL, Bytes({0x99, 'A'})},
        {"manual set start after the first", BarcodeType::CODE128_MANUAL, Bytes({'A', 0x97})},
        {"manual byte 0x80", BarcodeType::CODE128_MANUAL, Bytes({'A', 0x80})},
        {"manual byte above 153", BarcodeType::CODE128_MANUAL, Bytes({'A', 0x9A})},
        {"manual lower case in A", BarcodeType::CODE128_MANUAL, Bytes({0x97, 'a'})},
        {"manual control in B", BarcodeType::CODE128_MANUAL, Bytes({'A', 0x01})},
        {"numeric with check: 12 digits", BarcodeType::CODE128_NUMERIC_CHECK, "154001412887"},
        {"numeric with check: letter", BarcodeType::CODE128_NUMERIC_CHECK, "154001412887A"},
        {"EAN-13 of 11 digits", BarcodeType::EAN13, "73826154093"},
        {"EAN-13 of 14", BarcodeType::EAN13, "59031724665830"},
        {"EAN-13 letter becomes no digit", BarcodeType::EAN13, "59031724665A"},
        {"EAN-13 colon", BarcodeType::EAN13, "5903172466:8"},
        {"EAN-8 of 9", BarcodeType::EAN8, "963850741"},
        {"EAN-8 question mark", BarcodeType::EAN8, "96385?7"},
        {"UPC-A of 10", BarcodeType::UPCA, "7382615409"},
        {"UPC-A letter", BarcodeType::UPCA, "7382615409A"},
        {"UPC-A + 5 of 15", BarcodeType::UPCA_ADDON5, "738261540931234"},
        {"UPC-A + 2 add-on letter", BarcodeType::UPCA_ADDON2, "738261540931A"},
        {"UPC-E of 5", BarcodeType::UPCE, "12345"},
        {"UPC-E sixth not a digit", BarcodeType::UPCE, "12345A"},
        {"UPC-E first not a digit", BarcodeType::UPCE, "A23455"},
        {"UPC-E + 2 add-on letter", BarcodeType::UPCE_ADDON2, "1234571A"},
        {"EAN-13 + 2 of 13", BarcodeType::EAN13_ADDON2, "5903172466581"},
        {"EAN-8 + 5 of 13", BarcodeType::EAN8_ADDON5, "9638507123456"},
        {"ITF letter", BarcodeType::ITF, "12A4"},
        {"ITF with check letter", BarcodeType::ITF_CHECK, "12A"},
        {"ITF-14 of 12", BarcodeType::ITF14, "154001412887"},
        {"ITF-14 14th not a digit", BarcodeType::ITF14, "1540014128876X"},
        {"codabar lower-case start", BarcodeType::CODABAR, "a12"},
        {"codabar letter", BarcodeType::CODABAR, "12E"},
        {"code 11 letter", BarcodeType::CODE11, "12A"},
        {"MSI letter", BarcodeType::MSI, "12A"},
        {"MSI with check letter in 18", BarcodeType::MSI_CHECK, "12345678901234567A"},
        {"empty", BarcodeType::CODE128, ""},
        {"201 bytes", BarcodeType::CODE128, std::string(201, 'A')},
        {"unused type 20", static_cast<BarcodeType>(20), "1"},
        {"type 30", static_cast<BarcodeType>(30), "1"},
        {"type -1", static_cast<BarcodeType>(-1), "1"},
    });
    BarcodeValues values;
    // A null text is refused like an empty one.
    EXPECT_FALSE(EncodeBarcodeValues(BarcodeType::CODE128, nullptr, values));
}

// The list holds 219 values and the end byte; the 220th value is refused unwritten.
TEST(BarcodeValues, ListBound)
{
    BarcodeValues values;
    // Fills the list to kMaxValues, 219 values, each below 100.
    for (unsigned i = 0; i < BarcodeValues::kMaxValues; ++i)
        ASSERT_TRUE(values.Add(i % 100));
    // The 220th value is refused: the count stays 219 and the end byte 0xFF after the last value
    // is left in place.
    EXPECT_FALSE(values.Add(7));
    EXPECT_EQ(values.Count(), 219u);
    EXPECT_EQ(values.Data()[219], 0xFF);
    // 200 digits with a check make 201 values: still within the list.
    EXPECT_TRUE(EncodeBarcodeValues(BarcodeType::ITF_CHECK, std::string(200, '1').c_str(), values = BarcodeValues()));
}

}  // namespace
