#include "CDocRIP.h"

#include <atomic>
#include <cstring>
#include <string>

struct CDocRIP_Doc {
    std::string path;
    int page = 0;
};

struct CDocRIP_Target {
    TTargetDesc desc;
};

namespace {
std::atomic<int64_t> drawRects{0};
std::atomic<bool> synthetic{false};
} // namespace

int64_t CDocRIP_DrawRectCount()
{
    return drawRects.load();
}

void CDocRIP_UseSyntheticPages(bool on)
{
    synthetic = on;
}

uint16_t SyntheticSample(int x, int y, int channel, int bits)
{
    const uint32_t v = uint32_t(x * 7 + y * 13 + channel * 61);
    return bits == 16 ? uint16_t(v * 257u) : uint16_t(v & 0xFF);
}

CDocRIP_Doc* CDocRIP_OpenFile(const char* path, void*, const char*)
{
    if (!synthetic || !path)
        return nullptr;
    return new CDocRIP_Doc{path, 0};
}

void CDocRIP_CloseFile(CDocRIP_Doc* doc)
{
    delete doc;
}

int CDocRIP_SelectLayer(CDocRIP_Doc*, const char*)
{
    return 0;
}

CDocRIP_Target* CDocRIP_CreateTarget(CDocRIP_Doc* doc, const char*, const TTargetDesc& desc)
{
    if (!doc || !desc.buffer || desc.bandWidth <= 0 || desc.bandHeight <= 0 ||
        desc.rowBytes * desc.bandHeight > desc.bufferSize)
        return nullptr;
    return new CDocRIP_Target{desc};
}

void CDocRIP_CloseTarget(CDocRIP_Target* target)
{
    delete target;
}

int CDocRIP_SetNextPage(CDocRIP_Doc* doc, CDocRIP_Target*, int page)
{
    doc->page = page < 0 ? 0 : page;
    return 0;
}

int CDocRIP_DrawRect(CDocRIP_Doc*, CDocRIP_Target* target, int x0, int y0, int x1, int y1)
{
    const TTargetDesc& d = target->desc;
    if (x1 - x0 != d.bandWidth || y1 - y0 != d.bandHeight)
        return -1;
    drawRects++;
    const int bytes = d.bitsPerComponent / 8;
    for (int y = y0; y < y1; y++) {
        uint8_t* row = d.buffer + int64_t(y - y0) * d.rowBytes;
        for (int x = x0; x < x1; x++)
            for (int c = 0; c < d.components; c++) {
                const uint16_t s = SyntheticSample(x, y, c, d.bitsPerComponent);
                uint8_t* at = row + (int64_t(x - x0) * d.components + c) * bytes;
                if (bytes == 2)
                    std::memcpy(at, &s, 2);
                else
                    *at = uint8_t(s);
            }
    }
    return 0;
}

CDocRIP_Target* CDocRIP_ReTarget(CDocRIP_Target* target, int)
{
    return target;
}
