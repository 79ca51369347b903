#include "workcontroller.h"

#include <cstdint>

WorkController* g_WorkController = nullptr;

WorkController::WorkController()
{
    worker.moveToThread(&workerThread);
    qRegisterMetaType<VQIOPortConfiguration>("VQIOPortConfiguration");
    // The free-space signal names its argument "int64_t"; register that name for the
    // type it really is here (long on 64-bit Linux, not qlonglong).
    qRegisterMetaType<int64_t>("int64_t");
    connect(this, &WorkController::doWriteData, &worker, &WorkObject::doWriteData);
    connect(this, &WorkController::doReadPrinterParameters, &worker, &WorkObject::doReadPrinterParameters);
    connect(this, &WorkController::doStudyLabelSensorStrength, &worker, &WorkObject::doStudyLabelSensorStrength);
    connect(this, &WorkController::doReadPrinterFontFileList, &worker, &WorkObject::doReadPrinterFontFileList);
    connect(this, &WorkController::doWritePrinterFontFileData, &worker, &WorkObject::doWritePrinterFontFileData);
    connect(this, &WorkController::doReadPrinterFontFamilies, &worker, &WorkObject::doReadPrinterFontFamilies);
    workerThread.start(QThread::InheritPriority);
}

WorkController::~WorkController()
{
    // Closing the port here while a request runs would race the worker thread on
    // the transport; the request is asked to stop and the port closed once it ended.
    worker.requestStop();
    workerThread.quit();
    workerThread.wait();
    worker.closePort();
}
