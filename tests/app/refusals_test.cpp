// The project's refusals as a technician reads them: in Chinese under the built-in
// translation, titled with the page's tab, naming the field and what it takes.
#include "pagefixture.h"

#include <QListWidget>
#include <QTemporaryDir>

namespace {

// One expected refusal: the page's TabName, the widget values set before the click, the button
// clicked, and the title, text and kind of the one message it must raise.
struct RefusalRow {
    const char* tab;
    std::vector<std::pair<const char*, QString>> values; // as SetValue gives them
    const char* button;
    const char* title;
    const char* text; // %1: the row's file, when it has one
    // Most refusals are warnings; the firmware size row expects Information.
    PageMessageKind kind = PageMessageKind::Warning;
};

class RefusalTest : public PageTest {
protected:
    QTemporaryDir dir;
    // Being sparse, the file takes little disk space despite its size.
    QString huge; // sparse, one byte over 64 MiB
    QString missing;
    // Clicks go through the real worker into a FILE port instead of being captured.
    bool throughFilePort = false;

    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        huge = dir.filePath("huge.bin");
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 64 << 20 is 67108864 bytes, 64 MiB; one byte more is the smallest size past the limit
        // the file rows report.
        ASSERT_TRUE(file.resize((qint64(64) << 20) + 1));
        // Only a path: no file is created there.
        missing = dir.filePath("missing.bmp");
    }

    // Each row on the pages of a fresh tab host, made and clicked in Chinese.
    void CheckRows(const std::vector<RefusalRow>& rows, const std::function<void(const char* tab, QWidget*)>& prepare = {})
    {
        // With the Chinese translation installed, the page's messages and tab titles come back in
        // Chinese, as the rows expect.
        QTranslator translator;
        ASSERT_TRUE(translator.load(":/translations/zh_CN.qm"));
        ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
        for (const RefusalRow& row : rows) {
            // Values are cut to 16 characters in the trace, so the 4096-character texts do not
            // flood it.
            std::string what = std::string(row.tab) + " " + row.button;
            for (const auto& [name, value] : row.values)
                what += std::string(" ") + name + "=\"" + value.left(16).toStdString() + "\"";
            SCOPED_TRACE(what);
            // A fresh ParaForm per row, so values set for one row cannot carry into the next.
            ParaForm host;
            auto settings = store();
            host.restoreSettings(settings.get());
            QWidget* page = nullptr;
            auto* tabs = host.findChild<QTabWidget*>("tabs");
            // Pages are found by their TabName property, not by position; with two matches the
            // later one wins.
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->property("TabName").toString() == row.tab)
                    page = tabs->widget(i);
            ASSERT_NE(page, nullptr);
            if (prepare)
                prepare(row.tab, page);
            for (const auto& [name, value] : row.values)
                SetValue(page, name, value);
            // Cleared after the values are set, so only what the click itself produced is checked.
            requests.clear();
            messages.clear();
            if (throughFilePort) {
                // The port file is removed first; afterwards nothing must have been written and
                // the file must still not exist, showing the refusal came before the worker opened
                // the port.
                const QString port = dir.filePath("port.bin");
                QFile::remove(port);
                EXPECT_EQ(Hex(WriteThroughFilePort(port, [&] { Click(page, row.button); })), "");
                EXPECT_FALSE(QFile::exists(port)) << "the worker opened the port";
            } else {
                Click(page, row.button);
            }
            // A refused click sends no request.
            EXPECT_TRUE(requests.empty());
            // Every row is checked, also after one has failed.
            EXPECT_EQ(messages.size(), 1u);
            // Goes on to the next row rather than indexing a message list that does not hold
            // exactly one entry.
            if (messages.size() != 1)
                continue;
            EXPECT_EQ(messages[0].kind, row.kind);
            EXPECT_EQ(messages[0].parent, page);
            EXPECT_EQ(messages[0].title.toStdString(), row.title);
            QString text = QString::fromUtf8(row.text);
            if (text.contains("%1"))
                text = text.arg(row.values.empty() ? huge : row.values.back().second);
            EXPECT_EQ(messages[0].text.toStdString(), text.toStdString());
        }
        // Removed so the tests that follow run untranslated.
        QCoreApplication::removeTranslator(&translator);
    }
};

TEST_F(RefusalTest, NumbersTheirFieldsCannotCarry)
{
    // Each value is the first one past its field's bound, such as 65536 for 0 to 65535; some
    // bounds depend on another field: with comboBoxDPI given "#1" the width limit falls to 5548,
    // and with the paper roll alignment given "#2" the right margin runs from -4099 to 4100; the
    // LED time takes seconds with three decimals, so 2147484 is the first whole number past
    // 2147483.647.
    CheckRows({
        {"basic", {{"lineEditIdleTime", "65536"}}, "btnSetBasicParameters", "基础",
         "空间时间(s) 只能是 0 到 65535 之间的整数。"},
        {"basic", {{"lineEditPrintWidth", "8200"}}, "btnSetPrintWidth", "基础",
         "打印宽度(mm) 只能是 0 到 8199 之间的整数。"},
        {"basic", {{"comboBoxDPI", "#1"}, {"lineEditPrintWidth", "5549"}}, "btnSetPrintWidth", "基础",
         "打印宽度(mm) 只能是 0 到 5548 之间的整数。"},
        {"basic", {{"comboBoxPaperRollAlignment", "#2"}, {"lineEditRightMargin", "-4101"}}, "btnSetPrintWidth", "基础",
         "右边距(mm) 只能是 -4099 到 4100 之间的整数。"},
        {"blackmarker", {{"lineEditBlackMarkerSearchDistance", "8192"}}, "btnSetBlackMarkerSearchDistance", "黑标",
         "黑标查找距离(mm) 只能是 -4096 到 8191 之间的整数。"},
        {"blackmarker", {{"lineEditCutPositionOffsetToBlackMarker", "-8192"}}, "btnSetCutPositionOffsetToBlackMarker",
         "黑标", "切纸位置与黑标距离(mm) 只能是 -8191 到 8191 之间的整数。"},
        {"hardware", {{"lineEditMaxHeatDot", "2048"}}, "btnSet", "硬件", "最大加热点数 只能是 0 到 2047 之间的整数。"},
        {"hardware", {{"lineEditBeepCount", "128"}}, "btnSet", "硬件", "切纸后蜂鸣 - 次 只能是 0 到 127 之间的整数。"},
        {"hardware", {{"cbxPrintSpeed", "275"}}, "btnSet", "硬件",
         "打印速度 只能是 0 到 255 之间的速度，或 260, 270, 280, 290, 300 之一。"},
        {"cutter", {{"lineEditHomeSteps", "16777216"}}, "btnSetCutterSteps", "切刀",
         "返回步数 只能是 0 到 16777215 之间的整数。"},
        {"fonts", {{"comboBoxDefaultFontSize", "256"}}, "btnSetPrinterDefaultFont", "字体",
         "默认字体大小 只能是 0 到 255 之间的整数。"},
        {"ticketalarm", {{"lineEditLedAlarmOnSecs", "2147484"}}, "btnSetReceivedTicketAlarm", "来单提醒",
         "Led报警 - Led亮(秒) 只能是 -2147483.648 到 2147483.647 之间的秒数。"},
        {"network", {{"radioButtonWiFiFixedIP", "on"}, {"lineEdit_Network_WiFiIPAddress_D0", "256"}}, "btnSetWiFiIP",
         "网络", "WiFi IP - IP Address 只能是 0 到 255 之间的整数。"},
        {"network", {{"lineEdit_Network_TCPPrintPortNumber", "65536"}}, "btnSetTCPPrintPortNumber", "网络",
         "TCP打印端口号 只能是 0 到 65535 之间的整数。"},
        {"bluetooth", {{"lineEditBluetoothAddressB3", "100"}}, "btnSetBluetoothAddress", "蓝牙",
         "设置蓝牙地址 的每一项只能是 0 到 FF 之间的十六进制数。"},
        {"usb", {{"lineEditUsbVid", "10000"}}, "btnSetUsbVidAndPid", "USB", "Usb VID 只能是 0 到 FFFF 之间的十六进制数。"},
        {"mqtt", {{"lineEditMqttYunServerPort", "65536"}}, "btnSetMqttYunConnection", "MQTT",
         "Port 只能是 0 到 65535 之间的整数。"},
        {"mqtt", {{"lineEditMqttDateZone", "32"}}, "btnMqttSetNtpServer", "MQTT", "Date Zone 只能是 -32 到 31 之间的整数。"},
        {"mqtt", {{"lineEditMqttKeepAliveInterval", "2147483648"}}, "btnMqttSetKeepAliveInterval", "MQTT",
         "KeepAlive Interval 只能是 -2147483648 到 2147483647 之间的整数。"},
    });
}

// Text that is no number in the field's base, and an empty field, are refused as a
// number out of range is, one row per reading; nothing reaches the FILE port.
TEST_F(RefusalTest, TextsThatAreNoNumber)
{
    // Each row is also clicked through the real worker into a FILE port, which must stay unopened.
    throughFilePort = true;
    // The texts include the letter O for zero, a decimal point or comma, a lone minus, trailing
    // letters and hex digits past F; each gets the same message as a number out of range.
    CheckRows({
        {"basic", {{"lineEditMaxFeedLength", "2OO"}}, "btnSetBasicParameters", "基础",
         "最大进纸(mm) 只能是 0 到 65535 之间的整数。"},
        {"basic", {{"lineEditMaxFeedLength", "abc"}}, "btnSetBasicParameters", "基础",
         "最大进纸(mm) 只能是 0 到 65535 之间的整数。"},
        {"basic", {{"lineEditIdleTime", ""}}, "btnSetBasicParameters", "基础", "空间时间(s) 只能是 0 到 65535 之间的整数。"},
        {"basic", {{"lineEditPowerOffTime", "-"}}, "btnSetBasicParameters", "基础",
         "关机时间(s) 只能是 0 到 65535 之间的整数。"},
        {"basic", {{"lineEditPrintWidth", "48.5"}}, "btnSetPrintWidth", "基础", "打印宽度(mm) 只能是 0 到 8199 之间的整数。"},
        {"blackmarker", {{"lineEditBlackMarkerWidth", "35.5"}}, "btnSetBlackMarkerWidth", "黑标",
         "黑标宽度(mm) 只能是 -4096 到 8191 之间的整数。"},
        {"blackmarker", {{"lineEditCutPositionOffsetToBlackMarker", ""}}, "btnSetCutPositionOffsetToBlackMarker",
         "黑标", "切纸位置与黑标距离(mm) 只能是 -8191 到 8191 之间的整数。"},
        {"bluetooth", {{"lineEditBluetoothDeviceClassB1", "ZZ"}}, "btnSetBluetoothDeviceClass", "蓝牙",
         "设置蓝牙设备类型 的每一项只能是 0 到 FF 之间的十六进制数。"},
        {"bluetooth", {{"lineEditBluetoothAddressB3", ""}}, "btnSetBluetoothAddress", "蓝牙",
         "设置蓝牙地址 的每一项只能是 0 到 FF 之间的十六进制数。"},
        {"usb", {{"lineEditUsbPid", "96G0"}}, "btnSetUsbVidAndPid", "USB", "Usb PID 只能是 0 到 FFFF 之间的十六进制数。"},
        {"hardware", {{"lineEditMaxHeatDot", ""}}, "btnSet", "硬件", "最大加热点数 只能是 0 到 2047 之间的整数。"},
        {"hardware", {{"lineEditBeepOnTime", "1s"}}, "btnSet", "硬件", "切纸后蜂鸣 - 蜂鸣 只能是 0 到 4095 之间的整数。"},
        {"hardware", {{"cbxPrintSpeed", "fast"}}, "btnSet", "硬件",
         "打印速度 只能是 0 到 255 之间的速度，或 260, 270, 280, 290, 300 之一。"},
        {"cutter", {{"lineEditHalfCutSteps", "abc"}}, "btnSetCutterSteps", "切刀",
         "半切步数 只能是 0 到 16777215 之间的整数。"},
        {"fonts", {{"comboBoxDefaultFontSize", "FontA"}}, "btnSetPrinterDefaultFont", "字体",
         "默认字体大小 只能是 0 到 255 之间的整数。"},
        {"ticketalarm", {{"lineEditLedAlarmOnSecs", "0,5"}}, "btnSetReceivedTicketAlarm", "来单提醒",
         "Led报警 - Led亮(秒) 只能是 -2147483.648 到 2147483.647 之间的秒数。"},
        {"ticketalarm", {{"lineEditLedAlarmOnSecs", ""}}, "btnSetReceivedTicketAlarm", "来单提醒",
         "Led报警 - Led亮(秒) 只能是 -2147483.648 到 2147483.647 之间的秒数。"},
        {"network", {{"radioButtonWiFiFixedIP", "on"}, {"lineEdit_Network_WiFiGateway_D2", "l"}}, "btnSetWiFiIP",
         "网络", "WiFi IP - Gateway 只能是 0 到 255 之间的整数。"},
        {"network", {{"lineEdit_Network_TCPPrintPortNumber", ""}}, "btnSetTCPPrintPortNumber", "网络",
         "TCP打印端口号 只能是 0 到 65535 之间的整数。"},
        {"mqtt", {{"lineEditMqttYunServerPort", "1883a"}}, "btnSetMqttYunConnection", "MQTT",
         "Port 只能是 0 到 65535 之间的整数。"},
        {"mqtt", {{"lineEditMqttDateZone", "5.5"}}, "btnMqttSetNtpServer", "MQTT",
         "Date Zone 只能是 -32 到 31 之间的整数。"},
        {"mqtt", {{"lineEditMqttHeartbeatInterval", ""}}, "btnMqttSetHeartbeatInterval", "MQTT",
         "HeartBeat Interval 只能是 -2147483648 到 2147483647 之间的整数。"},
    });
}

TEST_F(RefusalTest, TextsTooLongForTheirCommand)
{
    // 4096 bytes of text already pass the 4096-byte command limit once the command's own bytes are
    // added.
    const QString longText(4096, 'x');
    // WiFi uses its own limits: a 256-byte SSID is over the 255 allowed per item; the QR row gives
    // 4092 bytes against the 4091 allowed and reports both counts.
    CheckRows({
        {"gprs", {{"lineEditGprsApnName", longText}}, "btnGprsSetApnName", "GPRS",
         "APN Name 过长：其命令不能超过 4096 字节。"},
        {"usb", {{"lineEditUsbFlashDiskUrl", longText}}, "btnSetUsbFlashDiskUrl", "USB",
         "设置U盘网址 过长：其命令不能超过 4096 字节。"},
        {"fonts", {{"comboBoxDefaultFontFamily", longText}}, "btnSetPrinterDefaultFont", "字体",
         "默认字体名称(Font Family) 过长：其命令不能超过 4096 字节。"},
        {"mqtt", {{"lineEditMqttChildSubTopic", longText}}, "btnSetMqttChildSubTopic", "MQTT",
         "Child Sub Topic 过长：其命令不能超过 4096 字节。"},
        {"mqtt", {{"lineEditMqttYunPassword", longText}}, "btnSetMqttYunConnection", "MQTT",
         "User Name, Password 过长：其命令不能超过 4096 字节。"},
        {"wifi", {{"lineEditWiFiSTASSID", QString(256, 'n')}}, "btnSetWiFiSTASSIDPSK", "WiFi",
         "SSID 和 密码 过长：每项最多 255 字节，两项合计最多 294 字节。"},
        {"qrcode", {{"lineEditUserDefinedQrcode", QString(4092, 'a')}}, "btnSetUserDefinedQrcode", "二维码",
         "设置用户自定义二维码 最多只能有 4091 字节的UTF-8文本，当前文本为 4092 字节。"},
    });
}

TEST_F(RefusalTest, FilesThePageCannotSend)
{
    // The certificate and key add up to 70000 bytes, past the 65523 the message gives.
    const QString crt = WriteTestFile(dir, "server.crt", QByteArray(40000, 'c'));
    const QString key = WriteTestFile(dir, "server.key", QByteArray(30000, 'k'));
    // 65529 bytes, one past the 65528 TLS total, with comboBoxTLSOption given "#1".
    const QString ca = WriteTestFile(dir, "ca.crt", QByteArray(65529, 'c'));
    CheckRows({
        {"firmware", {{"lineEditFirmware", huge}}, "btnDownloadFirmware", "提示",
         "%1 超过了本页可发送的固件文件大小上限 64 MiB。", PageMessageKind::Information},
        {"websocket", {{"lineEditServerCrt", crt}, {"lineEditServerKey", key}}, "btnSetWebSocketSSLOption", "WebSocket",
         "%1 过大：证书和密钥合计不能超过 65523 字节。"},
        {"mqtt", {{"comboBoxTLSOption", "#1"}, {"lineEditCaCrt", ca}}, "btnSetTLSOption", "MQTT",
         "%1 过大：TLS文件合计不能超过 65528 字节。"},
    });

    // The font comes from the file dialog, the logos from the list.
    setPageFileDialogForTest([this](PageFileDialogKind, QWidget*, const QString&, const QString&, const QString&) {
        return QStringList{huge};
    });
    CheckRows({{"fonts", {}, "btnAddFont", "字体", "%1 超过了本页可发送的字体文件大小上限 64 MiB。"}});
    const QString missingLogo = missing;
    CheckRows({{"logo", {}, "btnDownloadLogo", "LOGO",
                "%1 不能用作LOGO：需要可读取的图片，大小不超过 64 MiB，宽度至少 8 点。"}},
              [&](const char*, QWidget* page) { Child<QListWidget>(page, "listWidgetLogo")->addItem(huge); });
    // 256 entries, one past the 255 allowed per download; the count alone is reported, even though
    // every entry names a file that does not exist.
    CheckRows({{"logo", {}, "btnDownloadLogo", "LOGO", "列表中有 256 个LOGO，一次最多只能下载 255 个。"}},
              [&](const char*, QWidget* page) {
                  for (int i = 0; i < 256; ++i)
                      Child<QListWidget>(page, "listWidgetLogo")->addItem(missingLogo);
              });
}

} // namespace
