// The built-in translation as a whole: every context with its number of messages
// and of messages that carry a Chinese text.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

struct ContextCount {
    int messages = 0;
    int untranslated = 0;
};

QMap<QString, ContextCount> CountContexts(const QString& path)
{
    QMap<QString, ContextCount> counts;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            ++counts[context].messages;
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished = xml.attributes().value("type") == QLatin1String("unfinished");
            if (unfinished || xml.readElementText().isEmpty())
                ++counts[context].untranslated;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return counts;
}

TEST(Translation, EveryContextHoldsItsMessages)
{
    // context, messages, of which without a Chinese text.
    const QMap<QString, ContextCount> expected = {
        {"FrameBasic", {35, 3}},
        {"FrameBlackmarker", {10, 0}},
        {"FrameBluetooth", {12, 0}},
        {"FrameCutter", {14, 0}},
        {"FrameDIP", {12, 10}},
        {"FrameFirmware", {8, 0}},
        {"FrameFonts", {15, 0}},
        {"FrameGprs", {7, 6}},
        {"FrameHardware", {48, 7}},
        {"FrameLabel", {26, 1}},
        {"FrameLogo", {5, 1}},
        // Three sample secrets of the form are left empty, so they are no messages.
        {"FrameMqtt", {70, 52}},
        {"FrameMqttPlus", {42, 30}},
        {"FrameNetwork", {23, 8}},
        {"FrameQrcode", {3, 0}},
        {"FrameReceivedTicketAlarm", {13, 0}},
        // The page's form has seven texts; no eighth text is given for it.
        {"FrameSystem", {7, 1}},
        {"FrameUsb", {8, 3}},
        {"FrameWebSocket", {5, 5}},
        {"FrameWiFi", {18, 5}},
        {"PortForm", {13, 2}},
        {"SettingsWarnings", {21, 0}},
        {"WorkObject", {24, 0}},
    };
    const QMap<QString, ContextCount> counts = CountContexts(QStringLiteral(TRANSLATION_SOURCE));
    EXPECT_EQ(QStringList(counts.keys()).join(' ').toStdString(), QStringList(expected.keys()).join(' ').toStdString());
    int messages = 0, untranslated = 0;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const ContextCount found = counts.value(it.key());
        EXPECT_EQ(found.messages, it->messages) << it.key().toStdString();
        EXPECT_EQ(found.untranslated, it->untranslated) << it.key().toStdString();
        messages += found.messages;
        untranslated += found.untranslated;
    }
    EXPECT_EQ(messages, 439);
    EXPECT_EQ(messages - untranslated, 305);
}

} // namespace
