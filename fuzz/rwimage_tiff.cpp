// Indexed TIFF files come from anywhere: the reader must refuse what it
// cannot read and never read outside its strip buffer.
#include "CNewDataController.h"
#include "CRWTiffFile.h"
#include "FuzzInputFile.h"

#include <cstdint>

// Takes the file through open, prepare, descriptor queries, start, row reads and finish, giving up
// early if opening, preparing or starting fails. Bytes of each row go into a volatile sink, so the
// compiler cannot drop the reads.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = qelfuzz::WriteInputFile("rwimage-tiff", "in.tif", data, size);
    if (path.empty() || !CRWTiffFile::IsTiffFile(path.c_str()))
        return 0;
    CNewDataController memory;
    CRWTiffFile file(&memory, path.c_str());
    if (file.OpenFile(CRWImageFile::kRead) != 0 || file.ReadPrepare() != 0)
        return 0;
    int64_t rows = 0;
    int16_t channels = 0;
    uint8_t table[256];
    file.ReadDescriptor(rwkey::kRows, &rows, sizeof rows);
    file.ReadDescriptor(rwkey::kChannels, &channels, sizeof channels);
    file.ReadDescriptor(rwkey::kRedLUT, table, sizeof table);
    if (file.ReadStart() != 0)
        return 0;
    // One channel is read as plane 0; any other count, including an untouched 0, passes -1.
    const int16_t plane = channels == 1 ? 0 : -1;
    volatile uint8_t sink = 0;
    for (int64_t row = 0; row < rows && row < 4096; ++row) {
        const uint8_t* bytes = nullptr;
        int64_t length = 0;
        if (file.ReadRow(row, plane, &bytes, &length) != 0)
            break;
        // A length of 100 reads bytes 0 and 61 here, and the check below adds byte 99, the row's
        // end.
        for (int64_t i = 0; i < length; i += 61)
            sink = sink ^ bytes[i];
        if (length > 0)
            sink = sink ^ bytes[length - 1];
    }
    file.ReadFinish();
    return 0;
}
