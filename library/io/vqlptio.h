#pragma once
// The parallel port transport interface: write only, no receive thread.
#include "vqthreadio.h"

class VQLptIO : public virtual VQThreadIO {
};
