// The logo page: the stored list, Add and Del, and the print request.
#include "framelogo.h"
#include "pagefixture.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>

namespace {

using FrameLogoTest = StoredPageTest<FrameLogo>;

QStringList Items(QWidget* page)
{
    QStringList texts;
    auto* list = Child<QListWidget>(page, "listWidgetLogo");
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void Answer(const QStringList& paths, QString* caption = nullptr, QString* filter = nullptr, bool* parentless = nullptr)
{
    setPageFileDialogForTest([=](PageFileDialogKind kind, QWidget* parent, const QString& askedCaption,
                                 const QString& start, const QString& askedFilter) {
        EXPECT_EQ(kind, PageFileDialogKind::OpenFiles);
        EXPECT_TRUE(start.isEmpty());
        if (caption)
            *caption = askedCaption;
        if (filter)
            *filter = askedFilter;
        if (parentless)
            *parentless = parent == nullptr;
        return paths;
    });
}

TEST_F(FrameLogoTest, StoredListRoundTrips)
{
    auto settings = store();
    page->saveSettings(settings.get());
    EXPECT_EQ(settings->allKeys(), QStringList{"LOGO/LogoFileCount"});
    EXPECT_EQ(settings->value("LOGO/LogoFileCount").toInt(), 0);

    Answer({"/p/b.bmp", "/p/a.png", "/p/b.bmp"});
    Click(page.get(), "btnAddLogo");
    page->saveSettings(settings.get());
    EXPECT_EQ(settings->value("LOGO/LogoFileCount").toInt(), 3);
    EXPECT_EQ(settings->value("LOGO/LogoFile2").toString(), "/p/b.bmp");
    FrameLogo again;
    again.restoreSettings(settings.get());
    EXPECT_EQ(Items(&again), (QStringList{"/p/b.bmp", "/p/a.png", "/p/b.bmp"}));

    // A shorter list leaves the surplus keys, which are never read.
    settings->setValue("LOGO/LogoFileCount", 3);
    settings->setValue("LOGO/LogoFile1", "");
    settings->setValue("LOGO/LogoFile3", "/p/surplus.bmp");
    again.restoreSettings(settings.get());
    EXPECT_EQ(Items(&again), (QStringList{"/p/b.bmp", "/p/b.bmp"}));
    again.saveSettings(settings.get());
    EXPECT_EQ(settings->value("LOGO/LogoFileCount").toInt(), 2);
    EXPECT_EQ(settings->value("LOGO/LogoFile2").toString(), "/p/b.bmp");
}

TEST_F(FrameLogoTest, DamagedCountsStillOpen)
{
    auto settings = store();
    settings->setValue("LOGO/LogoFile0", "/p/a.bmp");
    for (const QVariant& count : {QVariant(-5), QVariant("many"), QVariant(2147483647)}) {
        settings->setValue("LOGO/LogoFileCount", count);
        QElapsedTimer timer;
        timer.start();
        FrameLogo stored;
        stored.restoreSettings(settings.get());
        EXPECT_LT(timer.elapsed(), 10000) << count.toString().toStdString();
        EXPECT_EQ(Items(&stored), count.toInt() > 0 ? QStringList{"/p/a.bmp"} : QStringList())
            << count.toString().toStdString();
    }
}

TEST_F(FrameLogoTest, AddAndDel)
{
    QString caption, filter;
    bool parentless = false;
    Answer({"/p/1.bmp", "/p/2.png", "/p/1.bmp", "/p/3.jpg"}, &caption, &filter, &parentless);
    Click(page.get(), "btnAddLogo");
    EXPECT_EQ(caption, "Add Logo");
    EXPECT_EQ(filter, "Image Files(*.bmp *.png *.jpg *.BMP *.PNG *.JPG)");
    EXPECT_TRUE(parentless);
    Answer({});
    Click(page.get(), "btnAddLogo");
    EXPECT_EQ(Items(page.get()), (QStringList{"/p/1.bmp", "/p/2.png", "/p/1.bmp", "/p/3.jpg"}));

    auto* list = Child<QListWidget>(page.get(), "listWidgetLogo");
    list->setCurrentRow(2);
    Click(page.get(), "btnDelLogo");
    EXPECT_EQ(Items(page.get()), (QStringList{"/p/1.bmp", "/p/2.png", "/p/3.jpg"}));
    list->setCurrentRow(-1);
    Click(page.get(), "btnDelLogo");
    EXPECT_EQ(Items(page.get()), (QStringList{"/p/2.png", "/p/3.jpg"}));
    Click(page.get(), "btnDelLogo");
    Click(page.get(), "btnDelLogo");
    Click(page.get(), "btnDelLogo");
    EXPECT_TRUE(Items(page.get()).isEmpty());
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameLogoTest, PrintAsksForEveryNumber)
{
    std::string expected;
    for (int n = 1; n <= 255; ++n)
        expected += "1C 70 " + Hex(QByteArray(1, char(n))) + " 00 ";
    expected += "1B 64 03";
    // Whatever the list holds.
    EXPECT_EQ(ClickOnce("btnPrintLogo").second, expected);
    Answer({"/p/1.bmp"});
    Click(page.get(), "btnAddLogo");
    const auto [kind, bytes] = ClickOnce("btnPrintLogo");
    EXPECT_EQ(kind, PageRequest::WriteData);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), size_t(1023 * 3 - 1));
}

TEST_F(FrameLogoTest, ShowsItsTexts)
{
    EXPECT_EQ(page->windowTitle(), "LOGO");
    EXPECT_EQ(Child<QPushButton>(page.get(), "btnDownloadLogo")->text(), "Dwonload");
    const std::unique_ptr<FrameLogo> translated = TranslatedPage<FrameLogo>();
    EXPECT_EQ(translated->windowTitle(), "LOGO");
    ExpectTexts(translated.get(),
                {{"btnAddLogo", "添加"}, {"btnDelLogo", "移除"}, {"btnDownloadLogo", "下载"}, {"btnPrintLogo", "打印"}});
}

} // namespace
