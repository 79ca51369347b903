#include "picturechecks.h"

#include <vector>

// The markers of a JPEG met in the order stb_image meets them, and what it is given
// of them: Huffman tables of at most 256 codes, scans whose Huffman and quantisation
// tables were all defined before them, and at most kMaxJpegScans scans. Its decoder
// builds a table of more codes past the table's arrays, decodes with whatever memory
// an undefined table's place holds, down to an assertion that ends the program, and
// walks every block of the picture once a scan, however few bytes the scan holds.
// Where stb_image itself stops (a marker it does not take, bad lengths, the end of the
// bytes), so does this walk, and what it would still decode is left to it.
bool JpegForStb(const unsigned char* data, size_t length)
{
    StbCursor in{data, length, 2};  // after the start-of-image marker
    bool huffman[2][4] = {}, quantisation[4] = {};
    int scans = 0;
    struct Component {
        int id, table;
    };
    std::vector<Component> components;
    bool frame = false, progressive = false;
    for (;;) {
        if (in.AtEnd())
            return true;
        if (in.Get8() != 0xFF) {
            if (frame)
                return true;  // stb_image stops at anything but a marker here
            continue;         // before the frame it looks on for one
        }
        int marker = in.Get8();
        while (marker == 0xFF)
            marker = in.Get8();
        if (marker == 0xD9)
            return true;
        if (marker == 0xC4) {
            int left = in.Get16() - 2;
            while (left > 0) {
                const int q = in.Get8();
                const int tableClass = q >> 4, id = q & 15;
                if (tableClass > 1 || id > 3)
                    return true;
                int counts[16], codes = 0;
                for (int& count : counts) {
                    count = in.Get8();
                    codes += count;
                }
                if (codes > 256)
                    return false;
                // Canonical codes: no length may hold more than it has room for.
                unsigned code = 0;
                for (int bits = 1; bits <= 16; ++bits) {
                    code += unsigned(counts[bits - 1]);
                    if (counts[bits - 1] && code - 1 >= (1u << bits))
                        return true;
                    code <<= 1;
                }
                in.position += size_t(codes);
                huffman[tableClass][id] = true;
                left -= 17 + codes;
            }
            if (left != 0)
                return true;
        } else if (marker == 0xDB) {
            int left = in.Get16() - 2;
            while (left > 0) {
                const int q = in.Get8();
                const int precision = q >> 4, id = q & 15;
                if (precision > 1 || id > 3)
                    return true;
                in.position += precision ? 128 : 64;
                quantisation[id] = true;
                left -= precision ? 129 : 65;
            }
            if (left != 0)
                return true;
        } else if (marker == 0xDD) {
            if (in.Get16() != 4)
                return true;
            in.position += 2;
        } else if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
            const int segment = in.Get16();
            if (segment < 2)
                return true;
            in.position += size_t(segment - 2);
        } else if (!frame && (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)) {
            const size_t start = in.position;
            const int segment = in.Get16();
            in.position += 5;  // precision, height, width
            const int count = in.Get8();
            for (int i = 0; i < count && i < 4; ++i) {
                const int id = in.Get8();
                in.Get8();
                components.push_back({id, in.Get8()});
            }
            in.position = start + size_t(segment);
            frame = true;
            progressive = marker == 0xC2;
        } else if (frame && marker == 0xDA) {
            if (++scans > kMaxJpegScans)
                return false;
            const size_t start = in.position;
            const int segment = in.Get16();
            const int count = in.Get8();
            if (count < 1 || count > int(components.size()) || segment != 6 + 2 * count)
                return true;
            struct Selected {
                int quantisation, dc, ac;
            };
            std::vector<Selected> selected;
            for (int i = 0; i < count; ++i) {
                const int id = in.Get8(), q = in.Get8();
                const Component* c = nullptr;
                for (const Component& candidate : components)
                    if (candidate.id == id)
                        c = &candidate;
                if (!c || q >> 4 > 3 || (q & 15) > 3 || c->table > 3)
                    return true;
                selected.push_back({c->table, q >> 4, q & 15});
            }
            const int spectralStart = in.Get8();
            in.Get8();
            const int successiveHigh = in.Get8() >> 4;
            // Baseline scans decode with both tables; progressive ones with the DC
            // table in a first DC scan and the AC table in an AC scan.
            const bool usesDc = !progressive || (spectralStart == 0 && successiveHigh == 0);
            const bool usesAc = !progressive || spectralStart != 0;
            for (const Selected& s : selected)
                if (!quantisation[s.quantisation] || (usesDc && !huffman[0][s.dc]) || (usesAc && !huffman[1][s.ac]))
                    return false;
            in.position = start + size_t(segment);
            // The entropy-coded data ends at the first marker that is no restart.
            for (;;) {
                if (in.AtEnd())
                    return true;
                if (in.Get8() != 0xFF)
                    continue;
                const size_t at = in.position - 1;
                int next = in.Get8();
                while (next == 0xFF)
                    next = in.Get8();
                if (next != 0x00 && (next < 0xD0 || next > 0xD7)) {
                    in.position = at;
                    break;
                }
            }
        } else if (frame && marker == 0xDC) {
            in.position += 4;
        } else {
            return true;
        }
    }
}
