// The Bluetooth page: name and PIN cut on characters, device class and address
// from hexadecimal fields that refuse what a byte cannot carry, the four switches,
// the real worker into a FILE port, stored and sealed keys, the form and its texts.
#include "framebluetooth.h"
#include "pagefixture.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>

#include <memory>

namespace {

// Each row ties a settings key (the page name, a slash and the field's object name) to that field,
// how it is stored and its default. A page restored from the store sends these defaults, so the
// clicks below with nothing typed expect Printer, 9620, class 00 1F 00 and an address of six 00
// bytes.
const SettingBindings kExpectedKeys = {
    {"FrameBluetooth/lineEditBluetoothName", "lineEditBluetoothName", BindingKind::Text, "Printer"},
    {"FrameBluetooth/lineEditBluetoothPassword", "lineEditBluetoothPassword", BindingKind::SecretText, "9620"},
    {"FrameBluetooth/lineEditBluetoothDeviceClassB0", "lineEditBluetoothDeviceClassB0", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothDeviceClassB1", "lineEditBluetoothDeviceClassB1", BindingKind::Text, "1F"},
    {"FrameBluetooth/lineEditBluetoothDeviceClassB2", "lineEditBluetoothDeviceClassB2", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothAddressB0", "lineEditBluetoothAddressB0", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothAddressB1", "lineEditBluetoothAddressB1", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothAddressB2", "lineEditBluetoothAddressB2", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothAddressB3", "lineEditBluetoothAddressB3", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothAddressB4", "lineEditBluetoothAddressB4", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothAddressB5", "lineEditBluetoothAddressB5", BindingKind::Text, "00"},
};

// Object names of the three buttons that send what the fields hold; the switch buttons are named
// in their own test.
const char kNameAndPin[] = "btnSetBluetoothNameAndPassword";
const char kDeviceClass[] = "btnSetBluetoothDeviceClass";
const char kAddress[] = "btnSetBluetoothAddress";

// Class fields in the order their bytes go out, so typed[i] below becomes byte i after the header.
const char* const kClassFields[] = {"lineEditBluetoothDeviceClassB0", "lineEditBluetoothDeviceClassB1",
                                    "lineEditBluetoothDeviceClassB2"};
// Address fields in sending order, B0 first, so address[i] below becomes byte i after the header.
const char* const kAddressFields[] = {"lineEditBluetoothAddressB0", "lineEditBluetoothAddressB1",
                                      "lineEditBluetoothAddressB2", "lineEditBluetoothAddressB3",
                                      "lineEditBluetoothAddressB4", "lineEditBluetoothAddressB5"};

using FrameBluetoothTest = StoredPageTest<FrameBluetooth>;

// The two bytes after 1F 28 0F count the bytes that follow, low byte first: 1F 42, seven name
// bytes, 00, four PIN bytes, 00 and the last byte make 16, so Printer and 9620 give 10 00. The
// last byte is the XOR of every byte from 1F 42 on: 1F^42 is 5D for empty fields, and abc XORs to
// 60, giving 3D.
TEST_F(FrameBluetoothTest, NameAndPinBytes)
{
    struct Row {
        QString name, pin;
        std::string bytes;
    };
    // Each of these characters takes two bytes in UTF-8, so fifty make 100, one more than the 99
    // the name row shows will fit. The PIN keeps 98 bytes, and its count is 2+1+98+1+1 = 103, hex
    // 67.
    const QString e50(50, QChar(0xE9)); // 100 bytes
    // In the 150-character row the count is 2+99+1+1+1 = 104, hex 68, and ninety-nine a bytes XOR
    // to 61, so the last byte is 5D^61 = 3C.
    const std::vector<Row> rows = {
        {"", "", "1F 28 0F 05 00 1F 42 00 00 5D"},
        {"abc", "", "1F 28 0F 08 00 1F 42 61 62 63 00 00 3D"},
        {"Printer", "9620", "1F 28 0F 10 00 1F 42 50 72 69 6E 74 65 72 00 39 36 32 30 00 16"},
        // 150 characters go as 99; 50 two-byte characters as 49 of them, never half of one.
        {QString(150, QLatin1Char('a')), "", "1F 28 0F 68 00 1F 42 " + Hex(QByteArray(99, 'a')) + " 00 00 3C"},
        {"", e50, "1F 28 0F 67 00 1F 42 00 " + Hex(QString(49, QChar(0xE9)).toUtf8()) + " 00 37"},
    };
    for (const Row& row : rows) {
        // Only the first eight characters of each field go into the trace, so a failing long row
        // stays readable.
        SCOPED_TRACE(row.name.left(8).toStdString() + " / " + row.pin.left(8).toStdString());
        // Both fields are set on every pass, so no row keeps the previous row's text.
        SetText(page.get(), "lineEditBluetoothName", row.name);
        SetText(page.get(), "lineEditBluetoothPassword", row.pin);
        Click(page.get(), kNameAndPin);
        EXPECT_EQ(TakeOnlyRequest(), row.bytes);
    }
    // Cutting a long name or PIN is silent: no row may leave anything in messages.
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameBluetoothTest, HexadecimalFieldsBytes)
{
    // With nothing typed, the class fields hold their stored defaults 00, 1F and 00.
    Click(page.get(), kDeviceClass);
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 74 03 00 00 1F 00");
    // Letter case, a 0x or 0X prefix and blanks around the number are all accepted: ff becomes FF,
    // and both 0X0 and " 0 " become 00.
    const std::vector<QString> typed = {"ff", "0X0", " 0 "};
    for (int i = 0; i < 3; ++i)
        SetText(page.get(), kClassFields[i], typed[i]);
    Click(page.get(), kDeviceClass);
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 74 03 00 FF 00 00");

    Click(page.get(), kAddress);
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 62 06 00 00 00 00 00 00 00");
    // A single digit and a leading plus sign are accepted as well: 1 becomes 01 and +E5 becomes
    // E5, while -1 is refused in the next test.
    const std::vector<QString> address = {"1", "0x2b", " 3C ", "d4", "+E5", "F6"};
    for (int i = 0; i < 6; ++i)
        SetText(page.get(), kAddressFields[i], address[i]);
    Click(page.get(), kAddress);
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 62 06 00 01 2B 3C D4 E5 F6");
    EXPECT_TRUE(messages.empty());
}

// A value a byte cannot carry, a text that is no hexadecimal number and an empty
// field, in any one of the nine fields, refuse the request.
TEST_F(FrameBluetoothTest, HexadecimalValuesTheFieldCannotCarryAreRefused)
{
    // All nine fields paired with the button that sends them; with eleven values this gives 99
    // cases.
    std::vector<std::pair<const char*, const char*>> fields; // (field, its button)
    for (const char* field : kClassFields)
        fields.push_back({field, kDeviceClass});
    for (const char* field : kAddressFields)
        fields.push_back({field, kAddress});
    // 100 is 256, one past FF. FFFFFFFF and the twenty nines are far past a byte. ZZ, x, 1g and a
    // bare 0x are not hexadecimal numbers, and the empty and blank texts have no digits at all.
    for (const char* value : {"100", "1ff", "-1", "FFFFFFFF", "99999999999999999999", "ZZ", "x", "1g", "0x", "", " "}) {
        for (const auto& [field, button] : fields) {
            // Every case gets a new page restored from the store. The other eight fields then hold
            // valid defaults, so only the field under test can cause the refusal, and no value
            // carries over into the next case.
            FrameBluetooth fresh;
            auto settings = store();
            fresh.restoreSettings(settings.get());
            SetText(&fresh, field, value);
            // Clearing both lists after setup leaves ExpectRefused only what this one click
            // produced.
            requests.clear();
            messages.clear();
            Click(&fresh, button);
            ExpectRefused(&fresh, std::string(field) + " = " + value);
        }
    }
}

// The rows differ only in their last two bytes: 04 for the multi-link buttons and 05 for BLE
// pairing, then 01 to enable and 00 to disable.
TEST_F(FrameBluetoothTest, SwitchesSendTheirBytesOnEveryClick)
{
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"btnEnableBluetoothMultiLink", "1F 28 11 02 00 04 01"},
        {"btnDisableBluetoothMultiLink", "1F 28 11 02 00 04 00"},
        {"btnEnableBLEPairing", "1F 28 11 02 00 05 01"},
        {"btnDisableBLEPairing", "1F 28 11 02 00 05 00"},
    };
    // Each button is clicked twice and both requests must carry the same bytes, so a repeated
    // click neither toggles nor gets skipped.
    for (const auto& [button, bytes] : rows) {
        Click(page.get(), button);
        Click(page.get(), button);
        ASSERT_EQ(requests.size(), 2u) << button;
        EXPECT_EQ(Hex(requests[0].data), bytes);
        EXPECT_EQ(Hex(requests[1].data), bytes);
        // Clearing between buttons keeps the expected count at two for every row.
        requests.clear();
    }
}

TEST_F(FrameBluetoothTest, ButtonsReachAFilePortThroughTheWorker)
{
    // QTemporaryDir removes the directory and the written file when it goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray written = WriteThroughFilePort(dir.filePath("bluetooth.bin"), [&] {
        Click(page.get(), kNameAndPin);
        Click(page.get(), kDeviceClass);
        Click(page.get(), "btnDisableBLEPairing");
    });
    // The three requests land back to back in click order with nothing between them. The name and
    // PIN bytes equal the Printer row of NameAndPinBytes, because the page holds its stored
    // defaults.
    EXPECT_EQ(Hex(written), "1F 28 0F 10 00 1F 42 50 72 69 6E 74 65 72 00 39 36 32 30 00 16 "
                            "1F 28 74 03 00 00 1F 00 1F 28 11 02 00 05 00");
}

TEST_F(FrameBluetoothTest, StoredKeys)
{
    CheckStoredKeys<FrameBluetooth>(kExpectedKeys);
    // Only the PIN key is expected to be sealed; the name and the nine hexadecimal fields are
    // stored as plain text.
    CheckSealedSecrets<FrameBluetooth>({"FrameBluetooth/lineEditBluetoothPassword"});
}

TEST_F(FrameBluetoothTest, FormAsDesigned)
{
    FrameBluetooth fresh;
    EXPECT_EQ(fresh.objectName(), "FrameBluetooth");
    EXPECT_EQ(fresh.size(), QSize(489, 501));
    EXPECT_EQ(fresh.frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(fresh.frameShadow(), QFrame::Raised);
    EXPECT_EQ(Child<QLineEdit>(&fresh, "lineEditBluetoothPassword")->echoMode(), QLineEdit::Password);

    // The five groups stack in column 0, rows 0 to 4. There is a spacer beside the device-class
    // row and a 20 by 40 spacer below the last group.
    auto* top = Child<QGridLayout>(&fresh, "gridLayout_4");
    ASSERT_NE(top, nullptr);
    const std::vector<std::pair<int, const char*>> groups = {
        {0, "groupBoxBluetoothNameAndPassword"}, {1, "groupBoxBluetoothDeviceClass"}, {2, "groupBoxBluetoothAddress"},
        {3, "groupBoxBluetoothMultiLink"},       {4, "groupBoxBLEPairing"}};
    for (const auto& [row, group] : groups)
        EXPECT_EQ(top->itemAtPosition(row, 0)->widget(), Child<QWidget>(&fresh, group)) << group;
    ASSERT_NE(top->itemAtPosition(1, 1)->spacerItem(), nullptr);
    ASSERT_NE(top->itemAtPosition(5, 0)->spacerItem(), nullptr);
    EXPECT_EQ(top->itemAtPosition(5, 0)->spacerItem()->sizeHint(), QSize(20, 40));

    // The hexadecimal fields stand left to right from B0, each 40 by 24.
    auto* address = Child<QGridLayout>(&fresh, "gridLayout_2");
    for (int i = 0; i < 6; ++i) {
        auto* field = Child<QLineEdit>(&fresh, kAddressFields[i]);
        EXPECT_EQ(address->itemAtPosition(0, i)->widget(), field) << i;
        EXPECT_EQ(field->minimumSize(), QSize(40, 24));
        EXPECT_EQ(field->maximumSize(), QSize(40, 24));
    }
    auto* deviceClass = Child<QGridLayout>(&fresh, "gridLayout_3");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(deviceClass->itemAtPosition(0, i)->widget(), Child<QWidget>(&fresh, kClassFields[i])) << i;
    // Children in the order the form makes them.
    QStringList order;
    // Sibling order differs from screen order, so moving a field means changing its grid cell,
    // which the loop above checks.
    for (QObject* child : Child<QWidget>(&fresh, "groupBoxBluetoothAddress")->children())
        if (child->isWidgetType())
            order << child->objectName();
    EXPECT_EQ(order, (QStringList{"lineEditBluetoothAddressB1", "lineEditBluetoothAddressB5",
                                  "lineEditBluetoothAddressB3", "lineEditBluetoothAddressB0",
                                  "lineEditBluetoothAddressB2", "lineEditBluetoothAddressB4", "btnSetBluetoothAddress"}));

    // One slot per button, seven in all, in this order.
    EXPECT_EQ(SlotNames(&fresh), (QStringList{"on_btnSetBluetoothNameAndPassword_clicked",
                                      "on_btnSetBluetoothDeviceClass_clicked", "on_btnSetBluetoothAddress_clicked",
                                      "on_btnEnableBluetoothMultiLink_clicked",
                                      "on_btnDisableBluetoothMultiLink_clicked", "on_btnEnableBLEPairing_clicked",
                                      "on_btnDisableBLEPairing_clicked"}));
}

TEST_F(FrameBluetoothTest, ShowsItsTexts)
{
    const std::unique_ptr<FrameBluetooth> translated = TranslatedPage<FrameBluetooth>();
    EXPECT_EQ(translated->windowTitle(), "蓝牙");
    ExpectTexts(translated.get(), {
                                      {"groupBoxBluetoothNameAndPassword", "设置蓝牙名称和密码"},
                                      {"btnSetBluetoothNameAndPassword", "设置蓝牙名称和密码"},
                                      {"labelBluetoothName", "蓝牙名称"},
                                      {"labelBluetoothPassword", "蓝牙密码"},
                                      {"groupBoxBluetoothDeviceClass", "设置蓝牙设备类型"},
                                      {"btnSetBluetoothDeviceClass", "设置蓝牙设备类型"},
                                      {"groupBoxBluetoothAddress", "设置蓝牙地址"},
                                      {"btnSetBluetoothAddress", "设置蓝牙地址"},
                                      {"groupBoxBluetoothMultiLink", "设置蓝牙多连接"},
                                      {"btnEnableBluetoothMultiLink", "启用"},
                                      {"btnDisableBluetoothMultiLink", "禁用"},
                                      {"labelMultiLinkTips", "提示：多连接模式下SPP速度比单连接慢"},
                                      {"groupBoxBLEPairing", "设置BLE配对"},
                                      {"btnEnableBLEPairing", "启用"},
                                      {"btnDisableBLEPairing", "禁用"},
                                      {"labelBLEPairingTips", "提示：BLE启用配对的速度比没有配对的速度慢"},
                                  });
    auto settings = store();
    // Restoring before the screenshot makes the image show the stored values in the fields.
    translated->restoreSettings(settings.get());
    SaveScreenshot(translated.get(), "framebluetooth.png");
}

} // namespace
