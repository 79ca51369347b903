#pragma once
// A live handle whose command writers write to a transport of the test, registered
// like an opened one and closed at the end.
#include "handleregistry.h"
#include "porthandle.h"
#include "vqio.h"

struct ScriptedHandle {
    enum Writers { kBoth, kLabelOnly };

    VQIO& io;
    // The handle value the exports take, and the object behind it.
    void* handle = nullptr;
    PortHandle* object = nullptr;
    // kLabelOnly leaves the receipt writer without a transport: its writes are refused.
    explicit ScriptedHandle(VQIO& io, Writers writers = kBoth) : io(io)
    {
        io.Open("scripted");
        auto* h = new PortHandle;
        if (writers == kBoth)
            h->posPrinter.SetIO(&io);
        h->labelPrinter.SetIO(&io);
        handle = HandleRegistry::Instance().Register(h);
        if (handle)
            object = h;
        else
            delete h;
    }
    ~ScriptedHandle()
    {
        if (handle)
            ClosePortHandle(handle);
        io.Close();
    }
    ScriptedHandle(const ScriptedHandle&) = delete;
    ScriptedHandle& operator=(const ScriptedHandle&) = delete;
};
