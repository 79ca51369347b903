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
    // context, messages, of which without a Chinese text. Where the page's own
    // refusals (each with a Chinese text) add to a context's count, the row says how many.
    const QMap<QString, ContextCount> expected = {
        {"FrameBasic", {35 + 2, 3}},
        {"FrameBlackmarker", {10 + 1, 0}},
        {"FrameBluetooth", {12 + 1, 0}},
        {"FrameCutter", {14 + 1, 0}},
        {"FrameDIP", {12, 10}},
        {"FrameFirmware", {8 + 1, 0}},
        {"FrameFonts", {15 + 3, 0}},
        {"FrameGprs", {7 + 1, 6}},
        {"FrameHardware", {48 + 2, 7}},
        {"FrameLabel", {26, 1}},
        {"FrameLogo", {5 + 2, 1}},
        {"FrameMqtt", {73 + 3, 55}},
        {"FrameMqttPlus", {42 + 3, 30}},
        {"FrameNetwork", {23 + 1, 8}},
        {"FrameQrcode", {3 + 1, 0}},
        {"FrameReceivedTicketAlarm", {13 + 1, 0}},
        // The page's form has seven texts; no eighth text is given for it.
        {"FrameSystem", {7, 1}},
        {"FrameUsb", {8 + 2, 3}},
        {"FrameWebSocket", {5 + 1, 5}},
        {"FrameWiFi", {18 + 1, 5}},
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
    // The 422 messages less the System form's eighth (untranslated) text, 27 refusals
    // of the pages and 21 warnings about the settings and key files.
    EXPECT_EQ(messages, 421 + 27 + 21);
    EXPECT_EQ(messages - untranslated, 284 + 27 + 21);
}

} // namespace
