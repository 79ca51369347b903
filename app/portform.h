#pragma once
// The upper part of the main window: how the printer is attached, the network
// printer search and the two printer checks. portConfiguration() turns the current
// choice into the record that every request carries.
#include "netprinterdiscoverthread.h"
#include "vqioportconfiguration.h"

#include <QFileDialog>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>

class QButtonGroup;
class QComboBox;
class QSettings;
class Ui_PortForm;

// A port list in the library's format: entries each ended by a zero byte, one more
// zero after the last; returns the number of entries copied.
using PortEnumerator = std::function<int(char* buffer, unsigned size, unsigned* needed)>;

struct PortEnumerators {
    PortEnumerator driver;
    PortEnumerator com;
    PortEnumerator usb;
    PortEnumerator lpt;
};

// Asks where the FILE port writes: (parent, caption, start path, filter, dialog options)
// -> chosen path or "".
using SaveFileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                                              const QString& filter, QFileDialog::Options options)>;

class PortForm : public QWidget {
    Q_OBJECT
public:
    explicit PortForm(QWidget* parent = nullptr);
    ~PortForm() override;

    VQIOPortConfiguration portConfiguration() const;
    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);
    void stopNetPrinterDiscovery();

    // Forms created later use these; a default-constructed value restores the real ones.
    static void setEnumeratorsForTest(const PortEnumerators& enumerators);
    static void setSaveFileChooserForTest(SaveFileChooser chooser);

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void on_btnSearchNetPrinter_clicked();
    void onNetDiscoverThreadFinished();
    void netPrinterDiscovered(QString local_ip, QString discovered_mac, QString discovered_ip,
                              QString discovered_name);
    void enumDriverPort();
    void enumComPort();
    void enumUsbPort();
    void enumLptPort();
    void on_btnSelectFile_clicked();
    void on_buttonPrintSelfTestPage_clicked();
    void on_buttonReadPrinterParameters_clicked();

private:
    Ui_PortForm* ui;
    NetPrinterDiscoverThread netPrinterDiscoverThread;
    QButtonGroup* portButtonGroup;
    PortEnumerators enumerators;
    SaveFileChooser chooseSaveFile;
};

extern PortForm* g_PortForm;

// Appends text unless it is blank or an item with exactly that text exists.
void addComboItemIfAbsent(QComboBox* box, const QString& text);
// Copies text as UTF-8 with a closing zero into a field of size bytes. Text that
// does not fit leaves the field empty and returns false: a cut name would open
// another port or file.
bool copyStringToField(const QString& text, char* field, size_t size);
// Like copyStringToField, but text that does not fit is cut at a character
// boundary; for texts that only label messages.
void copyTextToFieldCut(const QString& text, char* field, size_t size);
