#pragma once
// The data of GS k 73 (Code 128 drawn by the printer) for a text, switching between
// code set B ({B and the characters) and code set C ({C and one byte per digit
// pair) so that runs of four or more digits go as pairs.
#include <vector>

// Characters from the start of text that go in set B before a digit run that is
// worth set C: single characters and runs of up to three digits, and one digit of
// a longer odd run so that an even number remains. At least 1 for a non-empty text.
int CountCode128SetBRun(const char* text);
// The whole data for a NUL-ended text; false only when memory ran out. An empty
// text gives empty data.
bool BuildCode128AutoData(const char* text, std::vector<unsigned char>* data);
