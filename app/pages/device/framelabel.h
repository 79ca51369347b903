#pragma once
// Label mode: on/off, calibration, the sensor study, the options the printer keeps
// for label paper, the emulated command set, the position adjustment and density.
#include <QWidget>

class QSettings;
class Ui_FrameLabel;

class FrameLabel : public QWidget {
    Q_OBJECT
public:
    explicit FrameLabel(QWidget* parent = 0);
    ~FrameLabel() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnEnableLabelMode_clicked();
    void on_btnDisableLabelMode_clicked();
    void on_btnCalibrateLabel_clicked();
    void on_btnStudyLabelReflectSensor_clicked();
    void on_btnStudyLabelThroughSensor_clicked();
    void on_btnSetUnPrintableWhenPaperNotTakedOut_clicked();
    void on_btnSetPrintableWhenPaperNotTakedOut_clicked();
    void on_btnEnablePowerOnFeedBack_clicked();
    void on_btnDisablePowerOnFeedBack_clicked();
    void on_btnEnableCoverCloseStudy_clicked();
    void on_btnDisableCoverCloseStudy_clicked();
    void on_btnSetLabelCmdSet_clicked();
    void on_btnEnableSaveVariables_clicked();
    void on_btnDisableSaveVariables_clicked();
    void on_btnSetLabelPositionAdjustment_clicked();
    void on_btnSetLabelModeSensorSelection_clicked();
    void on_btnSetLabelDensity_clicked();

private:
    Ui_FrameLabel* ui;
};
