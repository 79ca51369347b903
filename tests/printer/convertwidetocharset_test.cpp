// UTF-16 text in the five printer encodings, and what a text that does not convert gives.
#include "convertwidetocharset.h"
#include "debugcapture.h"
#include "hexbytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// ok is false when the converter returned null; hex holds the output bytes up to the first zero.
struct Converted {
    bool ok;
    std::string hex;
};

// The result is heap memory owned here and released with std::free. strlen means a zero byte
// inside the output would end the hex.
Converted Convert(const WChar* text, const char* encoding)
{
    std::unique_ptr<char, decltype(&std::free)> out(ConvertWideToCharset(text, encoding), &std::free);
    if (!out)
        return {false, ""};
    return {true, ToHex(reinterpret_cast<const unsigned char*>(out.get()), std::strlen(out.get()))};
}

// A leading U+FEFF is kept as EF BB BF. A surrogate pair becomes one four-byte UTF-8 character. An
// empty input succeeds with empty output rather than null.
TEST(ConvertWideToCharset, Encodings)
{
    static const WChar kPair[] = {0xD83D, 0xDE00, 0};
    struct Row {
        const char* name;
        const WChar* text;
        const char* encoding;
        const char* hex;
    };
    const Row rows[] = {
        {"GBK", u"\u4E2D", "GBK", "D6 D0"},
        {"BIG5", u"\u4E2D", "BIG5", "A4 A4"},
        {"EUC-KR", u"\uAC00", "EUC-KR", "B0 A1"},
        {"Shift-JIS", u"\u3042", "SHIFT-JIS", "82 A0"},
        {"UTF-8", u"\u00E9", "UTF-8", "C3 A9"},
        {"mixed GBK", u"A\u4E2D1", "GBK", "41 D6 D0 31"},
        // No byte-order mark is taken away.
        {"leading U+FEFF", u"\uFEFFA", "UTF-8", "EF BB BF 41"},
        {"surrogate pair", kPair, "UTF-8", "F0 9F 98 80"},
        {"empty", u"", "GBK", ""},
    };
    for (const Row& row : rows) {
        Converted c = Convert(row.text, row.encoding);
        EXPECT_TRUE(c.ok) << row.name;
        EXPECT_EQ(c.hex, row.hex) << row.name;
    }
}

// Each failing text is refused whole, returning null, and the message with errno goes to the debug
// output while stdout stays empty. A high surrogate at the very end reports errno 22 where the
// others report 84.
TEST(ConvertWideToCharset, RefusedWholeWithTheReasonOnTheDebugOutputOnly)
{
    static const WChar kLoneHigh[] = {0x41, 0xD83D, 0x42, 0};
    static const WChar kLoneLow[] = {0xDE00, 0x41, 0};
    static const WChar kHighAtEnd[] = {0x41, 0xD83D, 0};
    struct Row {
        const char* name;
        const WChar* text;
        const char* encoding;
        const char* message;
    };
    const Row rows[] = {
        {"character the encoding lacks", u"A\u00E9", "SHIFT-JIS",
         "iconv failed to convert str from UTF-16LE to SHIFT-JIS. errno 84\r\n"},
        {"lone high surrogate", kLoneHigh, "UTF-8", "iconv failed to convert str from UTF-16LE to UTF-8. errno 84\r\n"},
        {"lone low surrogate", kLoneLow, "GBK", "iconv failed to convert str from UTF-16LE to GBK. errno 84\r\n"},
        {"high surrogate at the end", kHighAtEnd, "UTF-8",
         "iconv failed to convert str from UTF-16LE to UTF-8. errno 22\r\n"},
    };
    for (const Row& row : rows) {
        DebugCapture debug;
        testing::internal::CaptureStdout();
        Converted c = Convert(row.text, row.encoding);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << row.name;
        EXPECT_FALSE(c.ok) << row.name;
        EXPECT_EQ(debug.Text(), row.message) << row.name;
    }
}

// An unknown encoding, a null text or a null encoding fails without writing any debug text.
TEST(ConvertWideToCharset, NothingToConvert)
{
    DebugCapture debug;
    EXPECT_FALSE(Convert(u"A", "NO-SUCH-ENCODING").ok);
    EXPECT_FALSE(Convert(nullptr, "GBK").ok);
    EXPECT_FALSE(Convert(u"A", nullptr).ok);
    EXPECT_EQ(debug.Text(), "");
}

} // namespace
