// PUB files come from engravers' and plotters' folders: the reader must
// refuse damaged ones without reading past the bytes, and what it reads must
// write again.
#include "UPubFile.h"

#include "NException.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        UPubFile::TImage image = UPubFile::Read(data, size);
        const CPUB_Outputdata* output = nullptr;
        std::unique_ptr<CPUB_Outputdata> record;
        if (image.output) {
            record = std::make_unique<CPUB_Outputdata>(image.output->data());
            output = record.get();
        }
        const std::vector<uint8_t> file = UPubFile::Write(image, output);
        if (UPubFile::Read(file.data(), file.size()).planes != image.planes)
            std::abort();
    } catch (const QelDataFormatException&) {
    }
    return 0;
}
