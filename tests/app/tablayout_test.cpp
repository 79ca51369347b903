// Every tab of the main window as a technician meets it, in Chinese: a page that
// fits is seen whole without scrolling, a taller one scrolls, and no control is
// cut off or squeezed. The window is kept as a picture per tab.
#include "pagefixture.h"

namespace {

class TabLayoutTest : public PageTest {
protected:
    // Each tab in turn as it starts, then each tab of a page's own tab widget;
    // pictures prefix-key.png. With mustFit, a page taller than the view is wrong too.
    QStringList checkEveryTab(ShownMainWindow& shown, const QString& prefix, bool mustFit)
    {
        QStringList found;
        QTabWidget* tabs = shown.tabs();
        EXPECT_EQ(tabs->count(), 19);
        for (int i = 0; i < tabs->count(); ++i) {
            const QString key = tabs->widget(i)->property("TabName").toString();
            QWidget* page = shown.showTab(key);
            if (mustFit && !shown.currentPageFits())
                found << QString("%1: the page needs %2 pixels, the view has %3")
                             .arg(key)
                             .arg(shown.currentPageNeeds())
                             .arg(shown.viewHeight());
            for (const QString& problem : shown.check(QString("%1-%2.png").arg(prefix, key)))
                found << key + ": " + problem;
            for (QTabWidget* own : page->findChildren<QTabWidget*>()) {
                for (int j = 1; j < own->count(); ++j) {
                    own->setCurrentIndex(j);
                    const QString name = QString("%1-%2").arg(key).arg(j);
                    for (const QString& problem : shown.check(QString("%1-%2.png").arg(prefix, name)))
                        found << name + ": " + problem;
                }
                own->setCurrentIndex(0);
            }
        }
        return found;
    }
};

TEST_F(TabLayoutTest, EveryTabIsInViewAtTheStartingSize)
{
    ShownMainWindow shown;
    const QStringList found = checkEveryTab(shown, "start", true);
    EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

// The MQTT page with all its TLS rows and the Aliyun groups shown is taller than
// the view: it scrolls, and every other tab must not stretch to its height (the
// logo page's buttons went out of view below an empty list).
TEST_F(TabLayoutTest, ShortTabsStayInViewBesideATallOneAtTheStartingSize)
{
    {
        auto settings = store();
        settings->setValue("Mqtt/comboBoxTLSOption", 2);
        settings->setValue("Mqtt/DefaultYunServer", 3);
    }
    ShownMainWindow shown;
    shown.showTab("mqtt");
    EXPECT_FALSE(shown.currentPageFits());
    const QStringList found = checkEveryTab(shown, "tall-mqtt", false);
    EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

// Short pages must not stretch to the tallest page's height (the logo page's
// buttons went out of view below an empty list) nor show a scroll bar with
// nothing to scroll to; tall pages scroll.
TEST_F(TabLayoutTest, ShortTabsAreInViewAndTallTabsScrollAt1024x700)
{
    ShownMainWindow shown(QSize(1024, 700));
    const QStringList found = checkEveryTab(shown, "1024x700", false);
    EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

} // namespace
