#pragma once
// Stores each write as one line of hexadecimal text ("1B 40 0A \r\n"), so a caller
// can see which bytes a command would send. The text is always zero-terminated, ""
// before the first write and after a clear.
#include "vqmemoryio.h"

class VQHexCmdGeneratorIO : public VQMemoryIO {
public:
    explicit VQHexCmdGeneratorIO(unsigned capacity = 0);

    // Appends the text and CR LF; the text's length, or -1 when it does not fit.
    virtual int WriteString(const char* text);
    int BaseWrite(const unsigned char* data, int length, unsigned timeout) override;
    // Empties the text: the buffer then reads as "".
    void ClearData() override;
};
