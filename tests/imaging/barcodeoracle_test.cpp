// Rendered symbols read back by independent programs: zbarimg decodes them to their
// text, and zint's module rows (or, for the two-width symbologies, its element
// sequences, since zint draws wide elements 2 units wide) equal ours.
#include "barcode.h"
#include "programoutput.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Opaque white and black for the oracle renders; BarRow and WriteSymbolPgm count a pixel as a bar
// only when it equals kBlack exactly, so any other value reads as space.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// Builds a string from byte values so control bytes and bytes above 127 can go into test texts
// without escape sequences; each int is narrowed to char.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (int b : bytes)
        text += char(b);
    return text;
}

// Row y of the drawn symbol as '1' (bar) and '0', from x to the width less trimRight.
std::string BarRow(BarcodeType type, const std::string& text, int y = 0, int trim = 0)
{
    // One row is enough to read row y, but ITF-14 gets 20 more rows: at unit 1 its bearers are 10
    // rows thick (see the render test), so with y = 10 the height is 31 and row 10 lies between
    // the top bearer (rows 0–9) and the bottom one (rows 21–30).
    const int height = y + 1 + (type == BarcodeType::ITF14 ? 20 : 0);
    // Unit 1 makes each module one pixel, so the row string is the module row; a refused width (0)
    // returns an empty string, which then fails the comparison with zint.
    int width = MeasureBarcodeWidth(type, 1, text.c_str());
    if (width <= 0)
        return "";
    // The buffer holds exactly width × height pixels and its size in bytes (4 per pixel) is the
    // capacity; the out-pointers are null because width and height are already known here.
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    if (!RenderBarcodeRGBA(type, 1, height, kWhite, kBlack, text.c_str(), pixels.data(), pixels.size() * 4, nullptr,
                           nullptr))
        return "";
    std::string bits;
    // Columns trim to width − trim are read; for ITF-14 at unit 1, trim 30 drops the 10-pixel
    // vertical bearer and the 20-pixel gap on each side, leaving only the bars.
    for (int x = trim; x < width - trim; ++x)
        bits += pixels[size_t(y) * size_t(width) + size_t(x)] == kBlack ? '1' : '0';
    return bits;
}

// zint's module row: its hex dump as bits, trailing padding removed.
std::string ZintRow(const std::vector<std::string>& arguments)
{
    // "--dump" makes zint print the symbol's modules as hex digits; the case's own arguments
    // follow it.
    std::vector<std::string> argv = {"zint", "--dump"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string out;
    // On failure the program's output is returned with a prefix, so the EXPECT_EQ message shows
    // why zint failed instead of a bare mismatch.
    if (RunProgram(argv, &out) != 0)
        return "zint failed: " + out;
    std::string bits;
    // Each hex digit becomes 4 bits, most significant first (e.g. 'B' gives "1011"); spaces and
    // other non-hex characters are skipped, and parsing stops at the first newline, so only the
    // first dumped row is compared.
    for (char c : out) {
        int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (c == '\n')
            break;
        if (v < 0)
            continue;
        for (int bit = 3; bit >= 0; --bit)
            bits += (v >> bit) & 1 ? '1' : '0';
    }
    // Removes the zero padding that fills out the last hex digit; this also drops any trailing
    // space modules, so our row must end the same way or be cut with TrimSpaces.
    while (!bits.empty() && bits.back() == '0')
        bits.pop_back();
    return bits;
}

// Our row's trailing spaces removed, as ZintRow removes them from zint's; Code 39 and others count
// a trailing narrow space in their width (see the render test) and would otherwise end in an extra
// 'n'.
std::string TrimSpaces(std::string bits)
{
    while (!bits.empty() && bits.back() == '0')
        bits.pop_back();
    return bits;
}

// Runs of a module row as 'n' and 'w': runs of narrowWidth are narrow, longer ones wide.
std::string Elements(const std::string& bits, size_t narrowWidth)
{
    // Each maximal run of equal pixels becomes one letter: a run of narrowWidth is 'n', longer
    // 'w', shorter '?'; with narrowWidth 1, "1101" gives runs 2, 1, 1 and so "wnn", whatever width
    // either side gives its wide elements.
    std::string elements;
    for (size_t i = 0; i < bits.size();) {
        size_t j = i;
        while (j < bits.size() && bits[j] == bits[i])
            ++j;
        elements += (j - i) == narrowWidth ? 'n' : (j - i) > narrowWidth ? 'w' : '?';
        i = j;
    }
    return elements;
}

// One comparison case: our type and text, and the zint arguments for the same symbol; zint's text
// can differ from ours, as with UPC-E's leading 0, Codabar's explicit start and stop, or the "+"
// before an add-on.
struct ZintRowCase {
    const char* name;
    BarcodeType type;
    std::string text;
    std::vector<std::string> zint;
};

// Every module table: EAN/UPC L, G, R codes and all parities, add-ons, Code 128 (all
// 107 patterns appear in these rows) and Code 93.
TEST(BarcodeOracle, ModulesEqualZint)
{
    // Every set B value, in two symbols (zint takes at most 60 symbol characters).
    std::string setB[2];
    // Bytes 32–127 except digits go to the first half below 80 and the second from 80: 48 − 10 =
    // 38 and 48 characters, 47 and 57 with the digits added, both under zint's 60.
    for (int c = 32; c < 128; ++c)
        if (c < '0' || c > '9')
            setB[c < 80 ? 0 : 1] += char(c);
    // Digits are kept apart by letters, so no two are adjacent and none can be encoded as a set C
    // pair.
    setB[0] += "0a1b2c3d4";
    setB[1] += "5f6g7h8i9";
    // zint's --esc reads a backslash as the start of an escape, so the backslash (92, in the
    // second half) is doubled and every other character passes unchanged.
    std::string setBEscaped[2];
    for (int half = 0; half < 2; ++half)
        for (char c : setB[half])
            setBEscaped[half] += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // Add-on cases give our types the main and add-on digits run together, while zint gets them
    // joined by "+" and a gap of 10 modules, the gap in our widths (EAN-13 + 2 is 95 + 10 + 20 =
    // 125 at unit 1).
    const ZintRowCase rows[] = {
        {"EAN-13 parity 5", BarcodeType::EAN13, "590317246658", {"-b", "13", "-d", "590317246658"}},
        {"EAN-13 parity 0", BarcodeType::EAN13, "012345678901", {"-b", "13", "-d", "012345678901"}},
        {"EAN-13 parity 1", BarcodeType::EAN13, "112345678901", {"-b", "13", "-d", "112345678901"}},
        {"EAN-13 parity 2", BarcodeType::EAN13, "212345678901", {"-b", "13", "-d", "212345678901"}},
        {"EAN-13 parity 3", BarcodeType::EAN13, "312345678901", {"-b", "13", "-d", "312345678901"}},
        {"EAN-13 parity 4", BarcodeType::EAN13, "412345678901", {"-b", "13", "-d", "412345678901"}},
        {"EAN-13 parity 6", BarcodeType::EAN13, "612345678901", {"-b", "13", "-d", "612345678901"}},
        {"EAN-13 parity 7", BarcodeType::EAN13, "712345678901", {"-b", "13", "-d", "712345678901"}},
        {"EAN-13 parity 8", BarcodeType::EAN13, "812345678901", {"-b", "13", "-d", "812345678901"}},
        {"EAN-13 parity 9", BarcodeType::EAN13, "998765432109", {"-b", "13", "-d", "998765432109"}},
        {"EAN-8", BarcodeType::EAN8, "9638507", {"-b", "13", "-d", "9638507"}},
        {"EAN-8 other digits", BarcodeType::EAN8, "1234567", {"-b", "13", "-d", "1234567"}},
        {"UPC-A", BarcodeType::UPCA, "73826154093", {"-b", "34", "-d", "73826154093"}},
        {"EAN-13 + 2", BarcodeType::EAN13_ADDON2, "59031724665812",
         {"-b", "13", "--addongap=10", "-d", "590317246658+12"}},
        {"EAN-13 + 2 other parities", BarcodeType::EAN13_ADDON2, "59031724665843",
         {"-b", "13", "--addongap=10", "-d", "590317246658+43"}},
        {"EAN-13 + 5", BarcodeType::EAN13_ADDON5, "59031724665852495",
         {"-b", "13", "--addongap=10", "-d", "590317246658+52495"}},
        {"EAN-8 + 2", BarcodeType::EAN8_ADDON2, "963850799", {"-b", "13", "--addongap=10", "-d", "9638507+99"}},
        {"EAN-8 + 5", BarcodeType::EAN8_ADDON5, "963850701234", {"-b", "13", "--addongap=10", "-d", "9638507+01234"}},
        {"UPC-A + 5", BarcodeType::UPCA_ADDON5, "7382615409367890",
         {"-b", "34", "--addongap=10", "-d", "73826154093+67890"}},
        {"UPC-A + 2", BarcodeType::UPCA_ADDON2, "7382615409305", {"-b", "34", "--addongap=10", "-d", "73826154093+05"}},
        {"UPC-E", BarcodeType::UPCE, "123457", {"-b", "37", "-d", "0123457"}},
        {"UPC-E ends 0", BarcodeType::UPCE, "654320", {"-b", "37", "-d", "0654320"}},
        {"UPC-E ends 3", BarcodeType::UPCE, "698763", {"-b", "37", "-d", "0698763"}},
        {"UPC-E ends 4", BarcodeType::UPCE, "198764", {"-b", "37", "-d", "0198764"}},
        {"UPC-E + 2", BarcodeType::UPCE_ADDON2, "12345712", {"-b", "37", "--addongap=10", "-d", "0123457+12"}},
        {"UPC-E + 5", BarcodeType::UPCE_ADDON5, "12345798765", {"-b", "37", "--addongap=10", "-d", "0123457+98765"}},
        {"Code 128 set C", BarcodeType::CODE128, "9078", {"-b", "20", "-d", "9078"}},
        {"Code 128 set B, first half", BarcodeType::CODE128, setB[0], {"-b", "20", "--esc", "-d", setBEscaped[0]}},
        {"Code 128 set B, second half", BarcodeType::CODE128, setB[1], {"-b", "20", "--esc", "-d", setBEscaped[1]}},
        {"Code 128 set A controls", BarcodeType::CODE128, Bytes({1, 2, 3, 'A', 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15,
                                                                  16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                                                  28, 29, 30, 31}),
         {"-b", "20", "--esc", "-d",
          "\\x01\\x02\\x03A\\x04\\x05\\x06\\x07\\x08\\x09\\x0B\\x0C\\x0D\\x0E\\x0F\\x10\\x11\\x12\\x13\\x14\\x15\\x16"
          "\\x17\\x18\\x19\\x1A\\x1B\\x1C\\x1D\\x1E\\x1F"}},
        {"Code 128 set C pairs 00-49", BarcodeType::CODE128, "00010203040506070809101112131415161718192021222324"
                                                             "25262728293031323334353637383940414243444546474849",
         {"-b", "20", "-d",
          "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"}},
        {"Code 128 set C pairs 50-99", BarcodeType::CODE128, "50515253545556575859606162636465666768697071727374"
                                                             "75767778798081828384858687888990919293949596979899",
         {"-b", "20", "-d",
          "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899"}},
        {"Code 128 B to C", BarcodeType::CODE128, "AB1234", {"-b", "20", "-d", "AB1234"}},
        {"GS1-128", BarcodeType::GS1_128, "9012", {"-b", "16", "-d", "[90]12"}},
        {"Code 93", BarcodeType::CODE93, "TEST93", {"-b", "25", "-d", "TEST93"}},
        {"Code 93 alphabet", BarcodeType::CODE93, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
         {"-b", "25", "-d", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"}},
        {"Code 93 shifts", BarcodeType::CODE93, "a!\x01\x7F", {"-b", "25", "--esc", "-d", "a!\\x01\\x7F"}},
    };
    // Row 0 of our symbol with no columns trimmed against zint's first row; the index and name
    // label a failure.
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const ZintRowCase& row = rows[i];
        EXPECT_EQ(BarRow(row.type, row.text), ZintRow(row.zint)) << "row " << i << " " << row.name;
    }
}

// Code 39, Interleaved 2 of 5, Codabar, Code 11 and MSI: the same narrow/wide sequence.
TEST(BarcodeOracle, ElementsEqualZint)
{
    // For these symbologies only the narrow/wide order is compared; zint's texts spell out what
    // our encoder adds: the leading 0 of an odd ITF count, the ITF check digit 0 of 1234567, and
    // the A start and stop of Codabar "907", as the values test shows.
    const ZintRowCase rows[] = {
        {"Code 39 alphabet", BarcodeType::CODE39, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%",
         {"-b", "8", "-d", "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"}},
        {"Code 39 full ASCII with check", BarcodeType::CODE39_FULL_ASCII_CHECK, "abc$%+/",
         {"-b", "9", "--vers=1", "-d", "abc$%+/"}},
        {"Code 39 full ASCII", BarcodeType::CODE39_FULL_ASCII, Bytes({1, 0x1B, '!', ':', ';', '@', '[', '`', '{', 0x7F}),
         {"-b", "9", "--esc", "-d", "\\x01\\x1B!:;@[`{\\x7F"}},
        {"ITF", BarcodeType::ITF, "0123456789", {"-b", "3", "-d", "0123456789"}},
        {"ITF odd count", BarcodeType::ITF, "98765", {"-b", "3", "-d", "098765"}},
        {"ITF with check", BarcodeType::ITF_CHECK, "1234567", {"-b", "3", "-d", "12345670"}},
        {"Codabar", BarcodeType::CODABAR, "907", {"-b", "18", "-d", "A907A"}},
        {"Codabar alphabet", BarcodeType::CODABAR, "B0123456789-.$/+:C", {"-b", "18", "-d", "B0123456789-.$/+:C"}},
        {"Codabar D", BarcodeType::CODABAR, "D1D", {"-b", "18", "-d", "D1D"}},
        {"Code 11 with C", BarcodeType::CODE11, "123-45", {"-b", "1", "--vers=1", "-d", "123-45"}},
        {"Code 11 with C and K", BarcodeType::CODE11, "0123456789-", {"-b", "1", "-d", "0123456789-"}},
        {"MSI", BarcodeType::MSI, "0123456789", {"-b", "47", "-d", "0123456789"}},
        {"MSI with check", BarcodeType::MSI_CHECK, "1234567", {"-b", "47", "--vers=1", "-d", "1234567"}},
    };
    // Both rows lose their trailing spaces and are reduced with narrow width 1, since the unit is
    // 1.
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const ZintRowCase& row = rows[i];
        EXPECT_EQ(Elements(TrimSpaces(BarRow(row.type, row.text)), 1), Elements(ZintRow(row.zint), 1))
            << "row " << i << " " << row.name;
    }
    // ITF-14: the bars between the frame.
    EXPECT_EQ(Elements(TrimSpaces(BarRow(BarcodeType::ITF14, "1540014128876", 10, 30)), 1),
              Elements(ZintRow({"-b", "89", "-d", "1540014128876"}), 1));
}

// The symbol at unit 3 × 60 rows inside a quiet zone of 10 modules, as a binary PGM.
// ITF-14's frame leaves less than the symbology's quiet zone: only its bars are kept.
bool WriteSymbolPgm(BarcodeType type, const std::string& text, const std::string& path)
{
    // Unit 3 with a quiet zone of 10 modules is 30 white pixels on each side and above and below
    // the 60 drawn rows.
    const int unit = 3;
    const int rows = 60;
    const int quiet = 10 * unit;
    int width = MeasureBarcodeWidth(type, unit, text.c_str());
    if (width <= 0)
        return false;
    // Exactly width × 60 pixels; the capacity passed is its size in bytes.
    std::vector<uint32_t> pixels(size_t(width) * rows);
    if (!RenderBarcodeRGBA(type, unit, rows, kWhite, kBlack, text.c_str(), pixels.data(), pixels.size() * 4, nullptr,
                           nullptr))
        return false;
    // The rendered row length, kept for indexing into pixels after width is narrowed for ITF-14.
    const int stride = width;
    int top = 0;
    int left = 0;
    int keptRows = rows;
    // The crop of 30 columns each side and 10 rows top and bottom matches the frame measured at
    // unit 1 in the render test; the ITF-14 width at unit 2 (272 + 60) shows the 60 margin columns
    // do not grow with the unit.
    if (type == BarcodeType::ITF14) {
        top = 10;
        left = 30;
        keptRows = rows - 20;
        width -= 60;
    }
    // The canvas starts all white (255) and the kept symbol is placed at offset quiet; e.g. an
    // EAN-13 of 95 modules at unit 3 is 285 pixels wide, giving a 345 × 120 image.
    const int fullWidth = width + 2 * quiet;
    const int fullHeight = keptRows + 2 * quiet;
    std::string grey(size_t(fullWidth) * fullHeight, char(255));
    // Only pixels equal to kBlack are set to 0; everything else stays white.
    for (int y = 0; y < keptRows; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[size_t(y + top) * stride + size_t(x + left)] == kBlack)
                grey[size_t(y + quiet) * fullWidth + size_t(x + quiet)] = 0;
    std::ofstream out(path, std::ios::binary);
    // Binary PGM: magic P5, width and height, maximum grey 255, then one byte per pixel, row by
    // row.
    out << "P5\n" << fullWidth << " " << fullHeight << "\n255\n" << grey;
    // False when the file could not be opened or written, which stops ZbarDecodes at its ASSERT.
    return bool(out);
}

// What zbarimg reads in the file: "TYPE:text" lines.
std::string ZbarRead(const std::string& path, const std::vector<std::string>& options = {})
{
    // "-q" leaves only the decoded symbols in the output, one "TYPE:text" line each.
    std::vector<std::string> argv = {"zbarimg", "--nodbus", "-q"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(path);
    std::string out;
    // Only a negative result counts as not having run; any other exit status falls through, so a
    // symbol zbarimg cannot read shows up as a mismatch of the returned text.
    int rc = RunProgram(argv, &out);
    if (rc < 0)
        return "zbarimg did not run";
    // Trailing newlines go so one result equals "TYPE:text" and several are separated by single
    // newlines.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

TEST(BarcodeOracle, ZbarDecodes)
{
    // Options enabling zbarimg's 2- and 5-digit add-on decoders, used by every add-on row; UPC
    // rows without them read as EAN-13 with a leading 0, e.g. 0738261540934.
    const std::vector<std::string> addons = {"-Sean2.enable", "-Sean5.enable"};
    // Expected reads include the check digits our encoder adds (EAN-13 590317246658 ends in 0,
    // ITF-14 in 3); full ASCII Code 39 reads as its raw character pairs, "ab$" as "+A+B/D", and
    // "abc" with check adds R, value 27 in the values test; in the manual Code 128 row the literal
    // is split so "\x99" and "\x94" do not swallow the following hex digits, and the bytes above
    // 127 are not in the decoded text.
    struct Row {
        BarcodeType type;
        std::string text;
        std::string read;
        std::vector<std::string> options;
    } rows[] = {
        {BarcodeType::EAN13, "590317246658", "EAN-13:5903172466580", {}},
        {BarcodeType::EAN8, "9638507", "EAN-8:96385074", {}},
        {BarcodeType::UPCA, "73826154093", "UPC-A:738261540934", {"-Supca.enable"}},
        {BarcodeType::UPCE, "123457", "UPC-E:01234572", {"-Supce.enable"}},
        {BarcodeType::EAN13_ADDON2, "59031724665812", "EAN-2:12\nEAN-13:5903172466580", addons},
        {BarcodeType::EAN13_ADDON5, "59031724665852495", "EAN-5:52495\nEAN-13:5903172466580", addons},
        {BarcodeType::EAN8_ADDON2, "963850712", "EAN-2:12\nEAN-8:96385074", addons},
        {BarcodeType::EAN8_ADDON5, "963850752495", "EAN-5:52495\nEAN-8:96385074", addons},
        {BarcodeType::UPCA_ADDON2, "7382615409312", "EAN-2:12\nEAN-13:0738261540934", addons},
        {BarcodeType::UPCA_ADDON5, "7382615409352495", "EAN-5:52495\nEAN-13:0738261540934", addons},
        {BarcodeType::UPCE_ADDON2, "12345712", "EAN-2:12\nEAN-13:0012345000072", addons},
        {BarcodeType::UPCE_ADDON5, "12345752495", "EAN-5:52495\nEAN-13:0012345000072", addons},
        {BarcodeType::CODE39, "CODE-39 $/+%", "CODE-39:CODE-39 $/+%", {}},
        {BarcodeType::CODE39_FULL_ASCII, "ab$", "CODE-39:+A+B/D", {}},
        {BarcodeType::CODE39_FULL_ASCII_CHECK, "abc", "CODE-39:+A+B+CR", {}},
        {BarcodeType::ITF, "123456", "I2/5:123456", {}},
        {BarcodeType::ITF_CHECK, "1234567", "I2/5:12345670", {}},
        {BarcodeType::ITF14, "1540014128876", "I2/5:15400141288763", {}},
        {BarcodeType::CODABAR, "907", "Codabar:A907A", {}},
        {BarcodeType::CODABAR, "C-$:/.+1D", "Codabar:C-$:/.+1D", {}},
        {BarcodeType::CODE93, "TEST93", "CODE-93:TEST93", {}},
        {BarcodeType::CODE93, "Code 93!\x7F", "CODE-93:Code 93!\x7F", {}},
        {BarcodeType::CODE128, "ABC1234567", "CODE-128:ABC1234567", {}},
        {BarcodeType::CODE128, "Hello, world 2024-01-02", "CODE-128:Hello, world 2024-01-02", {}},
        {BarcodeType::CODE128, "\x01a\x02", "CODE-128:\x01a\x02", {}},
        {BarcodeType::CODE128_MANUAL, "\x99" "9078\x94" "AB", "CODE-128:9078AB", {}},
        {BarcodeType::CODE128_NUMERIC_CHECK, "1540014128876", "CODE-128:15400141288763", {}},
        {BarcodeType::GS1_128, "0112345678901231", "CODE-128:0112345678901231", {}},
    };
    // Holds one PGM per row; dir / name gives its path.
    TempDir dir;
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const Row& row = rows[i];
        std::string path = dir / ("symbol" + std::to_string(i) + ".pgm");
        // ASSERT stops the test on a failed render, since zbarimg would only be given a missing or
        // empty file.
        ASSERT_TRUE(WriteSymbolPgm(row.type, row.text, path)) << "row " << i;
        EXPECT_EQ(ZbarRead(path, row.options), row.read) << "row " << i << " type " << int(row.type);
    }
}

}  // namespace
