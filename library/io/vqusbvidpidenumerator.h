#pragma once
// Lists USB printer interfaces by vendor and product id ("VID:0x1A2B,PID:0x3C4D").
#include "vqenumerator.h"

class VQUsbVidPidEnumerator : public VQEnumerator {
};
