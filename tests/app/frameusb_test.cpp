// The USB page: strings cut on characters, VID and PID from hexadecimal fields that
// refuse what 16 bits cannot carry, the flash-disk address up to what one request
// holds, the real worker into a FILE port, stored keys, the form and its texts.
#include "frameusb.h"
#include "pagefixture.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Each row pairs a stored key with the edit it fills, the kind of binding and the value restored
// when the store holds nothing. VID and PID both fall back to the text 9620, which is why an
// untouched page sends 96 20 96 20.
const SettingBindings kExpectedKeys = {
    {"FrameUsb/lineEditUsbVendorName", "lineEditUsbVendorName", BindingKind::Text, "PRN"},
    {"FrameUsb/lineEditUsbDeviceName", "lineEditUsbDeviceName", BindingKind::Text, "Printer"},
    {"FrameUsb/lineEditUsbVid", "lineEditUsbVid", BindingKind::Text, "9620"},
    {"FrameUsb/lineEditUsbPid", "lineEditUsbPid", BindingKind::Text, "9620"},
    {"FrameUsb/lineEditUsbFlashDiskUrl", "lineEditUsbFlashDiskUrl", BindingKind::Text, ""},
};

// Object names of the three send buttons, handed to Click to press them by name.
const char kStrings[] = "btnSetUsbString";
const char kIds[] = "btnSetUsbVidAndPid";
const char kUrl[] = "btnSetUsbFlashDiskUrl";

using FrameUsbTest = StoredPageTest<FrameUsb>;

// Every expected frame reads 1F 28 0F, a two-byte little-endian length, the command bytes and a
// last byte that is the XOR of everything after the length. For "abc" the length 08 00 counts 1F
// 55 61 62 63 00 00 2A, and 1F^55^61^62^63 gives 2A; with empty names 1F^55 alone gives 4A.
TEST_F(FrameUsbTest, EachButtonSendsItsBytes)
{
    struct Row {
        std::vector<std::pair<const char*, QString>> fields;
        const char* button;
        std::string bytes;
    };
    // Fields a row leaves out keep the restored defaults. IDs go as two big-endian bytes each, so
    // ABCD and 12 become AB CD 00 12, and a blank-padded 0x0 or +0 both read as zero. For the cut
    // names, forty v's give length 24 (36 = 1F 55 + 31 + 00 + 00 + checksum), and fifteen two-byte
    // characters give 23 (2 + 1 + 30 + 1 + 1).
    const std::vector<Row> rows = {
        {{{"lineEditUsbVendorName", "abc"}, {"lineEditUsbDeviceName", ""}}, kStrings,
         "1F 28 0F 08 00 1F 55 61 62 63 00 00 2A"},
        {{{"lineEditUsbVendorName", ""}, {"lineEditUsbDeviceName", ""}}, kStrings, "1F 28 0F 05 00 1F 55 00 00 4A"},
        // 40 characters go as 31; 16 two-byte characters as 15 of them, never half of one.
        {{{"lineEditUsbVendorName", QString(40, QLatin1Char('v'))}, {"lineEditUsbDeviceName", ""}}, kStrings,
         "1F 28 0F 24 00 1F 55 " + Hex(QByteArray(31, 'v')) + " 00 00 3C"},
        {{{"lineEditUsbVendorName", ""}, {"lineEditUsbDeviceName", QString(16, QChar(0xE9))}}, kStrings,
         "1F 28 0F 23 00 1F 55 00 " + Hex(QString(15, QChar(0xE9)).toUtf8()) + " 00 20"},
        {{}, kIds, "1F 28 0F 07 00 1F 75 96 20 96 20 6A"},
        {{{"lineEditUsbVid", "ABCD"}, {"lineEditUsbPid", "12"}}, kIds, "1F 28 0F 07 00 1F 75 AB CD 00 12 1E"},
        {{{"lineEditUsbVid", "FFFF"}, {"lineEditUsbPid", "0"}}, kIds, "1F 28 0F 07 00 1F 75 FF FF 00 00 6A"},
        {{{"lineEditUsbVid", " 0x0 "}, {"lineEditUsbPid", "+0"}}, kIds, "1F 28 0F 07 00 1F 75 00 00 00 00 6A"},
        {{{"lineEditUsbFlashDiskUrl", "abc"}}, kUrl, "1F 28 0F 07 00 1F 4C 61 62 63 00 33"},
        {{{"lineEditUsbFlashDiskUrl", ""}}, kUrl, "1F 28 0F 04 00 1F 4C 00 53"},
    };
    // Each row starts from a fresh page restored from the store, so what one row types cannot leak
    // into the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        FrameUsb fresh;
        auto settings = store();
        fresh.restoreSettings(settings.get());
        for (const auto& [edit, text] : row.fields)
            SetText(&fresh, edit, text);
        Click(&fresh, row.button);
        // The row's bytes are also the trace label, so a failing row names its own frame.
        EXPECT_EQ(TakeOnlyRequest(), row.bytes);
    }
    // Valid input must raise no message over the whole run.
    EXPECT_TRUE(messages.empty());
}

// Ids that 16 bits cannot carry, ids that are no hexadecimal number or empty, and an
// address that one request cannot hold, are refused; the largest that fit still go.
TEST_F(FrameUsbTest, WhatTheCommandsCannotCarryIsRefused)
{
    struct Row {
        const char* edit;
        QString text;
        const char* button;
        bool sent;
    };
    // Each bad value is tried in both fields. Five hex digits like 10000 overflow 16 bits, and
    // "0x" or blanks alone hold no number; 0xFFFF with its prefix still fits and is sent.
    std::vector<Row> rows;
    for (const char* edit : {"lineEditUsbVid", "lineEditUsbPid"}) {
        for (const char* value : {"10000", "12345", "FFFFFFFF", "-1", "xyz", "96G0", "0x", "", " "})
            rows.push_back({edit, value, kIds, false});
        rows.push_back({edit, "0xFFFF", kIds, true});
    }
    // 4087 is the longest address that goes: 1F 4C, 4087 bytes, the terminator and the checksum
    // make 4091. With the five header bytes the request is 4096 bytes, and one more character is
    // refused.
    rows.push_back({"lineEditUsbFlashDiskUrl", QString(4087, QLatin1Char('u')), kUrl, true});
    rows.push_back({"lineEditUsbFlashDiskUrl", QString(4088, QLatin1Char('u')), kUrl, false});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.edit) + " = " + row.text.left(10).toStdString());
        FrameUsb fresh;
        auto settings = store();
        fresh.restoreSettings(settings.get());
        SetText(&fresh, row.edit, row.text);
        // Both lists are cleared just before the click, so the checks see only what the click
        // itself produced.
        requests.clear();
        messages.clear();
        Click(&fresh, row.button);
        if (row.sent) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_TRUE(messages.empty());
        } else {
            // A refused value is handed to ExpectRefused together with the field that held it.
            ExpectRefused(&fresh, row.edit);
        }
    }
    // The same longest address is tried on the fixture's own page, this time checking the whole
    // size and the header, whose length FB 0F is 4091 read low byte first.
    SetText(page.get(), "lineEditUsbFlashDiskUrl", QString(4087, QLatin1Char('u')));
    Click(page.get(), kUrl);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data.size(), 4096);
    EXPECT_EQ(Hex(requests[0].data.left(7)), "1F 28 0F FB 0F 1F 4C");
}

// The three clicks go through the worker into a file, and the file must hold the three frames in
// click order. They are built from the restored defaults: PRN and Printer, 9620 twice and an empty
// address.
TEST_F(FrameUsbTest, ButtonsReachAFilePortThroughTheWorker)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray written = WriteThroughFilePort(dir.filePath("usb.bin"), [&] {
        Click(page.get(), kStrings);
        Click(page.get(), kIds);
        Click(page.get(), kUrl);
    });
    EXPECT_EQ(Hex(written), "1F 28 0F 0F 00 1F 55 50 52 4E 00 50 72 69 6E 74 65 72 00 40 "
                            "1F 28 0F 07 00 1F 75 96 20 96 20 6A 1F 28 0F 04 00 1F 4C 00 53");
}

// The page stores exactly the five edits listed in kExpectedKeys, under the FrameUsb group.
TEST_F(FrameUsbTest, StoredKeys) { CheckStoredKeys<FrameUsb>(kExpectedKeys); }

TEST_F(FrameUsbTest, FormAsDesigned)
{
    FrameUsb fresh;
    EXPECT_EQ(fresh.objectName(), "FrameUsb");
    // The form keeps its designed object name and size before any restore.
    EXPECT_EQ(fresh.size(), QSize(551, 419));
    // The form clears four fields; restoring fills all five.
    for (const char* edit : {"lineEditUsbVid", "lineEditUsbPid", "lineEditUsbVendorName", "lineEditUsbDeviceName",
                             "lineEditUsbFlashDiskUrl"}) {
        EXPECT_EQ(Child<QLineEdit>(&fresh, edit)->text(), "") << edit;
        EXPECT_EQ(Child<QLineEdit>(&fresh, edit)->minimumHeight(), 24) << edit;
    }
    // The top grid stacks the three groups in column 0, in this order: strings, IDs, address. A
    // spacer fills row 3 below them.
    auto* top = Child<QGridLayout>(&fresh, "gridLayout_3");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->itemAtPosition(0, 0)->widget(), Child<QWidget>(&fresh, "groupBoxUsbString"));
    EXPECT_EQ(top->itemAtPosition(1, 0)->widget(), Child<QWidget>(&fresh, "groupBoxUsbVidAndPid"));
    EXPECT_EQ(top->itemAtPosition(2, 0)->widget(), Child<QWidget>(&fresh, "groupBoxUsbFlashDiskUrl"));
    ASSERT_NE(top->itemAtPosition(3, 0)->spacerItem(), nullptr);
    auto* url = Child<QVBoxLayout>(&fresh, "verticalLayout");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->itemAt(0)->widget(), Child<QWidget>(&fresh, "lineEditUsbFlashDiskUrl"));
    EXPECT_EQ(url->itemAt(1)->widget(), Child<QWidget>(&fresh, kUrl));
    // The IDs button sits in row 2 and spans both columns, under the VID and PID fields.
    int row, column, rowSpan, columnSpan;
    auto* ids = Child<QGridLayout>(&fresh, "gridLayout_2");
    ids->getItemPosition(ids->indexOf(Child<QWidget>(&fresh, kIds)), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(std::vector<int>({row, column, rowSpan, columnSpan}), std::vector<int>({2, 0, 1, 2}));
    // The groups are made from the flash disk up.
    QStringList order;
    for (QObject* child : fresh.children())
        if (child->isWidgetType())
            order << child->objectName();
    EXPECT_EQ(order, (QStringList{"groupBoxUsbFlashDiskUrl", "groupBoxUsbVidAndPid", "groupBoxUsbString"}));

    // SlotNames is compared with an ordered list, so the three click slots must be declared in
    // this order.
    EXPECT_EQ(SlotNames(&fresh), (QStringList{"on_btnSetUsbString_clicked", "on_btnSetUsbVidAndPid_clicked",
                                      "on_btnSetUsbFlashDiskUrl_clicked"}));
}

TEST_F(FrameUsbTest, ShowsItsTexts)
{
    // TranslatedPage gives a page built under the translation; its window title stays "USB".
    const std::unique_ptr<FrameUsb> translated = TranslatedPage<FrameUsb>();
    EXPECT_EQ(translated->windowTitle(), "USB");
    ExpectTexts(translated.get(), {
                                      {"groupBoxUsbString", "设置USB字符串"},
                                      {"btnSetUsbString", "设置USB字符串"},
                                      {"labelUsbVendorName", "USB厂商名称"},
                                      {"labelUsbDeviceName", "USB设备名称"},
                                      {"groupBoxUsbVidAndPid", "设置 Usb Vid和Pid"},
                                      {"btnSetUsbVidAndPid", "设置 Usb Vid和Pid"},
                                      {"labelUsbVid", "Usb VID: 0x"},
                                      {"labelUsbPid", "Usb PID: 0x"},
                                      {"groupBoxUsbFlashDiskUrl", "设置U盘网址"},
                                      {"btnSetUsbFlashDiskUrl", "设置U盘网址"},
                                  });
    // Untranslated, the doubled ampersand shows as one.
    EXPECT_EQ(Child<QGroupBox>(page.get(), "groupBoxUsbVidAndPid")->title(), "Set Usb VID&&PID");
    EXPECT_EQ(Child<QPushButton>(page.get(), kIds)->text(), "Set Usb VID&&PID");
    // The translated page is filled from the store before the screenshot, so its fields show the
    // restored values.
    auto settings = store();
    translated->restoreSettings(settings.get());
    SaveScreenshot(translated.get(), "frameusb.png");
}

// The three pages are tabs of the tab host, in the list's order, with their titles.
TEST_F(FrameUsbTest, ConnectivityTabsInTheListsOrder)
{
    ParaForm host;
    auto settings = store();
    host.restoreSettings(settings.get());
    // The tab widget is the first one findChild reaches in the host.
    auto* tabs = host.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    const QStringList order = QString::fromLatin1(kParaFormTabList).split(',');
    QStringList keys, titles;
    // previous starts at -1, so every tab key must appear in the list and sit later than the tab
    // before it; a key absent from the list gives -1 and fails.
    int previous = -1;
    for (int i = 0; i < tabs->count(); ++i) {
        const QString key = tabs->widget(i)->property("TabName").toString();
        EXPECT_GT(order.indexOf(key), previous) << key.toStdString();
        previous = order.indexOf(key);
        // Only the three connectivity tabs are collected, and they must come out in this order
        // with these titles.
        if (key == "wifi" || key == "bluetooth" || key == "usb") {
            keys << key;
            titles << tabs->tabText(i);
        }
    }
    EXPECT_EQ(keys, (QStringList{"wifi", "bluetooth", "usb"}));
    EXPECT_EQ(titles, (QStringList{"WiFi", "Bluetooth", "USB"}));
}

} // namespace
