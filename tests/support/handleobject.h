#pragma once
// The object behind a live handle value, for tests that look inside it; null for a
// value that is not live. Handle values are registry tokens, not addresses.
#include "handleregistry.h"
#include "porthandle.h"

inline PortHandle* Internal(const void* handle) { return HandleRegistry::Instance().ObjectOf(handle); }
