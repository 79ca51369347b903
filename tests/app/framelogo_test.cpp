// The logo page: the stored list, Add and Del, and the print request.
#include "framelogo.h"
#include "pagefixture.h"

#include <functional>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QListWidget>
#include <QPushButton>

namespace {

// Fixture for the logo page; dir holds the pictures the download tests write, and QTemporaryDir
// removes it with the fixture.
class FrameLogoTest : public StoredPageTest<FrameLogo> {
protected:
    QTemporaryDir dir;

    // Writes the bytes under dir through WriteTestFile and returns the path that the logo list
    // will hold.
    QString Write(const QString& name, const QByteArray& bytes) { return WriteTestFile(dir, name, bytes); }
    // Fills the list widget directly, so download tests pick their files without the Add button
    // and its file dialog. clear() comes first, so each call replaces the whole list.
    void SetList(const QStringList& paths)
    {
        auto* list = Child<QListWidget>(page.get(), "listWidgetLogo");
        list->clear();
        list->addItems(paths);
    }
};

// Appends v as two bytes, low byte first, the order BMP header fields use; PutU32 builds on it by
// writing the low 16 bits, then the high 16.
void PutU16(QByteArray* b, unsigned v) { b->append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
void PutU32(QByteArray* b, uint32_t v)
{
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}

// A bottom-up BMP of 24 bits, or of 1 bit with palette entry 0 black and 1 white.
QByteArray Bmp(int width, int height, int bits, const std::function<bool(int x, int y)>& black)
{
    // Each pixel row is padded to a multiple of four bytes: a 24-bit row of width 10 takes (30 +
    // 3) / 4 * 4 = 32 bytes, and a 1-bit row of width 8 takes one 32-bit word, 4 bytes.
    const int stride = bits == 24 ? (width * 3 + 3) / 4 * 4 : ((width + 31) / 32) * 4;
    // Two four-byte palette entries, present only in 1-bit pictures.
    const int palette = bits == 1 ? 8 : 0;
    QByteArray b("BM");
    // File header: total size, a reserved zero, then the offset of the pixels, which follow the
    // 14-byte file header, the 40-byte info header and the palette.
    PutU32(&b, uint32_t(54 + palette + stride * height));
    PutU32(&b, 0);
    PutU32(&b, uint32_t(54 + palette));
    // Info header: its own size, the width, a positive height (rows stored bottom-up), one plane,
    // the bit depth, no compression, the pixel data size, two resolution fields and the number of
    // palette colours used.
    PutU32(&b, 40);
    PutU32(&b, uint32_t(width));
    PutU32(&b, uint32_t(height));
    PutU16(&b, 1);
    PutU16(&b, unsigned(bits));
    PutU32(&b, 0);
    PutU32(&b, uint32_t(stride * height));
    PutU32(&b, 2835);
    PutU32(&b, 2835);
    PutU32(&b, bits == 1 ? 2 : 0);
    PutU32(&b, 0);
    if (bits == 1)
        b.append(QByteArray::fromHex("00000000FFFFFF00"));
    // A positive height puts the bottom row first in the file, so rows are written from the last y
    // down to y = 0.
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                const char v = black(x, y) ? '\0' : '\xFF';
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
            } else if (!black(x, y)) {
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
            }
        }
        b.append(row);
    }
    return b;
}

// Expected download bytes for the 8 x 8 picture whose left four columns are black, as written to
// half.bmp.
const std::string kHalfBlack = "01 00 01 00 FF FF FF FF 00 00 00 00";

// Texts of the list in row order. If the page has no such list widget, the result is empty.
QStringList Items(QWidget* page)
{
    QStringList texts;
    auto* list = Child<QListWidget>(page, "listWidgetLogo");
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Installs a file-dialog stub that answers with paths. It checks that the page asks to open
// several files with no start path. Through the optional pointers it reports the caption, the
// filter, and whether the dialog had no parent.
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

// An empty list is saved as nothing but a count of 0.
TEST_F(FrameLogoTest, StoredListRoundTrips)
{
    auto settings = store();
    page->saveSettings(settings.get());
    EXPECT_EQ(settings->allKeys(), QStringList{"LOGO/LogoFileCount"});
    EXPECT_EQ(settings->value("LOGO/LogoFileCount").toInt(), 0);

    // Duplicates are kept. The keys count from zero, so LogoFile2 holds the third entry.
    Answer({"/p/b.bmp", "/p/a.png", "/p/b.bmp"});
    Click(page.get(), "btnAddLogo");
    page->saveSettings(settings.get());
    EXPECT_EQ(settings->value("LOGO/LogoFileCount").toInt(), 3);
    EXPECT_EQ(settings->value("LOGO/LogoFile2").toString(), "/p/b.bmp");
    // A separate page restored from the same store gets the same list back, in order.
    FrameLogo again;
    again.restoreSettings(settings.get());
    EXPECT_EQ(Items(&again), (QStringList{"/p/b.bmp", "/p/a.png", "/p/b.bmp"}));

    // A shorter list leaves the surplus keys, which are never read.
    settings->setValue("LOGO/LogoFileCount", 3);
    settings->setValue("LOGO/LogoFile1", "");
    settings->setValue("LOGO/LogoFile3", "/p/surplus.bmp");
    // With a count of 3 only LogoFile0 to LogoFile2 are read. The empty LogoFile1 is dropped and
    // LogoFile3 is past the count, so two entries come back.
    again.restoreSettings(settings.get());
    EXPECT_EQ(Items(&again), (QStringList{"/p/b.bmp", "/p/b.bmp"}));
    again.saveSettings(settings.get());
    // Saving two entries writes a count of 2. LogoFile2 still holds the value of the earlier save.
    EXPECT_EQ(settings->value("LOGO/LogoFileCount").toInt(), 2);
    EXPECT_EQ(settings->value("LOGO/LogoFile2").toString(), "/p/b.bmp");
}

TEST_F(FrameLogoTest, DamagedCountsStillOpen)
{
    auto settings = store();
    settings->setValue("LOGO/LogoFile0", "/p/a.bmp");
    // Three damaged counts: negative, not a number (toInt gives 0) and the largest int.
    for (const QVariant& count : {QVariant(-5), QVariant("many"), QVariant(2147483647)}) {
        settings->setValue("LOGO/LogoFileCount", count);
        QElapsedTimer timer;
        timer.start();
        FrameLogo stored;
        stored.restoreSettings(settings.get());
        // The ten-second bound fails the test if a count of 2147483647 makes restoring slow.
        EXPECT_LT(timer.elapsed(), 10000) << count.toString().toStdString();
        // A positive count yields only the one stored path, because absent keys add nothing. A
        // count of zero or less yields nothing.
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
    // A dialog answer with no paths stands for a cancel, so this click adds nothing to the four
    // entries.
    Answer({});
    Click(page.get(), "btnAddLogo");
    EXPECT_EQ(Items(page.get()), (QStringList{"/p/1.bmp", "/p/2.png", "/p/1.bmp", "/p/3.jpg"}));

    auto* list = Child<QListWidget>(page.get(), "listWidgetLogo");
    // Row 2 is the second copy of /p/1.bmp; deleting it keeps the first copy.
    list->setCurrentRow(2);
    Click(page.get(), "btnDelLogo");
    EXPECT_EQ(Items(page.get()), (QStringList{"/p/1.bmp", "/p/2.png", "/p/3.jpg"}));
    // With no current row, Del removes row 0.
    list->setCurrentRow(-1);
    Click(page.get(), "btnDelLogo");
    EXPECT_EQ(Items(page.get()), (QStringList{"/p/2.png", "/p/3.jpg"}));
    // Three deletes on a two-item list: the last one finds the list empty and changes nothing.
    // Neither Add nor Del ever sends data or shows a message.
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
    // Each number from 1 to 255 adds one four-byte group. With the final three bytes that makes
    // 255 * 4 + 3 = 1023 bytes, which Hex writes as 1023 pairs and single spaces, 1023 * 3 - 1
    // characters.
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

TEST_F(FrameLogoTest, DownloadStoresEveryPictureInOrder)
{
    ASSERT_TRUE(dir.isValid());
    // An empty list still downloads: the count byte is 00 and nothing follows it.
    EXPECT_EQ(ClickOnce("btnDownloadLogo").second, "1C 71 00");
    const QString half = Write("half.bmp", Bmp(8, 8, 24, [](int x, int) { return x < 4; }));
    // A 1-bit picture whose only black dots are in row 0.
    const QString stripe = Write("stripe.bmp", Bmp(8, 8, 1, [](int, int y) { return y == 0; }));
    // 10 x 10: two bytes per column, and only the first 8 columns.
    const QString ten = Write("ten.bmp", Bmp(10, 10, 24, [](int x, int y) { return x == 0 || y == 9; }));
    QImage png(16, 8, QImage::Format_RGB32);
    png.fill(Qt::white);
    // The PNG is 16 dots wide and 8 high, with only its last column black.
    for (int y = 0; y < 8; ++y)
        png.setPixel(15, y, qRgb(0, 0, 0));
    const QString pngPath = dir.filePath("A.PNG");
    ASSERT_TRUE(png.save(pngPath, "PNG"));

    SetList({half});
    EXPECT_EQ(ClickOnce("btnDownloadLogo").second, "1C 71 01 " + kHalfBlack);
    SetList({stripe, half});
    // Pictures go out in list order after one count byte. In stripe.bmp only row 0 is black, so
    // each of its eight column bytes is 80: the top dot takes the highest bit.
    EXPECT_EQ(ClickOnce("btnDownloadLogo").second, "1C 71 02 01 00 01 00 80 80 80 80 80 80 80 80 " + kHalfBlack);
    SetList({ten});
    // Column 0 is black in all ten rows, which gives FF C0. Columns 1 to 7 have only row 9 black,
    // which is 0x40 of their second byte, giving 00 40. Columns 8 and 9 are not sent.
    EXPECT_EQ(ClickOnce("btnDownloadLogo").second, "1C 71 01 01 00 02 00 FF C0 00 40 00 40 00 40 00 40 00 40 00 40 00 40");
    SetList({pngPath});
    // The upper-case .PNG file is read like the BMPs: 16 one-byte columns, all zero except the
    // last, which is FF.
    EXPECT_EQ(ClickOnce("btnDownloadLogo").second,
              "1C 71 01 02 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF");
    EXPECT_TRUE(messages.empty());
}

// FS q replaces the stored logos as a whole: a file that cannot become a logo stops
// the download before anything is sent.
TEST_F(FrameLogoTest, DownloadRefusesWhatCannotBeStored)
{
    ASSERT_TRUE(dir.isValid());
    const QString half = Write("half.bmp", Bmp(8, 8, 24, [](int x, int) { return x < 4; }));
    const QString text = Write("notes.png", "not a picture");
    const QString narrow = Write("narrow.bmp", Bmp(7, 8, 24, [](int, int) { return true; }));
    const QString missing = dir.filePath("missing.bmp");
    // Each bad entry sits between a good picture and a missing file. The message names the bad
    // entry, the first one to fail, and never the missing file after it. A directory and a picture
    // 7 dots wide are refused like unreadable files.
    for (const QString& bad : {missing, text, narrow, dir.path()}) {
        SetList({half, bad, missing});
        requests.clear();
        Click(page.get(), "btnDownloadLogo");
        EXPECT_TRUE(requests.empty()) << bad.toStdString();
        ASSERT_EQ(messages.size(), 1u) << bad.toStdString();
        EXPECT_EQ(messages[0].title, "LOGO");
        EXPECT_EQ(messages[0].text,
                  bad + " cannot be a logo: it takes a readable picture of at most 64 MiB, at least 8 dots wide.");
        messages.clear();
    }
    QStringList many;
    // 256 entries are refused before any file is opened for its content.
    for (int i = 0; i < 256; ++i)
        many << half;
    SetList(many);
    Click(page.get(), "btnDownloadLogo");
    EXPECT_TRUE(requests.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "LOGO");
    EXPECT_EQ(messages[0].text, "The list holds 256 logos; at most 255 can be downloaded at once.");
    messages.clear();
    // With 255 entries the count byte is FF, and each copy of half.bmp adds 12 bytes: (3 + 3060) *
    // 3 - 1 characters of hex.
    many.removeLast();
    SetList(many);
    const std::string stored = ClickOnce("btnDownloadLogo").second;
    EXPECT_EQ(stored.substr(0, 8), "1C 71 FF");
    EXPECT_EQ(stored.size(), size_t((3 + 255 * 12) * 3 - 1));
}

TEST_F(FrameLogoTest, ShowsItsTexts)
{
    EXPECT_EQ(page->windowTitle(), "LOGO");
    EXPECT_EQ(Child<QPushButton>(page.get(), "btnDownloadLogo")->text(), "Dwonload");
    // The page is built with the translation loaded; its title stays LOGO.
    const std::unique_ptr<FrameLogo> translated = TranslatedPage<FrameLogo>();
    EXPECT_EQ(translated->windowTitle(), "LOGO");
    ExpectTexts(translated.get(),
                {{"btnAddLogo", "添加"}, {"btnDelLogo", "移除"}, {"btnDownloadLogo", "下载"}, {"btnPrintLogo", "打印"}});
}

} // namespace
