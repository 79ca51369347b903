/*
 * Turns a fixed table of character-set names and printer numbers into the shared list of
 * CodePageEntry values, once, when the program's globals are built. The list keeps the table's
 * order, so a position in the list is the same as a row of the table.
 */
#include "codepagelist.h"

namespace {

// One row of the table before conversion: a byte string and the number sent to the printer for it.
struct CodePageSource {
    const char* name; // UTF-8
    int code;
};

// 255 to 251 are the multi-byte encodings; the printer has no 11 to 14 and 49.
const CodePageSource kCodePages[] = {
    {"简体中文", 255},
    {"繁體中文", 254},
    {"UTF - 8", 253},
    {"SHIFT - JIS[Japanese]", 252},
    {"EUC - KR[Korean]", 251},
    {"CP437[U.S.A., Standard Europe]", 0},
    {"Katakana", 1},
    {"CP850[Multilingual]", 2},
    {"CP860[Portuguese]", 3},
    {"CP863[Canadian - French]", 4},
    {"CP865[Nordic]", 5},
    {"WCP1251[Cyrillic]", 6},
    {"CP866 Cyrilliec #2", 7},
    {"MIK[Cyrillic / Bulgarian]", 8},
    {"CP755[East Europe, Latvian 2]", 9},
    {"Iran", 10},
    {"CP862[Hebrew]", 15},
    {"WCP1252 Latin I", 16},
    {"WCP1253[Greek]", 17},
    {"CP852[Latina 2]", 18},
    {"CP858 Multilingual Latin I + Euro)", 19},
    {"Iran II", 20},
    {"Latvian", 21},
    {"CP864[Arabic]", 22},
    {"ISO - 8859 - 1[West Europe]", 23},
    {"CP737[Greek]", 24},
    {"WCP1257[Baltic]", 25},
    {"Thai", 26},
    {"CP720[Arabic]", 27},
    {"CP855", 28},
    {"CP857[Turkish]", 29},
    {"WCP1250[Central Eurpoe]", 30},
    {"CP775", 31},
    {"WCP1254[Turkish]", 32},
    {"WCP1255[Hebrew]", 33},
    {"WCP1256[Arabic]", 34},
    {"WCP1258[Vietnam]", 35},
    {"ISO - 8859 - 2[Latin 2]", 36},
    {"ISO - 8859 - 3[Latin 3]", 37},
    {"ISO - 8859 - 4[Baltic]", 38},
    {"ISO - 8859 - 5[Cyrillic]", 39},
    {"ISO - 8859 - 6[Arabic]", 40},
    {"ISO - 8859 - 7[Greek]", 41},
    {"ISO - 8859 - 8[Hebrew]", 42},
    {"ISO - 8859 - 9[Turkish]", 43},
    {"ISO - 8859 - 15[Latin 3]", 44},
    {"Thai2", 45},
    {"CP856", 46},
    {"Cp874", 47},
    {"Other(Vietnam)", 48},
    {"RK1048", 50},
};

// Copies each row in table order and decodes its name from UTF-8, so list position i is table row
// i.
QList<CodePageEntry> buildCodePageList()
{
    QList<CodePageEntry> list;
    for (const CodePageSource& source : kCodePages)
        list.append({QString::fromUtf8(source.name), source.code});
    return list;
}

} // namespace

// Built by a function call during dynamic initialization; another file's global initializers
// should not read it, since C++ fixes no order of initialization across files.
const QList<CodePageEntry> g_CodePageList = buildCodePageList();
