#pragma once
// The platform form of the Bluetooth Low Energy transport; it changes nothing.
#include "vqblebaseio.h"

class VQBleBaseIO_linux : public VQBleBaseIO {};
