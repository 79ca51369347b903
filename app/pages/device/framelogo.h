#pragma once
// The logo pictures kept on this computer for the printer's non-volatile memory,
// and printing every logo the printer stores.
#include <QFrame>

class QSettings;
class Ui_FrameLogo;

class FrameLogo : public QFrame {
    Q_OBJECT
public:
    explicit FrameLogo(QWidget* parent = 0);
    ~FrameLogo() override;

    // The list under "LOGO": its count, then one path per item in list order.
    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnAddLogo_clicked();
    void on_btnDelLogo_clicked();
    void on_btnDownloadLogo_clicked();
    void on_btnPrintLogo_clicked();

private:
    Ui_FrameLogo* ui;
};
