#pragma once
// The two banks of software DIP switches of the R7Q4 printers, kept by the
// printer as its memory switches 9 and 10.
#include <QFrame>

class QSettings;
class Ui_FrameDIP;

class FrameDIP : public QFrame {
    Q_OBJECT
public:
    explicit FrameDIP(QWidget* parent = 0);
    ~FrameDIP() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSetR7Q4DIPSwitch_clicked();

private:
    Ui_FrameDIP* ui;
};
