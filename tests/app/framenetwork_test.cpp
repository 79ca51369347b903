// The network page: addressing of both interfaces, name, port and priority
// to exact bytes; the refusal of octets and ports their fields cannot carry;
// restoring by click; the stored keys; the form and its texts.
#include "framenetwork.h"
#include "pagefixture.h"
#include "workcontroller.h"

#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTranslator>


namespace {

// Row names in the order the tests index them: 0 address, 1 mask, 2 gateway, 3 main DNS, 4 second
// DNS. Octet and the table of defaults further down both rely on this order.
const char* const kRows[] = {"IPAddress", "NetMask", "Gateway", "MainDNS", "SecondDNS"};

// Builds the object name of one octet edit, so Octet("WiFi", 3, 2) gives
// "lineEdit_Network_WiFiMainDNS_D2". The octet runs 0 to 3 and the row indexes kRows, with no
// range check.
QString Octet(const char* iface, int row, int octet)
{
    return QString::asprintf("lineEdit_Network_%s%s_D%d", iface, kRows[row], octet);
}

class FrameNetworkTest : public StoredPageTest<FrameNetwork> {
protected:
    // Fills the octets of one row from the left, one text each. A list shorter than four leaves
    // the remaining octets as they were.
    void SetOctets(const char* iface, int row, std::initializer_list<const char*> texts)
    {
        int octet = 0;
        for (const char* text : texts)
            SetText(page.get(), Octet(iface, row, octet++).toLatin1().constData(), QString::fromUtf8(text));
    }
};

// Each mode is clicked, then its interface's Set button, and exactly one request must come out
// with the listed bytes. A DHCP row and its once-only row differ only in the final byte, and the
// byte after 1F 49 is 00 for Ethernet and 01 for Wi-Fi.
TEST_F(FrameNetworkTest, AddressingBytesForEachMode)
{
    struct Row {
        const char* iface;
        const char* mode;
        const char* button;
        const char* bytes;
    };
    const char* fixedDefault = "1F 28 0F 19 00 1F 49 00 01 C0 A8 01 57 FF FF FF 00 C0 A8 01 01 "
                               "00 00 00 00 00 00 00 00 FE 1F 28 11 03 00 09 00 00";
    const std::vector<Row> rows = {
        {"Ethernet", "radioButtonEthernetDHCP", "btnSetEthernetIP", "1F 28 0F 05 00 1F 49 00 00 56 1F 28 11 03 00 09 00 00"},
        {"Ethernet", "radioButtonEthernetDHCPOnceOnly", "btnSetEthernetIP",
         "1F 28 0F 05 00 1F 49 00 00 56 1F 28 11 03 00 09 00 01"},
        {"Ethernet", "radioButtonEthernetFixedIP", "btnSetEthernetIP", fixedDefault},
        {"WiFi", "radioButtonWiFiDHCP", "btnSetWiFiIP", "1F 28 0F 05 00 1F 49 01 00 57 1F 28 11 03 00 09 01 00"},
        {"WiFi", "radioButtonWiFiDHCPOnceOnly", "btnSetWiFiIP", "1F 28 0F 05 00 1F 49 01 00 57 1F 28 11 03 00 09 01 01"},
    };
    // The DNS rows are emptied on every pass, before the mode is chosen, so the fixed row sees
    // them empty whatever an earlier pass left. The DHCP rows send a five-byte body, counted 05
    // 00, with no address at all.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        for (int octet = 0; octet < 4; ++octet) {
            SetText(page.get(), Octet(row.iface, 3, octet).toLatin1().constData(), "");
            SetText(page.get(), Octet(row.iface, 4, octet).toLatin1().constData(), "");
        }
        Click(page.get(), row.mode);
        Click(page.get(), row.button);
        EXPECT_EQ(TakeOnlyRequest(), row.bytes);
    }
    EXPECT_TRUE(messages.empty());
}

// Octets reach the printer only with a fixed address: there, one that its byte
// cannot carry, one that is no number and an empty one refuse the request; only a
// DNS row left wholly empty is no server and sends 0.0.0.0.
TEST_F(FrameNetworkTest, OctetsTheirByteCannotCarryRefuseAFixedAddress)
{
    Click(page.get(), "radioButtonEthernetFixedIP");
    // " 0 " and "+0" are both taken as 0, so surrounding blanks and a plus sign are accepted. The
    // main DNS goes out as FF 00 00 00 and the second as 08 08 04 04.
    SetOctets("Ethernet", 3, {"255", "0", " 0 ", "+0"});
    SetOctets("Ethernet", 4, {"8", "8", "4", "4"});
    Click(page.get(), "btnSetEthernetIP");
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 0F 19 00 1F 49 00 01 C0 A8 01 57 FF FF FF 00 C0 A8 01 01 "
                                 "FF 00 00 00 08 08 04 04 01 1F 28 11 03 00 09 00 00");
    // A row holding only empty and blank octets counts as wholly empty. It is sent as four zeros,
    // as the expected 00 00 00 00 shows.
    SetOctets("Ethernet", 3, {"", " ", "", ""});
    Click(page.get(), "btnSetEthernetIP");
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 0F 19 00 1F 49 00 01 C0 A8 01 57 FF FF FF 00 C0 A8 01 01 "
                                 "00 00 00 00 08 08 04 04 FE 1F 28 11 03 00 09 00 00");
    // With the main DNS filled again, one empty octet in it would make the row partial and so
    // refused. The loop over bad texts below depends on this.
    SetOctets("Ethernet", 3, {"1", "1", "1", "1"});
    // Address, mask and gateway have no empty meaning, so each one, left wholly empty, refuses the
    // request. Its four texts are put back before the next row, so only one row is empty at a
    // time.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE("row " + std::to_string(row) + " wholly empty");
        std::vector<QString> kept;
        for (int octet = 0; octet < 4; ++octet) {
            auto* edit = Child<QLineEdit>(page.get(), Octet("Ethernet", row, octet).toLatin1().constData());
            kept.push_back(edit->text());
            edit->clear();
        }
        Click(page.get(), "btnSetEthernetIP");
        ExpectRefused(page.get());
        for (int octet = 0; octet < 4; ++octet)
            SetText(page.get(), Octet("Ethernet", row, octet).toLatin1().constData(), kept[size_t(octet)]);
    }
    // Each bad text is tried alone in each of the 20 octets while the rest hold valid values. 256
    // and 300 overflow the byte, -1 is below it, 99999999999 overflows even a 32-bit int, abc, 1.5
    // and 0x1 are no decimal integer, and "" or " " leave one octet of a filled row empty.
    for (const char* bad : {"256", "300", "-1", "99999999999", "abc", "1.5", "", " ", "0x1"}) {
        for (int row = 0; row < 5; ++row) {
            for (int octet = 0; octet < 4; ++octet) {
                SCOPED_TRACE(std::string(bad) + " in row " + std::to_string(row) + " octet " + std::to_string(octet));
                const QByteArray name = Octet("Ethernet", row, octet).toLatin1();
                auto* edit = Child<QLineEdit>(page.get(), name.constData());
                const QString kept = edit->text();
                edit->setText(bad);
                Click(page.get(), "btnSetEthernetIP");
                ExpectRefused(page.get());
                // The kept text goes back before the next octet, so exactly one octet is bad per
                // click.
                edit->setText(kept);
            }
        }
    }
    // The disabled grid of a DHCP mode stops nothing.
    Click(page.get(), "radioButtonWiFiDHCP");
    // The first Wi-Fi octet is set only after DHCP is chosen, so its 300 sits in a grid the
    // request does not read. The once-only click that follows still holds it and also goes out.
    SetText(page.get(), "lineEdit_Network_WiFiIPAddress_D0", "300");
    Click(page.get(), "btnSetWiFiIP");
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 0F 05 00 1F 49 01 00 57 1F 28 11 03 00 09 01 00");
    Click(page.get(), "radioButtonWiFiDHCPOnceOnly");
    Click(page.get(), "btnSetWiFiIP");
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 0F 05 00 1F 49 01 00 57 1F 28 11 03 00 09 01 01");
    EXPECT_TRUE(messages.empty());
}

// Rows run in order on one page, so each text replaces the previous one in the same edit. The port
// goes as two little-endian bytes: 9100 is 0x238C, sent 8C 23, and 65535 is FF FF. Letters, a
// capital O for zero, anything above 65535 or a negative value refuses the request.
TEST_F(FrameNetworkTest, NameAndPortBytes)
{
    struct Row {
        const char* edit;
        QString text;
        const char* button;
        const char* bytes; // nullptr: refused
    };
    // The name body is 1F 4E, the name's UTF-8 bytes, a 00 and one more byte. Its count for
    // "Printer", 0B 00, is 11, that whole body, and an empty name still sends the 00, counted 04
    // 00.
    const std::vector<Row> rows = {
        {"lineEdit_Network_TCPPrintPortNumber", "9100", "btnSetTCPPrintPortNumber", "1F 28 11 03 00 06 8C 23"},
        {"lineEdit_Network_TCPPrintPortNumber", "65535", "btnSetTCPPrintPortNumber", "1F 28 11 03 00 06 FF FF"},
        {"lineEdit_Network_TCPPrintPortNumber", " 0", "btnSetTCPPrintPortNumber", "1F 28 11 03 00 06 00 00"},
        {"lineEdit_Network_TCPPrintPortNumber", "", "btnSetTCPPrintPortNumber", nullptr},
        {"lineEdit_Network_TCPPrintPortNumber", "port", "btnSetTCPPrintPortNumber", nullptr},
        {"lineEdit_Network_TCPPrintPortNumber", "91OO", "btnSetTCPPrintPortNumber", nullptr},
        {"lineEdit_Network_TCPPrintPortNumber", "65536", "btnSetTCPPrintPortNumber", nullptr},
        {"lineEdit_Network_TCPPrintPortNumber", "65636", "btnSetTCPPrintPortNumber", nullptr},
        {"lineEdit_Network_TCPPrintPortNumber", "-1", "btnSetTCPPrintPortNumber", nullptr},
        {"lineEdit_Network_PrinterNetworkName", "Printer", "btnSetPrinterNetworkName",
         "1F 28 0F 0B 00 1F 4E 50 72 69 6E 74 65 72 00 17"},
        {"lineEdit_Network_PrinterNetworkName", "", "btnSetPrinterNetworkName", "1F 28 0F 04 00 1F 4E 00 51"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        SetText(page.get(), row.edit, row.text);
        Click(page.get(), row.button);
        // A null bytes entry means the click must be refused and send no request.
        if (row.bytes)
            EXPECT_EQ(TakeOnlyRequest(), row.bytes);
        else
            ExpectRefused(page.get());
    }
    // 130 characters go out as 128, never cut inside a character.
    SetText(page.get(), "lineEdit_Network_PrinterNetworkName", QString(130, 'n'));
    // The 137 bytes are seven before the name (1F 28 0F, the count, 1F 4E), 128 bytes of name, the
    // 00 and one last byte. The two characters beyond 128 are dropped.
    Click(page.get(), "btnSetPrinterNetworkName");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data.size(), 6 + 2 + 128 + 1);
    EXPECT_EQ(requests[0].data.mid(7, 129), QByteArray(128, 'n') + QByteArray(1, '\0'));
    requests.clear();
    // 43 characters of three UTF-8 bytes each make 129 bytes, one over 128, so the whole last
    // character is dropped. That leaves 42 characters, 126 bytes, followed by the 00.
    SetText(page.get(), "lineEdit_Network_PrinterNetworkName", QString(43, QChar(0x4E2D)));
    Click(page.get(), "btnSetPrinterNetworkName");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data.mid(7, 127), QString(42, QChar(0x4E2D)).toUtf8() + QByteArray(1, '\0'));
}

// The list starts in the restored order GPRS, Ethernet, WiFi. Set sends each row's code letter
// joined by commas: G,E,W is 47 2C 45 2C 57, counted 05 00.
TEST_F(FrameNetworkTest, PriorityRowsMoveAndGoOut)
{
    auto* list = Child<QListWidget>(page.get(), "listWidgetNetworkPriority");
    auto texts = [&] {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    };
    ASSERT_EQ(texts(), (QStringList{"GPRS", "Ethernet(Ethernet)", "WiFi"}));
    Click(page.get(), "btnSetNetworkPriority");
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 10 06 05 00 47 2C 45 2C 57");

    // No current row, Up on the first, Down on the last: nothing moves.
    list->setCurrentRow(-1);
    Click(page.get(), "btnNetworkMoveUp");
    Click(page.get(), "btnNetworkMoveDown");
    list->setCurrentRow(0);
    Click(page.get(), "btnNetworkMoveUp");
    list->setCurrentRow(2);
    Click(page.get(), "btnNetworkMoveDown");
    EXPECT_EQ(texts(), (QStringList{"GPRS", "Ethernet(Ethernet)", "WiFi"}));

    list->setCurrentRow(0);
    Click(page.get(), "btnNetworkMoveDown");
    EXPECT_EQ(texts(), (QStringList{"Ethernet(Ethernet)", "GPRS", "WiFi"}));
    // The current row follows the moved item, so the Up that follows moves the same item back.
    EXPECT_EQ(list->currentRow(), 1);
    Click(page.get(), "btnSetNetworkPriority");
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 10 06 05 00 45 2C 47 2C 57");
    Click(page.get(), "btnNetworkMoveUp");
    EXPECT_EQ(texts(), (QStringList{"GPRS", "Ethernet(Ethernet)", "WiFi"}));
    EXPECT_EQ(list->currentRow(), 0);
    // Moving rows sends nothing; only Set does, and the earlier Set's request was already taken.
    EXPECT_TRUE(requests.empty());

    // An emptied list still sends the command, with a zero count and no letters.
    list->clear();
    Click(page.get(), "btnSetNetworkPriority");
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 10 06 00 00");
}

TEST_F(FrameNetworkTest, RestoreClicksTheStoredModeAndKeepsEveryKey)
{
    // First run: DHCP on both interfaces, the grids disabled, the defaults.
    EXPECT_TRUE(Child<QRadioButton>(page.get(), "radioButtonEthernetDHCP")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(page.get(), "radioButtonWiFiDHCP")->isChecked());
    EXPECT_FALSE(Child<QFrame>(page.get(), "frame_Network_EthernetNetworkInterfaceAddresses")->isEnabled());
    EXPECT_FALSE(Child<QFrame>(page.get(), "frame_Network_WiFiNetworkInterfaceAddresses")->isEnabled());
    // One row of defaults per kRows entry, shared by both interfaces.
    const std::vector<std::vector<const char*>> defaults = {{"192", "168", "1", "87"}, {"255", "255", "255", "0"},
                                                            {"192", "168", "1", "1"},  {"1", "1", "1", "1"},
                                                            {"1", "0", "0", "1"}};
    for (const char* iface : {"Ethernet", "WiFi"})
        for (int row = 0; row < 5; ++row)
            for (int octet = 0; octet < 4; ++octet)
                EXPECT_EQ(Child<QLineEdit>(page.get(), Octet(iface, row, octet).toLatin1().constData())->text(),
                          defaults[row][octet]);
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEdit_Network_PrinterNetworkName")->text(), "Printer");
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEdit_Network_TCPPrintPortNumber")->text(), "9100");

    auto settings = store();
    page->saveSettings(settings.get());
    // The 47 keys are the 40 octets, the name, the port, four DHCP radio buttons and the priority
    // list. The fixed-address buttons are not stored; a fixed address is restored when both DHCP
    // keys of its interface are false.
    EXPECT_EQ(settings->allKeys().size(), 47);
    for (const QString& key : settings->allKeys())
        EXPECT_TRUE(key.startsWith("FrameNetwork/")) << key.toStdString();
    EXPECT_FALSE(settings->contains("FrameNetwork/radioButtonEthernetFixedIP"));

    // Fixed on Ethernet, DHCP once on Wi-Fi, other values, a list with an unknown code.
    settings->setValue("FrameNetwork/radioButtonEthernetDHCP", false);
    settings->setValue("FrameNetwork/radioButtonEthernetDHCPOnceOnly", false);
    settings->setValue("FrameNetwork/radioButtonWiFiDHCP", false);
    settings->setValue("FrameNetwork/radioButtonWiFiDHCPOnceOnly", true);
    settings->setValue("FrameNetwork/lineEdit_Network_WiFiGateway_D3", "254");
    settings->setValue("FrameNetwork/lineEdit_Network_PrinterNetworkName", "Kitchen");
    // The list is stored as code letters. "x" is no known code, so the restored list holds only
    // WiFi and GPRS, and saving writes back just W and G.
    settings->setValue("FrameNetwork/listWidgetNetworkPriority", QStringList{"W", "x", "G"});
    FrameNetwork again;
    again.restoreSettings(settings.get());
    EXPECT_TRUE(Child<QRadioButton>(&again, "radioButtonEthernetFixedIP")->isChecked());
    // Restoring clicks the stored mode, so each grid's enabled state follows it: enabled for the
    // fixed Ethernet address, disabled for once-only DHCP on Wi-Fi.
    EXPECT_TRUE(Child<QFrame>(&again, "frame_Network_EthernetNetworkInterfaceAddresses")->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(&again, "radioButtonWiFiDHCPOnceOnly")->isChecked());
    EXPECT_FALSE(Child<QFrame>(&again, "frame_Network_WiFiNetworkInterfaceAddresses")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(&again, "lineEdit_Network_WiFiGateway_D3")->text(), "254");
    EXPECT_EQ(Child<QLineEdit>(&again, "lineEdit_Network_PrinterNetworkName")->text(), "Kitchen");
    auto* list = Child<QListWidget>(&again, "listWidgetNetworkPriority");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "WiFi");
    EXPECT_EQ(list->item(1)->text(), "GPRS");
    again.saveSettings(settings.get());
    EXPECT_EQ(settings->value("FrameNetwork/listWidgetNetworkPriority").toStringList(), (QStringList{"W", "G"}));
    EXPECT_EQ(settings->value("FrameNetwork/radioButtonEthernetDHCP").toBool(), false);
    EXPECT_EQ(settings->value("FrameNetwork/radioButtonWiFiDHCPOnceOnly").toBool(), true);

    // Both true restore DHCP; an empty list comes back empty.
    settings->setValue("FrameNetwork/radioButtonEthernetDHCP", true);
    // When both DHCP keys of an interface are true, plain DHCP is the one restored.
    settings->setValue("FrameNetwork/radioButtonEthernetDHCPOnceOnly", true);
    settings->setValue("FrameNetwork/listWidgetNetworkPriority", QStringList());
    FrameNetwork third;
    third.restoreSettings(settings.get());
    EXPECT_TRUE(Child<QRadioButton>(&third, "radioButtonEthernetDHCP")->isChecked());
    EXPECT_EQ(Child<QListWidget>(&third, "listWidgetNetworkPriority")->count(), 0);
}

// A page that was never restored has no button checked, both grids enabled, every edit empty and
// an empty list. The defaults checked earlier therefore all come from restoreSettings.
TEST_F(FrameNetworkTest, FormBeforeRestore)
{
    FrameNetwork fresh;
    EXPECT_EQ(fresh.objectName(), "FrameNetwork");
    EXPECT_EQ(fresh.size(), QSize(741, 617));
    EXPECT_EQ(fresh.minimumWidth(), 640);
    EXPECT_EQ(fresh.frameShape(), QFrame::StyledPanel);
    for (QRadioButton* radio : fresh.findChildren<QRadioButton*>())
        EXPECT_FALSE(radio->isChecked()) << radio->objectName().toStdString();
    EXPECT_TRUE(Child<QFrame>(&fresh, "frame_Network_EthernetNetworkInterfaceAddresses")->isEnabled());
    EXPECT_TRUE(Child<QFrame>(&fresh, "frame_Network_WiFiNetworkInterfaceAddresses")->isEnabled());
    const QList<QLineEdit*> edits = fresh.findChildren<QLineEdit*>();
    // 42 edits: the 40 octets plus the name and the port.
    EXPECT_EQ(edits.size(), 42);
    for (QLineEdit* edit : edits)
        EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    EXPECT_EQ(Child<QListWidget>(&fresh, "listWidgetNetworkPriority")->count(), 0);
    for (const char* iface : {"Ethernet", "WiFi"})
        for (int row = 0; row < 5; ++row)
            for (int octet = 0; octet < 4; ++octet) {
                auto* edit = Child<QLineEdit>(&fresh, Octet(iface, row, octet).toLatin1().constData());
                EXPECT_EQ(edit->minimumSize(), QSize(40, 24));
                EXPECT_EQ(edit->maximumSize(), QSize(40, 24));
            }
    // Focus follows creation: the Wi-Fi group, on the right, comes first.
    QWidget* first = Child<QWidget>(&fresh, "radioButtonWiFiDHCP");
    QWidget* ethernet = Child<QWidget>(&fresh, "radioButtonEthernetDHCP");
    int steps = 0;
    // Walks the focus chain from the Wi-Fi DHCP button until it reaches the Ethernet one. The
    // 200-step cap ends the walk if Ethernet is never reached, and the check below then fails.
    for (QWidget* w = first; w && w != ethernet && steps < 200; w = w->nextInFocusChain())
        ++steps;
    EXPECT_LT(steps, 200);
    // Three dot labels per row, five rows, two interfaces: 30.
    EXPECT_EQ(fresh.findChildren<QLabel*>(QRegularExpression("_Dot[123]$")).size(), 30);
}

TEST_F(FrameNetworkTest, ShowsItsTexts)
{
    EXPECT_EQ(page->windowTitle(), "Network");
    auto translated = TranslatedPage<FrameNetwork>();
    auto settings = store();
    // The translator is installed only while restoreSettings runs. The list rows it fills then
    // carry the Chinese text, as "Ethernet(以太网)" below shows.
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/translations/zh_CN.qm"));
    QCoreApplication::installTranslator(&translator);
    translated->restoreSettings(settings.get());
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(translated->windowTitle(), "网络");
    // The field labels and dots stay in English, with their leading blanks, under the Chinese
    // translation.
    ExpectTexts(translated.get(), {
                                      {"radioButtonEthernetDHCPOnceOnly", "DHCP仅一次(获取到IP后自动转为固定IP)"},
                                      {"radioButtonWiFiFixedIP", "固定IP"},
                                      {"btnSetWiFiIP", "设置 WiFi IP"},
                                      {"groupBox_Network_EthernetNetworkInterfaceInformation", "以太网 IP"},
                                      {"btnSetEthernetIP", "设置 以太网 IP"},
                                      {"groupBoxNetworkPriority", "网络优先级"},
                                      {"btnSetNetworkPriority", "设置网络优先级"},
                                      {"btnNetworkMoveUp", "上移"},
                                      {"btnNetworkMoveDown", "下移"},
                                      {"groupBox_Network_PrinterNetworkName", "打印机网络名称"},
                                      {"btnSetPrinterNetworkName", "设置打印机网络名称"},
                                      {"groupBox_Network_TCPPrintPortNumber", "TCP打印端口号"},
                                      {"btnSetTCPPrintPortNumber", "设置TCP打印端口号"},
                                      {"groupBox_Network_WiFiNetworkInterfaceInformation", "WiFi IP"},
                                      {"radioButtonWiFiDHCP", "DHCP"},
                                      {"label_Network_WiFiIPAddress", "IP Address"},
                                      {"label_Network_EthernetNetMask", " NetMask"},
                                      {"label_Network_WiFiGateway", " Gateway"},
                                      {"label_Network_EthernetMainDNS", "Main DNS"},
                                      {"label_Network_WiFiSecondDNS", " Second DNS"},
                                      {"label_Network_WiFiIPAddress_Dot2", "."},
                                  });
    EXPECT_EQ(Child<QListWidget>(translated.get(), "listWidgetNetworkPriority")->item(1)->text(), "Ethernet(以太网)");
    EXPECT_EQ(Child<QLabel>(translated.get(), "label_Network_EthernetIPAddress")->alignment(),
              Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
}

// The three clicks reach the file through the worker, and the file holds their requests back to
// back in click order: Ethernet DHCP, port 9100, then the default priority.
TEST_F(FrameNetworkTest, ButtonsReachAFilePortThroughTheWorker)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray written = WriteThroughFilePort(dir.filePath("network.bin"), [&] {
        Click(page.get(), "btnSetEthernetIP");
        Click(page.get(), "btnSetTCPPrintPortNumber");
        Click(page.get(), "btnSetNetworkPriority");
    });
    EXPECT_EQ(Hex(written), "1F 28 0F 05 00 1F 49 00 00 56 1F 28 11 03 00 09 00 00 "
                            "1F 28 11 03 00 06 8C 23 1F 28 10 06 05 00 47 2C 45 2C 57");
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameNetworkTest, Screenshot) { CheckTabInView("network", "framenetwork.png"); }

} // namespace
