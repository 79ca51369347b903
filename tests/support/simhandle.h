#pragma once
// A simulated printer with a handle opened on it through the exported interface,
// closed at the end of the test.
#include "quillomat.h"
#include "simprinter.h"

#include <gtest/gtest.h>

struct SimHandle {
    enum class Road { Tcp, Pty, ProtoPty };

    SimPrinter printer;
    void* handle = nullptr;

    // Opens on the road; the printer's knobs can be set in `setup` before the open.
    template <class Setup>
    bool Open(Road road, Setup setup)
    {
        if (!(road == Road::Tcp ? printer.StartTcp() : printer.StartPty()))
            return false;
        setup(printer);
        if (road == Road::Tcp)
            handle = ZK_Port_OpenTcp(nullptr, "127.0.0.1", printer.TcpPort(), 3000);
        else if (road == Road::Pty)
            handle = ZK_Port_OpenCom(printer.PtyPath().c_str(), 115200, 8, 0, 0, 0);
        else
            handle = ZK_Proto_OpenCom(printer.PtyPath().c_str(), 115200, 8, 0, 0);
        // What the open said is not what the test is about.
        printer.ClearRecord();
        return handle != nullptr;
    }
    bool Open(Road road)
    {
        return Open(road, [](SimPrinter&) {});
    }
    ~SimHandle()
    {
        if (handle)
            ZK_Port_Close(handle);
    }
};
