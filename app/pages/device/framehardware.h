#pragma once
// Hardware options in one 1F 53 frame: Bluetooth modules, cutter, paper-near-end
// sensors, heating, USB function, cut beep, print speed and mode, cut mode, cover
// lock, font enlargement and motor step detection. A ticked box marks its option
// in the frame's mask; only marked options are applied by the printer.
#include <QWidget>

class QSettings;
class Ui_FrameHardware;

class FrameHardware : public QWidget {
    Q_OBJECT
public:
    explicit FrameHardware(QWidget* parent = 0);
    ~FrameHardware() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSet_clicked();

private:
    Ui_FrameHardware* ui;
};
