// SEP files come from engravers' and plotters' folders: the reader must
// refuse damaged ones without reading past the bytes, and what it reads must
// write again.
#include "USepFile.h"

#include "NException.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        USepFile::TImage image = USepFile::Read(data, size);
        const std::vector<uint8_t> file = USepFile::Write(*image.record, image.bits.data(), image.rows, image.pixels);
        if (USepFile::Read(file.data(), file.size()).bits != image.bits)
            std::abort();
    } catch (const QelDataFormatException&) {
    }
    return 0;
}
