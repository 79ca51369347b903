#pragma once
// The spooler transport: bytes go to a printer queue as raw print jobs. Write only;
// it never starts the receive thread.
#include "vqthreadio.h"

class VQPrnIO : public virtual VQThreadIO {
};
