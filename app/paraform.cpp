/*
 * Hosts one settings page per tab. Tab keys are read in the order of kParaFormTabList and matched
 * against the page types captured when the form is built, which are the built-in ones unless a
 * test list was set. restoreSettings rebuilds every tab, restores each page, then reselects the
 * remembered tab. saveSettings writes the current tab's key and each page's settings. Whenever the
 * tab changes, the page sizes are refitted.
 */
#include "paraform.h"
#include "ui_paraform.h"

#include <QSettings>
#include <QTabWidget>
#include <QVariant>

#include <mutex>

ParaForm* g_ParaForm = nullptr;

// Unknown keys are skipped and a type missing from this list gets no tab; "mqttplus" is absent.
const char kParaFormTabList[] = "basic,system,label,blackmarker,firmware,fonts,hardware,wifi,network,bluetooth,usb,"
                                "cutter,mqtt,gprs,websocket,dip,logo,qrcode,ticketalarm";

namespace {

const char kTabNameProperty[] = "TabName";

std::mutex testTypesMutex;
std::vector<ParaPageType> testTypes;

// Returns a copy made under the lock, so a later setPageTypesForTest does not change forms that
// already exist.
std::vector<ParaPageType> currentPageTypes()
{
    std::lock_guard<std::mutex> lock(testTypesMutex);
    return testTypes.empty() ? builtInParaPageTypes() : testTypes;
}

} // namespace

void ParaForm::setPageTypesForTest(std::vector<ParaPageType> types)
{
    std::lock_guard<std::mutex> lock(testTypesMutex);
    testTypes = std::move(types);
}

// Page types are fixed here, so a test must call setPageTypesForTest before building the form.
ParaForm::ParaForm(QWidget* parent) : QWidget(parent), ui(new Ui_ParaForm), pageTypes(currentPageTypes())
{
    ui->setupUi(this);
    connect(ui->tabs, &QTabWidget::currentChanged, this, [this] { fitTabsToCurrentPage(); });
}

ParaForm::~ParaForm()
{
    delete ui;
}

const ParaPageType* ParaForm::findPageType(const QString& key) const
{
    for (const ParaPageType& type : pageTypes) {
        if (type.key == key)
            return &type;
    }
    return nullptr;
}

// A tab widget is as tall as its tallest page, which would stretch a short page
// until its buttons leave the view. Pages not shown ask for no height, so the tabs
// take the shown page's height and the scroll area scrolls only for a tall page.
void ParaForm::fitTabsToCurrentPage()
{
    QWidget* current = ui->tabs->currentWidget();
    for (auto it = pagePolicies.constBegin(); it != pagePolicies.constEnd(); ++it) {
        QSizePolicy policy = it.key()->sizePolicy();
        // With pages A (Preferred) and B (Expanding) and B shown: A becomes Ignored and B gets
        // Expanding back.
        policy.setVerticalPolicy(it.key() == current ? it.value() : QSizePolicy::Ignored);
        it.key()->setSizePolicy(policy);
    }
}

void ParaForm::restoreSettings(QSettings* settings)
{
    ui->tabs->clear();
    // The hash must only hold pages of the current tabs, because the fitting loop walks all of it.
    pagePolicies.clear();
    const QStringList keys = QString::fromLatin1(kParaFormTabList).split(',');
    for (const QString& key : keys) {
        const ParaPageType* type = findPageType(key);
        if (!type)
            continue;
        QWidget* page = type->create();
        page->setProperty(kTabNameProperty, key);
        type->restore(page, settings);
        // The policy is recorded before any fitting overwrites it with Ignored.
        pagePolicies.insert(page, page->sizePolicy().verticalPolicy());
        ui->tabs->addTab(page, page->windowTitle());
    }
    // With no saved tab, the first page is left current and already fitted; a later
    // setCurrentIndex refits through the currentChanged connection.
    fitTabsToCurrentPage();

    // An empty or unknown key matches no page and leaves the first tab current.
    const QString remembered = settings->value("ParaForm/DefaultTab", "").toString();
    // widget() returns null past the last tab, which ends the loop.
    for (int index = 0; QWidget* page = ui->tabs->widget(index); ++index) {
        if (page->property(kTabNameProperty).toString() == remembered) {
            ui->tabs->setCurrentIndex(index);
            break;
        }
    }
}

void ParaForm::saveSettings(QSettings* settings)
{
    if (QWidget* current = ui->tabs->currentWidget())
        settings->setValue("ParaForm/DefaultTab", current->property(kTabNameProperty).toString());
    for (int index = 0; QWidget* page = ui->tabs->widget(index); ++index) {
        // Pages are found by their TabName property, so a page whose key has no type is skipped.
        if (const ParaPageType* type = findPageType(page->property(kTabNameProperty).toString()))
            type->save(page, settings);
    }
}
