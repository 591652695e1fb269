// Indexed files of the editor's layered format come from anywhere: every
// section length, byte count and packed row must stay inside the file and
// the reader's buffers.
#include "CRWPSDFile.h"
#include "FuzzInputFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = qelfuzz::WriteInputFile("rwimage-psd", "in.psd", data, size);
    if (path.empty() || !CRWPSDFile::IsPsdFile(path.c_str()))
        return 0;
    CRWPSDFile file(path.c_str());
    if (file.OpenFile(CRWImageFile::kRead) != 0 || file.ReadPrepare() != 0)
        return 0;
    int32_t length = 0;
    file.GetRapportInfo(&length, nullptr);
    uint8_t record[CRWPSDFile::kRapportLength];
    length = sizeof record;
    file.GetRapportInfo(&length, record);
    int32_t dataSize = 0;
    file.GetThumbnailImage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dataSize, nullptr);
    if (file.ReadStart() != 0)
        return 0;
    volatile uint8_t sink = 0;
    for (int16_t plane = 0; plane < file.GetPlanes() && plane < 8; ++plane)
        for (int64_t row = 0; row < file.GetRows() && row < 2048; ++row) {
            const uint8_t* bytes = nullptr;
            int64_t n = 0;
            if (file.ReadRow(row, plane, &bytes, &n) != 0)
                break;
            if (n > 0)
                sink = sink ^ bytes[0] ^ bytes[n - 1];
        }
    return 0;
}
