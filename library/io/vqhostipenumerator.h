#pragma once
// Lists the host's own IPv4 addresses in dotted text.
#include "vqenumerator.h"

class VQHostIPEnumerator : public VQEnumerator {
};
