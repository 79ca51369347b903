// The port record: all-zero start, text truncation, byte equality.
#include "vqioportconfiguration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The record must start with every byte zero, padding included, and must survive a plain byte
// copy, so equality can rest on the bytes alone.
TEST(PortConfiguration, StartsAllZeroAndCopiesAsBytes)
{
    VQIOPortConfiguration c;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&c);
    for (size_t i = 0; i < sizeof(c); ++i)
        ASSERT_EQ(p[i], 0) << "byte " << i;
    EXPECT_EQ(c.portType, 0);

    c.portType = PortTypeValue(PortType::NET);
    VQIOPortConfiguration::SetText(c.netAddress, "127.0.0.1");
    c.netTcpPort = 9100;
    unsigned char raw[sizeof(c)];
    std::memcpy(raw, &c, sizeof(c));
    VQIOPortConfiguration back;
    std::memcpy(&back, raw, sizeof(back));
    EXPECT_TRUE(back == c);
    EXPECT_TRUE(back.IsType(PortType::NET));
    EXPECT_STREQ(back.netAddress, "127.0.0.1");
}

TEST(PortConfiguration, TextTruncation)
{
    struct Row {
        size_t length;
        bool fits;
        size_t stored;
    };
    // Each row gives the text length, whether SetText reports that it fits, and the length kept:
    // up to 299 characters fit, and longer text is cut to 299 with SetText returning false.
    const Row rows[] = {{0, true, 0}, {298, true, 298}, {299, true, 299}, {300, false, 299}, {1000, false, 299}};
    for (const Row& r : rows) {
        VQIOPortConfiguration c;
        std::memset(c.filePath, 'x', sizeof(c.filePath)); // a field is rewritten whole
        std::string text(r.length, 'a');
        EXPECT_EQ(VQIOPortConfiguration::SetText(c.filePath, text.c_str()), r.fits) << r.length;
        EXPECT_EQ(std::strlen(c.filePath), r.stored) << r.length;
        // Every byte after the kept text must be zero, so none of the 'x' fill survives.
        for (size_t i = r.stored; i < sizeof(c.filePath); ++i)
            ASSERT_EQ(c.filePath[i], 0) << r.length << " at " << i;
        // The neighbouring lptName must stay empty, so the write stays inside filePath.
        EXPECT_EQ(c.lptName[0], 0);
    }
    VQIOPortConfiguration c;
    // A null text counts as fitting and leaves an empty string.
    EXPECT_TRUE(VQIOPortConfiguration::SetText(c.comName, nullptr));
    EXPECT_EQ(c.comName[0], 0);
}

TEST(PortConfiguration, EqualityIsWholeRecord)
{
    // Builds two COM records by the same steps, so they must compare equal.
    auto com = [] {
        VQIOPortConfiguration c;
        c.portType = PortTypeValue(PortType::COM);
        VQIOPortConfiguration::SetText(c.description, "ttyUSB0");
        VQIOPortConfiguration::SetText(c.comName, "ttyUSB0");
        c.comBaudrate = 115200;
        return c;
    };
    VQIOPortConfiguration a = com(), b = com();
    EXPECT_TRUE(a == b);

    // A shorter name rewritten over a longer one leaves no trailing bytes behind.
    VQIOPortConfiguration::SetText(b.comName, "ttyUSB0-long-name");
    VQIOPortConfiguration::SetText(b.comName, "ttyUSB0");
    EXPECT_TRUE(a == b);

    b.comFlowControl = 2;
    EXPECT_TRUE(a != b);
    b = a;
    b.netTcpPort = 1; // a field of another type still counts
    EXPECT_FALSE(a == b);
    // Clear must bring the record back to the default, all-zero state.
    b.Clear();
    EXPECT_TRUE(b == VQIOPortConfiguration());
}

} // namespace
