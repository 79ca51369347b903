// The system, received-ticket alarm and user QR code pages: texts and seconds to
// exact bytes, what their commands cannot carry, stored keys, texts and the road
// through the worker.
#include "framereceivedticketalarm.h"
#include "frameqrcode.h"
#include "framesystem.h"
#include "pagefixture.h"

#include <QLabel>

namespace {

// Joins count copies of one hex group with single spaces, so Repeat("E4 B8 AD", 2) gives "E4 B8 AD
// E4 B8 AD". A count of 0 gives an empty string.
std::string Repeat(const char* hex, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? " " : "") + std::string(hex);
    return out;
}

QString RepeatText(const char* text, int count) { return QString::fromUtf8(text).repeated(count); }

using FrameSystemTest = PageTest;

// The bytes the name-and-serial button sends for the stored defaults, name "Printer" and an empty
// serial. The file written through the worker must also begin with them.
const char kDefaultSystemName[] = "03 FF 64 00 00 00 00 00 0D 00 95 46 50 72 69 6E 74 65 72 00 00 00 00 00 00";

// The page as built, before any restore: both group boxes have empty titles, and each edit and
// button is at least 24 pixels high.
TEST_F(FrameSystemTest, Form)
{
    FrameSystem page;
    EXPECT_EQ(page.objectName(), "FrameSystem");
    EXPECT_EQ(page.size(), QSize(309, 320));
    EXPECT_EQ(Child<QGroupBox>(&page, "groupBoxSystemNameAndSerial")->title(), "");
    EXPECT_EQ(Child<QGroupBox>(&page, "groupBoxPrinterManufacturer")->title(), "");
    for (const char* name : {"lineEditSystemName", "lineEditSerialNumber", "lineEditPrinterManufacturer",
                             "btnSetSystemNameAndSerialNumber", "btnSetPrinterManufacturer"})
        EXPECT_EQ(Child<QWidget>(&page, name)->minimumHeight(), 24) << name;
}

TEST_F(FrameSystemTest, SystemNameAndSerialNumber)
{
    const auto texts = [](const QString& name, const QString& serial) {
        return std::vector<std::pair<const char*, QString>>{{"lineEditSystemName", name},
                                                            {"lineEditSerialNumber", serial}};
    };
    // 99 bytes of each, whatever was typed beyond.
    const std::string long120 = "03 FF 64 00 00 00 00 00 C8 00 50 03 " + Repeat("61", 99) + " 00 " + Repeat("62", 99) + " 00";
    // "a" and 33 characters of three bytes are 100 bytes: the last whole character goes.
    const std::string cut = "03 FF 64 00 00 00 00 00 67 00 FF 61 61 " + Repeat("E4 B8 AD", 32) + " 00 00 00 00 00 00";
    // Each row fills the edits, clicks Set and expects those bytes. The name goes as UTF-8 and the
    // serial as Latin-1, where 中 has no byte and becomes 3F while é is E9, and each ends with 00.
    // With 120 characters each, 99 bytes of each plus their two 00 make the count C8 00, which is
    // 200.
    CheckButtonRows<FrameSystem>(
        "btnSetSystemNameAndSerialNumber",
        {
            {"defaults", {}, kDefaultSystemName},
            {"A and B", texts("A", "B"), "03 FF 64 00 00 00 00 00 04 00 9C 03 41 00 42 00"},
            {"UTF-8 name, Latin-1 serial", texts("中é", "中é"),
             "03 FF 64 00 00 00 00 00 09 00 91 4D E4 B8 AD C3 A9 00 3F E9 00"},
            {"120 characters each", texts(RepeatText("a", 120), RepeatText("b", 120)), long120.c_str()},
            {"name cut at a whole character", texts("a" + RepeatText("中", 33), ""), cut.c_str()},
        });
}

// The manufacturer is cut at 128 bytes, counted 80 00. 200 a's give 128 of them, while 43 Chinese
// characters, 129 bytes, give 42 whole ones, 126 bytes, counted 7E 00. An empty text still sends
// the six-byte head.
TEST_F(FrameSystemTest, Manufacturer)
{
    const char* edit = "lineEditPrinterManufacturer";
    const std::string long200 = "1F 28 10 04 80 00 " + Repeat("61", 128);
    const std::string cut = "1F 28 10 04 7E 00 " + Repeat("E4 B8 AD", 42);
    CheckButtonRows<FrameSystem>("btnSetPrinterManufacturer",
                                 {
                                     {"empty", {}, "1F 28 10 04 00 00"},
                                     {"ACME", {{edit, "ACME"}}, "1F 28 10 04 04 00 41 43 4D 45"},
                                     {"200 characters", {{edit, RepeatText("a", 200)}}, long200.c_str()},
                                     {"129 bytes of Chinese", {{edit, RepeatText("中", 43)}}, cut.c_str()},
                                 });
}

// The system name defaults to "Printer"; serial and manufacturer default to empty.
TEST_F(FrameSystemTest, StoredKeys)
{
    CheckStoredKeys<FrameSystem>({
        {"FrameSystem/lineEditSystemName", "lineEditSystemName", BindingKind::Text, "Printer"},
        {"FrameSystem/lineEditSerialNumber", "lineEditSerialNumber", BindingKind::Text, ""},
        {"FrameSystem/lineEditPrinterManufacturer", "lineEditPrinterManufacturer", BindingKind::Text, ""},
    });
}

using FrameReceivedTicketAlarmTest = PageTest;

// One command per alarm, LED, buzzer and audio, each ending in four little-endian 32-bit times in
// milliseconds. Startup wait 5 s is 88 13 00 00 and duration 3600 s is 80 EE 36 00. The LED's on
// 0.1 s and off 1 s are 64 00 00 00 and E8 03 00 00.
const char kDefaultAlarms[] = "1F 28 10 16 13 00 02 01 01 88 13 00 00 80 EE 36 00 64 00 00 00 E8 03 00 00 "
                              "1F 28 10 16 13 00 02 02 01 88 13 00 00 80 EE 36 00 F4 01 00 00 B8 0B 00 00 "
                              "1F 28 10 16 13 00 02 03 01 88 13 00 00 80 EE 36 00 B8 0B 00 00 B8 0B 00 00";

TEST_F(FrameReceivedTicketAlarmTest, Form)
{
    FrameReceivedTicketAlarm page;
    EXPECT_EQ(page.objectName(), "FrameReceivedTicketAlarm");
    EXPECT_EQ(page.size(), QSize(689, 556));
    for (const char* name : {"groupBoxLedAlarm", "groupBoxBuzzerAlarm", "groupBoxAudioAlarm"})
        EXPECT_TRUE(Child<QGroupBox>(&page, name)->isCheckable()) << name;
    // 11 edits: four times each for LED and buzzer and three for audio, which has no on-time edit.
    EXPECT_EQ(page.findChildren<QLineEdit*>().size(), 11);
    for (QLineEdit* edit : page.findChildren<QLineEdit*>())
        EXPECT_EQ(edit->validator(), nullptr);
    EXPECT_EQ(page.findChild<QWidget*>("lineEditAudioAlarmOnSecs"), nullptr);
    EXPECT_TRUE(Child<QLabel>(&page, "labelTips")->wordWrap());
}

TEST_F(FrameReceivedTicketAlarmTest, SetSendsTheThreeAlarms)
{
    // The defaults with one four-byte time replaced: LED on time (the first
    // command's third time) or the audio interval (both times of the third).
    const auto ledOn = [](const char* time) {
        return "1F 28 10 16 13 00 02 01 01 88 13 00 00 80 EE 36 00 " + std::string(time) +
               " E8 03 00 00 "
               "1F 28 10 16 13 00 02 02 01 88 13 00 00 80 EE 36 00 F4 01 00 00 B8 0B 00 00 "
               "1F 28 10 16 13 00 02 03 01 88 13 00 00 80 EE 36 00 B8 0B 00 00 B8 0B 00 00";
    };
    // 0.0015 s is 1.5 ms, sent as 1. The one audio interval fills both last times of the third
    // command.
    const std::string tiny =
        "1F 28 10 16 13 00 02 01 01 88 13 00 00 80 EE 36 00 64 00 00 00 E8 03 00 00 "
        "1F 28 10 16 13 00 02 02 01 88 13 00 00 80 EE 36 00 F4 01 00 00 B8 0B 00 00 "
        "1F 28 10 16 13 00 02 03 01 88 13 00 00 80 EE 36 00 01 00 00 00 01 00 00 00";
    // An unchecked group still sends its command with the same times; only the byte after the
    // alarm number drops from 01 to 00.
    const std::string unchecked =
        "1F 28 10 16 13 00 02 01 00 88 13 00 00 80 EE 36 00 64 00 00 00 E8 03 00 00 "
        "1F 28 10 16 13 00 02 02 01 88 13 00 00 80 EE 36 00 F4 01 00 00 B8 0B 00 00 "
        "1F 28 10 16 13 00 02 03 00 88 13 00 00 80 EE 36 00 B8 0B 00 00 B8 0B 00 00";
    // 1.9999 s is 1999.9 ms, sent 1999 (CF 07), so the fraction is dropped toward zero. 1e3 s is
    // 1000000 ms (40 42 0F 00), and -1 s is -1000 in two's complement. 2147483.6475 s is
    // 2147483647.5 ms, the int32 maximum once cut, while -2147483.6485 s gives the minimum, 00 00
    // 00 80.
    const std::string rows[] = {ledOn("CF 07 00 00"), ledOn("40 42 0F 00"), ledOn("00 00 00 00"),
                                ledOn("18 FC FF FF"), ledOn("FF FF FF 7F"), ledOn("00 00 00 80")};
    const char* on = "lineEditLedAlarmOnSecs";
    CheckButtonRows<FrameReceivedTicketAlarm>(
        "btnSetReceivedTicketAlarm",
        {
            {"defaults", {}, kDefaultAlarms},
            {"LED and audio unchecked", {{"groupBoxLedAlarm", "off"}, {"groupBoxAudioAlarm", "off"}},
             unchecked.c_str()},
            {"audio interval 0.0015 s", {{"lineEditAudioAlarmOffSecs", "0.0015"}}, tiny.c_str()},
            {"1.9999 s", {{on, "1.9999"}}, rows[0].c_str()},
            {"1e3 s", {{on, "1e3"}}, rows[1].c_str()},
            {"zero with blanks", {{on, " 0.0 "}}, rows[2].c_str()},
            {"-1 s", {{on, "-1"}}, rows[3].c_str()},
            {"largest", {{on, "2147483.6475"}}, rows[4].c_str()},
            {"smallest", {{on, "-2147483.6485"}}, rows[5].c_str()},
        });
}

// A time its 32-bit field cannot carry, a text that is no number and an empty
// field refuse all three commands, also in an unchecked group.
TEST_F(FrameReceivedTicketAlarmTest, TimesTheCommandCannotCarryAreRefused)
{
    // Just past each bound, 2147483.6485 s is 2147483648.5 ms and -2147483.6495 s is -2147483649.5
    // ms, both outside a 32-bit int even with the fraction dropped. A null entry expects no
    // request at all, so one bad time anywhere, even in an unchecked group, stops all three
    // commands. A decimal comma is no number.
    CheckButtonRows<FrameReceivedTicketAlarm>(
        "btnSetReceivedTicketAlarm",
        {
            {"2147483.6485 s", {{"lineEditLedAlarmOnSecs", "2147483.6485"}}, nullptr},
            {"-2147483.6495 s", {{"lineEditBuzzerAlarmOffSecs", "-2147483.6495"}}, nullptr},
            {"2147484 s", {{"lineEditAudioAlarmStartupWaitSecs", "2147484"}}, nullptr},
            {"-3000000 s", {{"lineEditLedAlarmStartedDurationSecs", "-3000000"}}, nullptr},
            {"1e10 s", {{"lineEditAudioAlarmOffSecs", "1e10"}}, nullptr},
            {"inf", {{"lineEditBuzzerAlarmOnSecs", "inf"}}, nullptr},
            {"-inf", {{"lineEditLedAlarmOffSecs", "-inf"}}, nullptr},
            {"unchecked group", {{"groupBoxLedAlarm", "off"}, {"lineEditLedAlarmStartupWaitSecs", "inf"}}, nullptr},
            {"unchecked audio", {{"groupBoxAudioAlarm", "off"}, {"lineEditAudioAlarmOffSecs", "2147483.6485"}},
             nullptr},
            {"decimal comma", {{"lineEditLedAlarmOnSecs", "1,5"}}, nullptr},
            {"empty", {{"lineEditBuzzerAlarmStartupWaitSecs", ""}}, nullptr},
            {"no number", {{"lineEditAudioAlarmStartedDurationSecs", "abc"}}, nullptr},
            {"nan", {{"lineEditLedAlarmOffSecs", "nan"}}, nullptr},
            {"unchecked group emptied", {{"groupBoxBuzzerAlarm", "off"}, {"lineEditBuzzerAlarmOnSecs", " "}}, nullptr},
        });
}

TEST_F(FrameReceivedTicketAlarmTest, StoredKeys)
{
    // Fourteen keys: each group's checked state plus its time edits. The audio alarm has no
    // on-time key.
    CheckStoredKeys<FrameReceivedTicketAlarm>({
        {"FrameReceivedTicketAlarm/groupBoxLedAlarm", "groupBoxLedAlarm", BindingKind::GroupChecked, true},
        {"FrameReceivedTicketAlarm/lineEditLedAlarmStartupWaitSecs", "lineEditLedAlarmStartupWaitSecs",
         BindingKind::Text, "5"},
        {"FrameReceivedTicketAlarm/lineEditLedAlarmStartedDurationSecs", "lineEditLedAlarmStartedDurationSecs",
         BindingKind::Text, "3600"},
        {"FrameReceivedTicketAlarm/lineEditLedAlarmOnSecs", "lineEditLedAlarmOnSecs", BindingKind::Text, "0.1"},
        {"FrameReceivedTicketAlarm/lineEditLedAlarmOffSecs", "lineEditLedAlarmOffSecs", BindingKind::Text, "1"},
        {"FrameReceivedTicketAlarm/groupBoxBuzzerAlarm", "groupBoxBuzzerAlarm", BindingKind::GroupChecked, true},
        {"FrameReceivedTicketAlarm/lineEditBuzzerAlarmStartupWaitSecs", "lineEditBuzzerAlarmStartupWaitSecs",
         BindingKind::Text, "5"},
        {"FrameReceivedTicketAlarm/lineEditBuzzerAlarmStartedDurationSecs",
         "lineEditBuzzerAlarmStartedDurationSecs", BindingKind::Text, "3600"},
        {"FrameReceivedTicketAlarm/lineEditBuzzerAlarmOnSecs", "lineEditBuzzerAlarmOnSecs", BindingKind::Text, "0.5"},
        {"FrameReceivedTicketAlarm/lineEditBuzzerAlarmOffSecs", "lineEditBuzzerAlarmOffSecs", BindingKind::Text, "3"},
        {"FrameReceivedTicketAlarm/groupBoxAudioAlarm", "groupBoxAudioAlarm", BindingKind::GroupChecked, true},
        {"FrameReceivedTicketAlarm/lineEditAudioAlarmStartupWaitSecs", "lineEditAudioAlarmStartupWaitSecs",
         BindingKind::Text, "5"},
        {"FrameReceivedTicketAlarm/lineEditAudioAlarmStartedDurationSecs", "lineEditAudioAlarmStartedDurationSecs",
         BindingKind::Text, "3600"},
        {"FrameReceivedTicketAlarm/lineEditAudioAlarmOffSecs", "lineEditAudioAlarmOffSecs", BindingKind::Text, "3"},
    });
    // The group boxes are stored as truth values.
    auto settings = store();
    EXPECT_EQ(settings->value("FrameReceivedTicketAlarm/groupBoxLedAlarm").type(), QVariant::Bool);
}

using FrameQrcodeTest = PageTest;

TEST_F(FrameQrcodeTest, Form)
{
    FrameQrcode page;
    EXPECT_EQ(page.objectName(), "FrameQrcode");
    EXPECT_EQ(page.size(), QSize(346, 320));
    EXPECT_EQ(page.frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(page.frameShadow(), QFrame::Raised);
    auto* edit = Child<QLineEdit>(&page, "lineEditUserDefinedQrcode");
    EXPECT_EQ(edit->validator(), nullptr);
    // 32767 is the QLineEdit default length; the limit that matters is counted in bytes when Set
    // is clicked.
    EXPECT_EQ(edit->maxLength(), 32767);
}

// The count is two little-endian bytes: 4091 is 0x0FFB, sent FB 0F. 1363 Chinese characters are
// 4089 bytes, F9 0F, and the braces go as typed, 7B 7D.
TEST_F(FrameQrcodeTest, SetSendsTheText)
{
    const char* edit = "lineEditUserDefinedQrcode";
    const std::string ascii = "1F 28 71 FB 0F " + Repeat("61", 4091);
    const std::string chinese = "1F 28 71 F9 0F " + Repeat("E4 B8 AD", 1363);
    CheckButtonRows<FrameQrcode>("btnSetUserDefinedQrcode",
                                 {
                                     {"empty", {}, "1F 28 71 00 00"},
                                     {"placeholder", {{edit, "{}"}}, "1F 28 71 02 00 7B 7D"},
                                     {"Chinese and placeholder", {{edit, "中{}"}}, "1F 28 71 05 00 E4 B8 AD 7B 7D"},
                                     {"4091 bytes", {{edit, RepeatText("a", 4091)}}, ascii.c_str()},
                                     {"1363 Chinese characters", {{edit, RepeatText("中", 1363)}}, chinese.c_str()},
                                 });
}

// Counted in bytes: a text whose command would not fit the request is not sent.
TEST_F(FrameQrcodeTest, TextLongerThanTheRequestIsRefused)
{
    // 4092 a's and 1364 Chinese characters are each 4092 bytes, one past 4091. Each goes on a
    // fresh page and must raise exactly one warning, parented to that page, giving its byte count.
    for (const QString& text : {RepeatText("a", 4092), RepeatText("中", 1364)}) {
        FrameQrcode page;
        SetText(&page, "lineEditUserDefinedQrcode", text);
        Click(&page, "btnSetUserDefinedQrcode");
        EXPECT_TRUE(requests.empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, PageMessageKind::Warning);
        EXPECT_EQ(messages[0].parent, &page);
        EXPECT_EQ(messages[0].title, "Qrcode");
        EXPECT_EQ(messages[0].text, QString("Set User Defined Qrcode takes at most 4091 bytes of UTF-8 text; "
                                            "this text has %1.")
                                        .arg(text.toUtf8().size()));
        // Cleared so that the next text again expects exactly one message.
        messages.clear();
    }
}

TEST_F(FrameQrcodeTest, StoredKeys)
{
    CheckStoredKeys<FrameQrcode>(
        {{"FrameQrcode/lineEditUserDefinedQrcode", "lineEditUserDefinedQrcode", BindingKind::Text, ""}});
}

TEST_F(FrameSystemTest, ShowTheirTexts)
{
    EXPECT_EQ(FrameSystem().windowTitle(), "System");
    EXPECT_EQ(FrameReceivedTicketAlarm().windowTitle(), "Ticket Alarm");
    EXPECT_EQ(FrameQrcode().windowTitle(), "Qrcode");

    const auto system = TranslatedPage<FrameSystem>();
    EXPECT_EQ(system->windowTitle(), "系统");
    ExpectTexts(system.get(), {{"labelSerialNumber", "序列号"},
                               {"btnSetPrinterManufacturer", "设置打印机制造商"},
                               {"lineEditSystemName", "Printer"}});
    const auto alarm = TranslatedPage<FrameReceivedTicketAlarm>();
    EXPECT_EQ(alarm->windowTitle(), "来单提醒");
    ExpectTexts(alarm.get(), {{"groupBoxLedAlarm", "Led报警"},
                              {"labelAudioAlarmStartupWaitSecs", "报警开始前等待时间(秒)"},
                              {"labelAudioAlarmOffSecs", "语音播报间隔时间(秒)"},
                              {"labelTips", "提示:按进纸键、开盖或报错、检测到纸取走，都会取消本次来单提醒"}});
    FrameReceivedTicketAlarm untranslated;
    // The untranslated tip breaks its line after "Tips:".
    EXPECT_EQ(ShownText(Child<QWidget>(&untranslated, "labelTips")),
              "Tips: \nPress the paper feed button, open the cover, printer has error, or detect that the paper is "
              "taken away, the alarm will be cancelled");
    const auto qrcode = TranslatedPage<FrameQrcode>();
    EXPECT_EQ(qrcode->windowTitle(), "二维码");
    ExpectTexts(qrcode.get(), {{"groupBoxUserDefinedQrcode", "设置用户自定义二维码"},
                               {"labelTips", "提示：蓝牙地址可以用{}代替"}});
}

TEST_F(FrameSystemTest, AreTabsOfTheTabHost)
{
    // Each page must be reachable as a tab under its key and show its title there.
    CheckTab<FrameSystem>("system", "System");
    CheckTab<FrameReceivedTicketAlarm>("ticketalarm", "Ticket Alarm");
    CheckTab<FrameQrcode>("qrcode", "Qrcode");
}

// The System page's two buttons, the alarms' Set and the QR code's Set through the
// worker into a FILE port, in order.
TEST_F(FrameSystemTest, SetButtonsReachAFilePortThroughTheWorker)
{
    // The three pages are restored from one store, so every value is a default except the
    // manufacturer ACME and the QR text {}. The file holds the four clicks' requests in click
    // order: system name, manufacturer, the three alarms, then the QR code.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto settings = store();
    FrameSystem system;
    FrameReceivedTicketAlarm alarm;
    FrameQrcode qrcode;
    system.restoreSettings(settings.get());
    alarm.restoreSettings(settings.get());
    qrcode.restoreSettings(settings.get());
    SetText(&system, "lineEditPrinterManufacturer", "ACME");
    SetText(&qrcode, "lineEditUserDefinedQrcode", "{}");
    const QByteArray written = WriteThroughFilePort(dir.filePath("system.bin"), [&] {
        Click(&system, "btnSetSystemNameAndSerialNumber");
        Click(&system, "btnSetPrinterManufacturer");
        Click(&alarm, "btnSetReceivedTicketAlarm");
        Click(&qrcode, "btnSetUserDefinedQrcode");
    });
    EXPECT_EQ(Hex(written), std::string(kDefaultSystemName) + " 1F 28 10 04 04 00 41 43 4D 45 " + kDefaultAlarms +
                                " 1F 28 71 02 00 7B 7D");
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameSystemTest, Screenshots)
{
    CheckTabInView("system", "framesystem.png");
    CheckTabInView("ticketalarm", "framereceivedticketalarm.png");
    CheckTabInView("qrcode", "frameqrcode.png");
}

} // namespace
