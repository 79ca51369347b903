// Entry of the GUI test program: widgets need a QApplication, on the offscreen
// platform so no display is required.
#include "netprinterdiscoverthread.h"

#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No GUI test may broadcast: until a test installs its own fake, searches find nothing.
    NetPrinterDiscoverThread::setDefaultSearchForTest([](unsigned, int*, NetPrinterDiscoveredCallback, void*) {
        return 0;
    });
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
