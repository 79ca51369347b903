/*
 * Tests how ParaForm builds tabs from a table of page types: which keys become tabs and in what
 * order, which tab is selected again from "ParaForm/DefaultTab", and how restore and save reach
 * each page. FakePage<Index> takes its key and title from kKeys and kTitles by index and writes
 * each create, restore and save into a shared journal, so the tests can check the order of calls.
 * Each test installs a page table, builds a fresh ParaForm and restores it from the fixture's
 * settings.
 */
#include "appfixture.h"

#include <QTabWidget>

namespace {

// The keys the tab host knows, in the order it compares them, with the tab texts.
const char* const kKeys[] = {"basic",   "system",  "label",     "blackmarker", "firmware", "fonts",  "hardware",
                             "wifi",    "network", "bluetooth", "usb",         "cutter",   "mqtt",   "mqttplus",
                             "gprs",    "dip",     "logo",      "qrcode",      "ticketalarm", "websocket"};
// Matched to kKeys by position, so both arrays must stay the same length and order.
const char* const kTitles[] = {"Basic",  "System",  "Label",     "BlackMarker", "Firmware", "Fonts", "Hardware",
                               "WiFi",   "Network", "Bluetooth", "USB",         "Cutter",   "MQTT",  "MQTT",
                               "GPRS",   "DIP",     "LOGO",      "Qrcode",      "Ticket Alarm", "WebSocket"};
// Must equal the length of both arrays, because allTypes builds FakePage<0> through
// FakePage<kKnown - 1>.
constexpr int kKnown = 20;

std::vector<std::string>& journal()
{
    // A function-local static shared by every page and test, so SetUp clears it before each test.
    static std::vector<std::string> lines;
    return lines;
}

// A page as the tab host sees one: constructor with a parent, a title, restore and save.
template <int Index>
class FakePage : public QWidget {
public:
    explicit FakePage(QWidget* parent) : QWidget(parent)
    {
        setWindowTitle(kTitles[Index]);
        journal().push_back(std::string("create ") + kKeys[Index]);
    }
    void restoreSettings(QSettings* settings)
    {
        // Tagged already, and not yet in the tab widget.
        journal().push_back(std::string("restore ") + property("TabName").toString().toStdString() +
                            (parentWidget() ? " parented" : ""));
        // Reads "Fake/<key>", which is empty when nothing has been saved yet.
        value = settings->value(QString("Fake/") + kKeys[Index]).toString();
    }
    void saveSettings(QSettings* settings)
    {
        journal().push_back(std::string("save ") + kKeys[Index]);
        // Appending "+" makes a save-then-restore round trip visible: an empty value comes back as
        // "+".
        settings->setValue(QString("Fake/") + kKeys[Index], value + "+");
    }
    QString value;
};

// Expands to one ParaPageType per index, each tied to the key at that index.
template <int... I>
std::vector<ParaPageType> typesFor(std::integer_sequence<int, I...>)
{
    return {paraPageType<FakePage<I>>(kKeys[I])...};
}

std::vector<ParaPageType> allTypes()
{
    // Includes "mqttplus", which the form's own key list never turns into a tab.
    return typesFor(std::make_integer_sequence<int, kKnown>());
}

class ParaFormTest : public AppTest {
protected:
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<ParaForm> form;

    void SetUp() override
    {
        AppTest::SetUp();
        journal().clear();
        settings = store();
    }

    QTabWidget* tabs() { return form->findChild<QTabWidget*>("tabs"); }

    void restore(std::vector<ParaPageType> types)
    {
        // The table must be in place before the form is constructed and restored.
        ParaForm::setPageTypesForTest(std::move(types));
        form = std::make_unique<ParaForm>();
        form->restoreSettings(settings.get());
    }

    QStringList tabTexts()
    {
        QStringList texts;
        for (int i = 0; i < tabs()->count(); ++i)
            texts << tabs()->tabText(i);
        return texts;
    }
};

TEST_F(ParaFormTest, BuiltInListGivesNineteenTabsInOrder)
{
    restore(allTypes());
    // The form orders tabs by its own key list, not by kKeys: GPRS and WebSocket come before DIP.
    EXPECT_EQ(tabTexts(), QStringList({"Basic", "System", "Label", "BlackMarker", "Firmware", "Fonts", "Hardware",
                                       "WiFi", "Network", "Bluetooth", "USB", "Cutter", "MQTT", "GPRS", "WebSocket",
                                       "DIP", "LOGO", "Qrcode", "Ticket Alarm"}));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    // The first page is created and then restored before any other page; the bare "restore basic"
    // shows it has no parent yet.
    ASSERT_GE(journal().size(), 2u);
    EXPECT_EQ(journal()[0], "create basic");
    EXPECT_EQ(journal()[1], "restore basic");
    // mqttplus is known to the table but is never created, restored or saved.
    for (const std::string& line : journal())
        EXPECT_EQ(line.find("mqttplus"), std::string::npos) << line;
    for (int i = 0; i < tabs()->count(); ++i)
        EXPECT_FALSE(tabs()->widget(i)->property("TabName").toString().isEmpty());
}

TEST_F(ParaFormTest, KeysWithoutAPageAreSkipped)
{
    std::vector<ParaPageType> some = allTypes();
    some.erase(some.begin());                   // no "basic" page yet
    some.erase(some.begin() + 4, some.end());   // only system, label, blackmarker, firmware
    restore(some);
    EXPECT_EQ(tabTexts(), QStringList({"System", "Label", "BlackMarker", "Firmware"}));

    restore({});  // the program's own table
    for (int i = 0; i < tabs()->count(); ++i)
        EXPECT_FALSE(tabs()->widget(i)->windowTitle().isEmpty());
}

TEST_F(ParaFormTest, RememberedTabIsSelectedAgain)
{
    const std::pair<const char*, int> rows[] = {
        {"fonts", 5}, {"ticketalarm", 18}, {"mqttplus", 0}, {"Basic", 0}, {"FONTS", 0}, {"", 0}, {"nothing", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        settings->setValue("ParaForm/DefaultTab", row.first);
        restore(allTypes());
        EXPECT_EQ(tabs()->currentIndex(), row.second);
    }
}

TEST_F(ParaFormTest, SaveStoresTheTabAndEveryPage)
{
    restore(allTypes());
    // Index 8 is the Network tab, so "network" is stored.
    tabs()->setCurrentIndex(8);
    journal().clear();
    form->saveSettings(settings.get());
    EXPECT_EQ(settings->value("ParaForm/DefaultTab").toString(), "network");
    // One save per tab: 19, because mqttplus has no tab.
    EXPECT_EQ(journal().size(), 19u);
    EXPECT_EQ(journal().front(), "save basic");
    EXPECT_EQ(journal().back(), "save ticketalarm");

    // Next start: the same tab, and each page gets back what it saved.
    restore(allTypes());
    EXPECT_EQ(tabs()->currentIndex(), 8);
    // Nothing was set for "Fake/basic" before the first restore, so "" was saved as "+" and is
    // read back as "+".
    EXPECT_EQ(static_cast<FakePage<0>*>(tabs()->widget(0))->value, "+");

    // With no tabs there is no selection to remember.
    settings->remove("ParaForm/DefaultTab");
    std::vector<ParaPageType> none = allTypes();
    none.resize(0);
    // The only entry is a key the form never places, so no tabs are built.
    none.push_back(paraPageType<FakePage<13>>("mqttplus"));  // known, but not in the list
    restore(none);
    EXPECT_EQ(tabs()->count(), 0);
    form->saveSettings(settings.get());
    // With no tabs, save leaves the removed key absent.
    EXPECT_FALSE(settings->contains("ParaForm/DefaultTab"));
}

} // namespace
