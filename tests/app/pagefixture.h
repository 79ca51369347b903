#pragma once
// What the settings page tests share: every request a page makes and every
// message box it shows are captured instead of reaching the worker or the screen.
#include "appfixture.h"
#include "commandrequest.h"
#include "pagedialogs.h"
#include "secretsetting.h"
#include "settingsbinding.h"
#include "workcontroller.h"

#include "hexbytes.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QLabel>
#include <QSpinBox>
#include <QString>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct CapturedRequest {
    PageRequest kind;
    VQIOPortConfiguration port;
    QByteArray data;
};

struct ShownMessage {
    PageMessageKind kind;
    QWidget* parent;
    QString title;
    QString text;
};

inline std::string Hex(const QByteArray& bytes)
{
    return ToHex(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
}

// A bound widget's value as the store would hold it; invalid for a missing widget.
inline QVariant BoundValue(QWidget* page, const SettingBinding& binding)
{
    QWidget* widget = page->findChild<QWidget*>(QString::fromLatin1(binding.widget));
    switch (binding.kind) {
    case BindingKind::Text:
    case BindingKind::SecretText:
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return edit->text();
        break;
    case BindingKind::ComboText:
        if (auto* box = qobject_cast<QComboBox*>(widget))
            return box->currentText();
        break;
    case BindingKind::ComboIndex:
        if (auto* box = qobject_cast<QComboBox*>(widget))
            return box->currentIndex();
        break;
    case BindingKind::Checked:
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->isChecked();
        break;
    case BindingKind::GroupChecked:
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            return group->isChecked();
        break;
    case BindingKind::SpinValue:
        if (auto* spin = qobject_cast<QSpinBox*>(widget))
            return spin->value();
        break;
    case BindingKind::DoubleValue:
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
            return spin->value();
        break;
    case BindingKind::TabIndex:
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            return tabs->currentIndex();
        break;
    }
    return QVariant();
}

// What a key's default shows as in its widget (defaults may be stored as texts: "1").
inline QVariant ShownDefault(const SettingBinding& binding)
{
    switch (binding.kind) {
    case BindingKind::Text:
    case BindingKind::SecretText:
    case BindingKind::ComboText:
        return binding.defaultValue.toString();
    case BindingKind::ComboIndex:
    case BindingKind::SpinValue:
    case BindingKind::TabIndex:
        return binding.defaultValue.toInt();
    case BindingKind::Checked:
    case BindingKind::GroupChecked:
        return binding.defaultValue.toBool();
    case BindingKind::DoubleValue:
        return binding.defaultValue.toDouble();
    }
    return QVariant();
}

// Moves every bound widget away from its key's default.
inline void SetOtherValues(QWidget* page, const SettingBinding& binding)
{
    QWidget* widget = page->findChild<QWidget*>(QString::fromLatin1(binding.widget));
    const QVariant preset = ShownDefault(binding);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(preset.toString() + "1");
    } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
        const int current = binding.kind == BindingKind::ComboText ? box->findText(preset.toString()) : preset.toInt();
        box->setCurrentIndex(box->count() > 1 ? (current + 1) % box->count() : 0);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        tabs->setCurrentIndex((preset.toInt() + 1) % tabs->count());
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setChecked(!preset.toBool());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setChecked(!preset.toBool());
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        spin->setValue(preset.toInt() < spin->maximum() ? preset.toInt() + 1 : spin->minimum());
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) {
        // A value with decimals, so a store that kept only whole numbers shows.
        const double other = preset.toDouble() + 1.25;
        spin->setValue(other <= spin->maximum() ? other : spin->minimum());
    }
}

template <class T>
T* Child(QWidget* page, const char* name)
{
    T* widget = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

inline void SetText(QWidget* page, const char* name, const QString& text)
{
    if (auto* edit = Child<QLineEdit>(page, name))
        edit->setText(text);
}

inline void SetIndex(QWidget* page, const char* name, int index)
{
    if (auto* box = Child<QComboBox>(page, name))
        box->setCurrentIndex(index);
}

inline void SetChecked(QWidget* page, const char* name, bool checked)
{
    if (auto* button = Child<QAbstractButton>(page, name))
        button->setChecked(checked);
}

// A widget set as a table row gives it: a check box or checkable group box "on" or
// "off", a combo box "#n" for position n or any other text as typed, a line edit its text.
inline void SetValue(QWidget* page, const char* name, const QString& value)
{
    QWidget* widget = Child<QWidget>(page, name);
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setChecked(value == "on");
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setChecked(value == "on");
    } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
        if (value.startsWith('#'))
            box->setCurrentIndex(value.mid(1).toInt());
        else
            box->setEditText(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(value);
    } else {
        ADD_FAILURE() << name << " takes no value";
    }
}

inline void Click(QWidget* page, const char* name)
{
    if (auto* button = Child<QAbstractButton>(page, name))
        button->click();
}

// The text a widget shows: a group's title, a label's, a button's or an edit's text.
inline QString ShownText(QWidget* widget)
{
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->title();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    return QString();
}

// Each (object name, UTF-8 text) pair as the page shows it.
inline void ExpectTexts(QWidget* page, const std::vector<std::pair<const char*, const char*>>& texts)
{
    for (const auto& [name, text] : texts)
        EXPECT_EQ(ShownText(Child<QWidget>(page, name)).toStdString(), text) << name;
}

// A page made while the program's translation is installed, as it is at start-up.
template <class Page>
std::unique_ptr<Page> TranslatedPage()
{
    QTranslator translator;
    EXPECT_TRUE(translator.load(":/translations/zh_CN.qm"));
    const bool installed = QCoreApplication::installTranslator(&translator);
    EXPECT_TRUE(installed);
    auto page = std::make_unique<Page>();
    if (installed)
        QCoreApplication::removeTranslator(&translator);
    return page;
}

// The page's own slots, in meta-object order.
inline QStringList SlotNames(const QObject* page)
{
    QStringList names;
    const QMetaObject* meta = page->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        names << QString::fromLatin1(meta->method(i).name());
    return names;
}

// Lets every layout a change asked for settle, nested ones included.
inline void SettleLayouts()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

inline QRect GlobalRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

// Every visible button, edit, box and list of the page that does not lie wholly
// inside the area (global coordinates) and its own parents, or that the layout
// made smaller than its minimum size hint; the widgets a control or a tab bar is
// made of are its own.
inline QStringList LayoutProblems(QWidget* page, const QRect& area)
{
    auto isControl = [](const QWidget* w) {
        return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
               qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
               qobject_cast<const QGroupBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
    };
    auto isPart = [](const QWidget* w) {
        return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
               qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabBar*>(w);
    };
    QStringList found;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !isControl(widget))
            continue;
        QRect room = area;
        bool part = false;
        for (QWidget* up = widget->parentWidget(); up && up != page; up = up->parentWidget()) {
            part = part || isPart(up);
            room = room.intersected(GlobalRect(up));
        }
        if (part)
            continue;
        const QRect at = GlobalRect(widget);
        const QString name = QString("%1 (%2) at %3,%4 %5x%6")
                                 .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()))
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(at.width())
                                 .arg(at.height());
        if (!room.contains(at))
            found << name + " is not wholly where it can be seen";
        // A size the form fixes (minimum and maximum alike) is the form's, not the layout's.
        const QSize hint = widget->minimumSizeHint();
        const bool fixedWidth = widget->minimumWidth() == widget->maximumWidth();
        const bool fixedHeight = widget->minimumHeight() == widget->maximumHeight();
        if ((!fixedWidth && at.width() < hint.width()) || (!fixedHeight && at.height() < hint.height()))
            found << name + QString(" is smaller than its minimum size hint %1x%2").arg(hint.width()).arg(hint.height());
    }
    return found;
}

inline void SavePicture(QWidget* shown, const QString& fileName)
{
    QDir().mkpath(TEST_ARTIFACT_DIR);
    EXPECT_TRUE(shown->grab().save(QString(TEST_ARTIFACT_DIR) + "/" + fileName)) << fileName.toStdString();
}

// While it lives, the font the program gets from the toolkit on a plain X desktop:
// "Sans Serif" at 9 points on a 96 dpi screen, 12 pixels (the offscreen platform's
// own font is 12 points at 100 dpi, so pages would be measured as no user sees them).
class XServerFont {
public:
    XServerFont() : oldFont(QApplication::font())
    {
        QFont font(QStringLiteral("Sans Serif"));
        font.setPixelSize(12);
        QApplication::setFont(font);
    }
    ~XServerFont() { QApplication::setFont(oldFont); }

private:
    QFont oldFont;
};

// The page as shown at its design size, or larger when its contents ask for it,
// kept with the test artifacts: every control inside the page at its minimum size hint.
inline void SaveScreenshot(QWidget* page, const QString& fileName)
{
    XServerFont font;
    page->resize(page->size().expandedTo(page->sizeHint()));
    page->show();
    SettleLayouts();
    const QStringList problems = LayoutProblems(page, GlobalRect(page));
    EXPECT_TRUE(problems.isEmpty()) << fileName.toStdString() << "\n" << problems.join("\n").toStdString();
    SavePicture(page, fileName);
}

// The main window as the program starts it, in Chinese, in the font of a plain X
// server, at the window's starting size unless given. Needs the fakes of AppTest.
class ShownMainWindow {
public:
    explicit ShownMainWindow(const QSize& size = QSize(1000, 960))
    {
        EXPECT_TRUE(translator.load(":/translations/zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
        window = std::make_unique<MainForm>();
        window->resize(size);
        window->show();
        EXPECT_TRUE(ProcessEventsUntil([&] { return window->findChild<QPushButton*>("btnSearchNetPrinter")->isEnabled(); }));
        SettleLayouts();
    }
    ~ShownMainWindow()
    {
        window.reset();
        QCoreApplication::removeTranslator(&translator);
    }

    QTabWidget* tabs() const { return g_ParaForm->findChild<QTabWidget*>("tabs"); }
    QScrollArea* scrollArea() const { return g_ParaForm->findChild<QScrollArea*>("scrollArea"); }

    // The page of the tab key, made current.
    QWidget* showTab(const QString& key)
    {
        for (int i = 0; i < tabs()->count(); ++i) {
            if (tabs()->widget(i)->property("TabName").toString() == key) {
                tabs()->setCurrentIndex(i);
                SettleLayouts();
                return tabs()->widget(i);
            }
        }
        ADD_FAILURE() << "no tab " << key.toStdString();
        return nullptr;
    }

    // The height the current page needs beside the tab bar, and whether the view has it.
    int currentPageNeeds() const
    {
        QWidget* page = tabs()->currentWidget();
        return page->minimumSizeHint().height() + tabs()->height() - page->height();
    }
    int viewHeight() const { return scrollArea()->viewport()->height(); }
    bool currentPageFits() const { return currentPageNeeds() <= viewHeight(); }

    // What is wrong with the current page, the window saved as the picture: a page
    // that fits must be seen whole with nothing to scroll to; a taller one must be
    // reachable by scrolling, as wide as the view. Either way nothing is cut off or
    // smaller than its minimum size hint.
    QStringList check(const QString& picture)
    {
        SettleLayouts();
        const QRect view = GlobalRect(scrollArea()->viewport());
        const QRect page = GlobalRect(tabs()->currentWidget());
        const bool fits = currentPageFits();
        const QRect area =
            fits ? view.intersected(page) : page.intersected(QRect(view.left(), page.top(), view.width(), page.height()));
        QStringList found = LayoutProblems(tabs()->currentWidget(), area);
        if (fits && scrollArea()->verticalScrollBar()->maximum() != 0)
            found << "the view scrolls though the page fits";
        SavePicture(window.get(), picture);
        return found;
    }

private:
    XServerFont font;
    QTranslator translator;
    std::unique_ptr<MainForm> window;
};

// One case of a button: widget values (SetValue) and the exact bytes the click
// sends, or nullptr when the road refuses the request, saying why.
struct ButtonRow {
    const char* name;
    std::vector<std::pair<const char*, QString>> values;
    const char* bytes;
};

class PageTest : public AppTest {
protected:
    std::vector<CapturedRequest> requests;
    std::vector<ShownMessage> messages;

    void captureRequests()
    {
        setPageRequestSinkForTest([this](PageRequest kind, const VQIOPortConfiguration& port, const QByteArray& data) {
            requests.push_back({kind, port, data});
        });
    }

    void SetUp() override
    {
        AppTest::SetUp();
        // The secrets a save could not store or a restore could not open are kept for
        // the whole process: what an earlier test left there is not this test's.
        takeUnopenedSecretFields();
        takeUnstoredSecretFields();
        captureRequests();
        setPageMessageBoxForTest([this](PageMessageKind kind, QWidget* parent, const QString& title,
                                        const QString& text) { messages.push_back({kind, parent, title, text}); });
        setPageFileDialogForTest([](PageFileDialogKind, QWidget*, const QString&, const QString&, const QString&) {
            return QStringList();
        });
    }

    void TearDown() override
    {
        setPageRequestSinkForTest({});
        setPageMessageBoxForTest({});
        setPageFileDialogForTest({});
        AppTest::TearDown();
    }

    // The page's whole stored state against the table of its keys: an empty store
    // shows every default, a save writes exactly the keys, and values other than the
    // defaults come back in a fresh page.
    template <class Page>
    void CheckStoredKeys(const SettingBindings& expected)
    {
        auto settings = store();
        settings->clear();
        Page first;
        first.restoreSettings(settings.get());
        const QStringList problems = bindingProblems(&first, expected);
        EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
        for (const SettingBinding& binding : expected)
            EXPECT_EQ(BoundValue(&first, binding), ShownDefault(binding)) << binding.key << " after an empty store";

        first.saveSettings(settings.get());
        QStringList keys, saved = settings->allKeys();
        for (const SettingBinding& binding : expected)
            keys << QString::fromLatin1(binding.key).remove(QRegularExpression("^/"));
        keys.sort();
        saved.sort();
        EXPECT_EQ(saved, keys);

        for (const SettingBinding& binding : expected)
            SetOtherValues(&first, binding);
        first.saveSettings(settings.get());
        Page second;
        second.restoreSettings(settings.get());
        for (const SettingBinding& binding : expected) {
            EXPECT_EQ(BoundValue(&second, binding), BoundValue(&first, binding)) << binding.key;
            // Radio buttons of one group cannot all leave their defaults at once.
            auto* radio = first.template findChild<QRadioButton*>(QString::fromLatin1(binding.widget));
            if (!radio || !radio->autoExclusive()) {
                EXPECT_NE(BoundValue(&second, binding), ShownDefault(binding)) << binding.key << " kept its default";
            }
        }
    }

    // Each row on a fresh page restored from an empty store.
    template <class Page>
    void CheckButtonRows(const char* button, const std::vector<ButtonRow>& rows)
    {
        auto settings = store();
        settings->clear();
        for (const ButtonRow& row : rows) {
            SCOPED_TRACE(row.name);
            requests.clear();
            messages.clear();
            Page page;
            page.restoreSettings(settings.get());
            for (const auto& [widget, value] : row.values)
                SetValue(&page, widget, value);
            Click(&page, button);
            if (row.bytes) {
                EXPECT_EQ(TakeOnlyRequest(), row.bytes);
                EXPECT_TRUE(messages.empty());
            } else {
                ExpectRefused(&page);
            }
        }
    }

    // Nothing reached the worker and one warning was shown. Without a title and
    // text it is the road's refusal: over the page, titled with the page's title,
    // saying why in the page's words (not the worker's bare "Write Failed"); a
    // page's own refusal names its own title and text.
    void ExpectRefused(QWidget* page = nullptr, const std::string& what = "", const char* title = nullptr,
                       const char* text = nullptr)
    {
        EXPECT_TRUE(requests.empty()) << what;
        ASSERT_EQ(messages.size(), 1u) << what;
        EXPECT_EQ(messages[0].kind, PageMessageKind::Warning) << what;
        if (title) {
            EXPECT_EQ(messages[0].title, title) << what;
        } else if (page) {
            EXPECT_EQ(messages[0].title, page->windowTitle()) << what;
        }
        if (text) {
            EXPECT_EQ(messages[0].text, text) << what;
        } else {
            EXPECT_FALSE(messages[0].text.isEmpty()) << what;
            EXPECT_NE(messages[0].text, "Write Failed") << what;
        }
        if (page) {
            EXPECT_EQ(messages[0].parent, page) << what;
        }
        requests.clear();
        messages.clear();
    }

    // The tab host makes a page of this class for the key, titled as given.
    template <class Page>
    void CheckTab(const char* key, const QString& title)
    {
        ParaForm host;
        auto settings = store();
        host.restoreSettings(settings.get());
        auto* tabs = host.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        int found = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->property("TabName").toString() == key)
                found = i;
        ASSERT_GE(found, 0) << key;
        EXPECT_NE(qobject_cast<Page*>(tabs->widget(found)), nullptr) << key;
        EXPECT_EQ(tabs->tabText(found), title) << key;
    }

    // The tab of the key in the main window at its starting size, as a technician
    // meets it: every control in view at its minimum size hint, the window kept as
    // the picture. prepare changes the page first (a list filled, a box ticked).
    void CheckTabInView(const char* key, const QString& picture, const std::function<void(QWidget*)>& prepare = {})
    {
        ShownMainWindow shown;
        QWidget* page = shown.showTab(key);
        if (!page)
            return;
        if (prepare)
            prepare(page);
        SettleLayouts();
        EXPECT_TRUE(shown.currentPageFits())
            << key << " needs " << shown.currentPageNeeds() << " pixels, the view has " << shown.viewHeight();
        const QStringList found = shown.check(picture);
        EXPECT_TRUE(found.isEmpty()) << key << "\n" << found.join("\n").toStdString();
    }

    // The bytes of the only request since the last call, in hex; "" and a failure otherwise.
    std::string TakeOnlyRequest()
    {
        std::vector<CapturedRequest> taken;
        taken.swap(requests);
        EXPECT_EQ(taken.size(), 1u);
        if (taken.size() != 1)
            return "";
        EXPECT_EQ(taken[0].kind, PageRequest::WriteData);
        return Hex(taken[0].data);
    }

    // What a page's clicks write through a real WorkController into a FILE port
    // chosen on a real PortForm: the bytes of the file at path once the worker has
    // run every request the clicks made. Requests are captured again afterwards.
    QByteArray WriteThroughFilePort(const QString& path, const std::function<void()>& clicks)
    {
        setPageRequestSinkForTest({});
        WorkController* const oldController = g_WorkController;
        PortForm* const oldPortForm = g_PortForm;
        WorkController controller;
        PortForm portForm;
        if (auto* file = Child<QAbstractButton>(&portForm, "rbFile"))
            file->setChecked(true);
        SetText(&portForm, "lineEditFileName", path);
        g_WorkController = &controller;
        g_PortForm = &portForm;
        clicks();
        g_WorkController = oldController;
        g_PortForm = oldPortForm;
        captureRequests();

        // Queued behind the clicks' requests, so it runs once they are written.
        auto done = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(&controller.worker, [done] { *done = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(ProcessEventsUntil([&] { return done->load(); }, 30000)) << "the worker did not finish";
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The page's secret fields, named by their keys: a plain value stored by an
    // earlier version shows in its masked field and is sealed by the next save;
    // typed values are stored sealed (the store file never holds them) and a fresh
    // page shows them again.
    template <class Page>
    void CheckSealedSecrets(const QStringList& keys)
    {
        auto settings = store();
        settings->clear();
        // Each value holds a distinct ASCII marker that must never reach the file.
        auto plainValue = [](int i) { return QString::fromUtf8("PlainMarker%1 wört 密").arg(i); };
        auto typedValue = [](int i) { return QString::fromUtf8(" TypedMarker%1 秘密 ").arg(i); };
        auto marker = [](const QString& value) { return value.trimmed().section(' ', 0, 0).toUtf8(); };
        auto expectSealed = [&](const std::function<QString(int)>& value, const char* when) {
            settings->sync();
            QFile file(settings->fileName());
            const QByteArray raw = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            for (int i = 0; i < keys.size(); ++i) {
                const QString stored = settings->value(keys[i]).toString();
                EXPECT_TRUE(stored.startsWith("enc1:")) << keys[i].toStdString() << " " << when;
                EXPECT_EQ(revealSecret(stored).value_or(QString()), value(i)) << keys[i].toStdString() << " " << when;
                EXPECT_FALSE(raw.contains(marker(value(i)))) << keys[i].toStdString() << " in the clear " << when;
            }
        };

        for (int i = 0; i < keys.size(); ++i)
            settings->setValue(keys[i], plainValue(i));
        Page first;
        first.restoreSettings(settings.get());
        QStringList edits;
        for (int i = 0; i < keys.size(); ++i) {
            QLineEdit* shown = nullptr;
            for (QLineEdit* edit : first.template findChildren<QLineEdit*>()) {
                if (edit->text() == plainValue(i)) {
                    EXPECT_EQ(shown, nullptr) << keys[i].toStdString() << " shown twice";
                    shown = edit;
                }
            }
            EXPECT_NE(shown, nullptr) << keys[i].toStdString() << " does not show its plain value";
            if (!shown)
                return;
            EXPECT_EQ(shown->echoMode(), QLineEdit::Password) << keys[i].toStdString();
            edits << shown->objectName();
        }
        first.saveSettings(settings.get());
        expectSealed(plainValue, "after a plain value was read");

        for (int i = 0; i < keys.size(); ++i)
            SetText(&first, edits[i].toLatin1().constData(), typedValue(i));
        first.saveSettings(settings.get());
        expectSealed(typedValue, "after typing");

        Page second;
        second.restoreSettings(settings.get());
        for (int i = 0; i < keys.size(); ++i) {
            auto* edit = Child<QLineEdit>(&second, edits[i].toLatin1().constData());
            if (!edit)
                continue;
            EXPECT_EQ(edit->text(), typedValue(i)) << keys[i].toStdString();
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << keys[i].toStdString();
        }
    }
};

// A page of the given class, restored from the test's empty store before each test.
template <class Page>
class StoredPageTest : public PageTest {
protected:
    std::unique_ptr<Page> page;

    void SetUp() override
    {
        PageTest::SetUp();
        page = std::make_unique<Page>();
        auto settings = store();
        page->restoreSettings(settings.get());
    }
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }

    // The one request a click of the page's button makes, as its kind and hex bytes.
    std::pair<PageRequest, std::string> ClickOnce(const char* button)
    {
        requests.clear();
        Click(page.get(), button);
        EXPECT_EQ(requests.size(), 1u) << button;
        if (requests.size() != 1)
            return {PageRequest::WriteData, ""};
        return {requests[0].kind, Hex(requests[0].data)};
    }

    // A click that the road refuses: its warning over the page, nothing sent.
    void ExpectRefusedClick(const char* button, const std::string& what)
    {
        requests.clear();
        messages.clear();
        Click(page.get(), button);
        ExpectRefused(page.get(), what);
    }
};

// Names of the page's widgets of the given classes whose minimum height is not the
// given one, leaving out the names listed.
inline QStringList WrongMinimumHeights(QWidget* page, const QStringList& classes, int height,
                                       const QStringList& except = {})
{
    QStringList wrong;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!classes.contains(QString::fromLatin1(widget->metaObject()->className())) ||
            except.contains(widget->objectName()) || widget->objectName().startsWith("qt_"))
            continue;
        if (widget->minimumHeight() != height)
            wrong << widget->objectName();
    }
    return wrong;
}

// Writes the bytes as a new file in the folder; its path.
inline QString WriteTestFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
    return path;
}
