#pragma once
// The cutter: motor step counts for home, full and half cut; the paper fed back
// after a cut; the cut the printer adds by itself when none came in time.
#include <QFrame>

class QSettings;
class Ui_FrameCutter;

class FrameCutter : public QFrame {
    Q_OBJECT
public:
    explicit FrameCutter(QWidget* parent = 0);
    ~FrameCutter() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSetCutterSteps_clicked();
    void on_btnDisableCutFeedBackFunction_clicked();
    void on_btnEnableCutFeedBackFunction_clicked();
    void on_btnSetAutoAppendCutFunctionMaxWaitSecs_clicked();

private:
    Ui_FrameCutter* ui;
};
