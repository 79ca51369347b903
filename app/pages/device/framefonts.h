#pragma once
// The font files in the printer's "customer_fonts:" directory with their sizes and
// the free space, adding and deleting a file, and the printer's default font. The
// one page that shows results the worker reads from the printer.
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QSettings;
class Ui_FrameFonts;

class FrameFonts : public QWidget {
    Q_OBJECT
public:
    explicit FrameFonts(QWidget* parent = 0);
    ~FrameFonts() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnRefresh_clicked();
    void onReadedPrinterFontDirFreeSpace(int64_t free_space);
    void onReadedPrinterFontFileList(QStringList printerFontFileList);
    void on_btnAddFont_clicked();
    void on_btnDeleteFont_clicked();
    void on_btnSetPrinterDefaultFont_clicked();
    void on_btnSelectDefaultFontFamilyFromPrinter_clicked();
    void onReadedPrinterFontFamilies(QStringList printerFontFamilies);

private:
    Ui_FrameFonts* ui;
};
