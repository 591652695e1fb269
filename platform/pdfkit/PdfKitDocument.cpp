#include "PdfKitDocument.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cstdio>

std::unique_ptr<CDocPDF> CDocPDF::Open(const std::string& path)
{
    // qpdf repairs damaged files; a file that does not begin like a PDF is
    // refused before that, so a PostScript file is never "repaired".
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    char head[1024] = {};
    const size_t n = std::fread(head, 1, sizeof(head), file);
    std::fclose(file);
    if (std::string(head, n).find("%PDF-") == std::string::npos)
        return nullptr;
    std::unique_ptr<CDocPDF> doc(new CDocPDF());
    try {
        doc->_pdf = std::make_unique<QPDF>();
        doc->_pdf->setSuppressWarnings(true);
        doc->_pdf->processFile(path.c_str());
        QPDFObjectHandle ocgs = doc->_pdf->getRoot().getKey("/OCProperties").getKey("/OCGs");
        if (ocgs.isArray())
            for (int i = 0; i < ocgs.getArrayNItems(); i++) {
                QPDFObjectHandle name = ocgs.getArrayItem(i).getKey("/Name");
                doc->_layers.push_back(name.isString() ? name.getUTF8Value() : std::string());
            }
        doc->PageCount();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "PDF %s: %s\n", path.c_str(), error.what());
        return nullptr;
    }
    return doc;
}

CDocPDF::~CDocPDF() = default;

int CDocPDF::PageCount() const
{
    return int(QPDFPageDocumentHelper(*_pdf).getAllPages().size());
}

bool CDocPDF::PageBox(int page, int selector, double box[4]) const
{
    try {
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*_pdf).getAllPages();
        if (page < 0 || size_t(page) >= pages.size())
            return false;
        QPDFObjectHandle rect =
            selector == kCropBox ? pages[size_t(page)].getCropBox() : pages[size_t(page)].getMediaBox();
        if (!rect.isRectangle())
            return false;
        const QPDFObjectHandle::Rectangle r = rect.getArrayAsRectangle();
        box[0] = std::min(r.llx, r.urx);
        box[1] = std::min(r.lly, r.ury);
        box[2] = std::max(r.llx, r.urx);
        box[3] = std::max(r.lly, r.ury);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "PDF page box: %s\n", error.what());
        return false;
    }
}

bool CDocPDF::Xmp(std::string& packet) const
{
    try {
        QPDFObjectHandle metadata = _pdf->getRoot().getKey("/Metadata");
        if (!metadata.isStream())
            return false;
        std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_generalized);
        packet.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "PDF metadata: %s\n", error.what());
        return false;
    }
}
