// stb_image's readers built into the imaging fuzzers from Debian's header, so that the
// sanitizers watch their reads and writes too (the library calls Debian's libstb).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
