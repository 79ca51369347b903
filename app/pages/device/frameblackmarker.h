#pragma once
// Black-mark paper: mode on/off, how far to search for a mark, the mark's width,
// the cut and print start offsets to the mark, a test cut and a test print.
#include <QFrame>

class QLabel;
class QLineEdit;
class QSettings;
class Ui_FrameBlackmarker;

class FrameBlackmarker : public QFrame {
    Q_OBJECT
public:
    explicit FrameBlackmarker(QWidget* parent = 0);
    ~FrameBlackmarker() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnEnableBlackMarkerMode_clicked();
    void on_btnDisableBlackMarkerMode_clicked();
    void on_btnSetBlackMarkerSearchDistance_clicked();
    void on_btnSetBlackMarkerWidth_clicked();
    void on_btnSetCutPositionOffsetToBlackMarker_clicked();
    void on_btnSetPrintPositionOffsetToBlackMarker_clicked();
    void on_btnTestCut_clicked();
    void on_btnTestPrint_clicked();

private:
    void sendMeasure(unsigned sub, const QLineEdit* edit, const QLabel* label);
    void sendOffset(unsigned position, const QLineEdit* edit, const QLabel* label);

    Ui_FrameBlackmarker* ui;
};
