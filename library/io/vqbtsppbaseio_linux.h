#pragma once
// The platform form of the serial-port-profile transport; it changes nothing.
#include "vqbtsppbaseio.h"

class VQBtSppBaseIO_linux : public VQBtSppBaseIO {};
