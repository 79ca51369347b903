#pragma once
// The USB printer transport interface, opened by device path.
#include "vqthreadio.h"

class VQUsbIO : public virtual VQThreadIO {
};
