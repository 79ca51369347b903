#pragma once
// Basic printer parameters: code page, serial port, font, density, line length,
// switches, times and lengths; print width with paper alignment and margin;
// blank-line compression; what to do with a job when paper runs out.
#include <QWidget>

class QSettings;
class Ui_FrameBasic;

class FrameBasic : public QWidget {
    Q_OBJECT
public:
    explicit FrameBasic(QWidget* parent = 0);
    ~FrameBasic() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSetBasicParameters_clicked();
    void on_comboBoxPaperRollAlignment_currentIndexChanged(int index);
    void on_btnSetPrintWidth_clicked();
    void on_btnSetBlankLineCompress_clicked();
    void on_btnSetDiscardPrintWhenNoPaper_clicked();
    void on_btnSetPausePrintWhenNoPaper_clicked();

private:
    Ui_FrameBasic* ui;
};
