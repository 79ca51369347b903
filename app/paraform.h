#pragma once
// The lower part of the main window: one settings page per tab, created from the
// built-in tab list, each tagged with its key ("TabName") so it can save later.
#include <QHash>
#include <QSizePolicy>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QSettings;
class Ui_ParaForm;

// How the tab host makes, restores and saves the page of one tab key.
struct ParaPageType {
    QString key;
    std::function<QWidget*()> create;
    std::function<void(QWidget*, QSettings*)> restore;
    std::function<void(QWidget*, QSettings*)> save;
};

template <class Page>
ParaPageType paraPageType(const char* key)
{
    return {QString::fromLatin1(key), [] { return static_cast<QWidget*>(new Page(nullptr)); },
            [](QWidget* page, QSettings* settings) { static_cast<Page*>(page)->restoreSettings(settings); },
            [](QWidget* page, QSettings* settings) { static_cast<Page*>(page)->saveSettings(settings); }};
}

// The page classes built into the program, in the order keys are compared.
const std::vector<ParaPageType>& builtInParaPageTypes();

class ParaForm : public QWidget {
    Q_OBJECT
public:
    explicit ParaForm(QWidget* parent = nullptr);
    ~ParaForm() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

    // Tab hosts created later use these page types; an empty list restores the built-in ones.
    static void setPageTypesForTest(std::vector<ParaPageType> types);

private:
    Ui_ParaForm* ui;
    std::vector<ParaPageType> pageTypes;
    // Each page's own vertical policy, given back while it is the page shown.
    QHash<QWidget*, QSizePolicy::Policy> pagePolicies;

    const ParaPageType* findPageType(const QString& key) const;
    void fitTabsToCurrentPage();
};

extern ParaForm* g_ParaForm;

// The tabs of the program, in order.
extern const char kParaFormTabList[];
