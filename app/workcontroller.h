#pragma once
// The front of the printer worker: owns the worker thread and the WorkObject on it.
// Forms and pages emit a request signal; the worker's slot of the same name runs it
// on the worker thread, one request at a time in the order emitted.
#include "workobject.h"

#include <QByteArray>
#include <QObject>
#include <QThread>

class WorkController : public QObject {
    Q_OBJECT
public:
    WorkController();
    // Asks a running request to stop, ends the thread, then closes the worker's port.
    ~WorkController() override;

    QThread workerThread;
    WorkObject worker;

signals:
    void doWriteData(VQIOPortConfiguration vqPort, QByteArray data);
    void doReadPrinterParameters(VQIOPortConfiguration vqPort);
    void doStudyLabelSensorStrength(VQIOPortConfiguration vqPort, QByteArray data);
    void doReadPrinterFontFileList(VQIOPortConfiguration vqPort);
    void doWritePrinterFontFileData(VQIOPortConfiguration vqPort, QByteArray data);
    void doReadPrinterFontFamilies(VQIOPortConfiguration vqPort);
};

// The one controller, created by the main window before any form.
extern WorkController* g_WorkController;
