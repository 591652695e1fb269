// GRT files come from engravers' folders: the reader must refuse damaged
// ones without reading past the bytes, and what it reads must write again.
#include "UGrtFile.h"

#include "NException.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        UGrtFile::TImage image = UGrtFile::Read(data, size);
        CSTK_SEP_Outputdata sep(image.rows, image.pixels, 0, 10, 10);
        CSTK_SEP_Outputdata& record = image.sep ? *image.sep : sep;
        const std::vector<uint8_t> file =
            UGrtFile::Write(*image.header, record, *image.raster, image.bytes.data(), image.rows, image.pixels);
        if (UGrtFile::Read(file.data(), file.size()).bytes != image.bytes)
            std::abort();
    } catch (const QelDataFormatException&) {
    }
    return 0;
}
