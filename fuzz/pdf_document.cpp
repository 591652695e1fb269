// PDF files arrive from outside: the interpreter kit's document reads any
// bytes without a crash or a hang, whatever its page tree holds (loops,
// counts that lie, nodes nested deep, kids that are no dictionaries), and
// answers its questions within their bounds.
#include "FuzzInputFile.h"
#include "PdfKitDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = qelfuzz::WriteInputFile("qel-fuzz-pdf", "input.pdf", data, size);
    if (path.empty())
        return 0;
    auto pdf = CDocPDF::Open(path);
    if (!pdf)
        return 0;
    const int pages = pdf->PageCount();
    if (pages < 0)
        __builtin_trap();
    for (int page : {0, 1, pages - 1, pages}) {
        double box[4];
        if (pdf->PageBox(page, CDocPDF::kCropBox, box) && (box[0] > box[2] || box[1] > box[3]))
            __builtin_trap();
        pdf->Colorants(page, true);
    }
    std::string xmp;
    pdf->Xmp(xmp);
    return 0;
}
