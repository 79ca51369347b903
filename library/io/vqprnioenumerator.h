#pragma once
// Lists the names of the spooler's local printer queues.
#include "vqenumerator.h"

class VQPrnIOEnumerator : public VQEnumerator {
};
