#pragma once

// The interpreter kit's PDF document: page structure, page boxes, optional
// content layers and the XMP packet of a PDF file, read through qpdf. Boxes
// are in points (x0, y0, x1, y1, normalised so x0 <= x1 and y0 <= y1).
// Open answers null for anything that is not a PDF qpdf can read; the other
// calls never throw.

#include <memory>
#include <string>
#include <vector>

class QPDF;

class CDocPDF {
public:
    // Box selectors: 0 media box, 1 crop box (the media box when absent).
    static constexpr int kMediaBox = 0;
    static constexpr int kCropBox = 1;

    static std::unique_ptr<CDocPDF> Open(const std::string& path);
    ~CDocPDF();

    int PageCount() const;
    // False for a page outside the document or without a usable box.
    bool PageBox(int page, int selector, double box[4]) const;
    // The names of the document's optional-content groups, in the order of
    // the catalogue's /OCProperties /OCGs array.
    const std::vector<std::string>& Layers() const { return _layers; }
    // False when the catalogue has no /Metadata stream.
    bool Xmp(std::string& packet) const;

private:
    CDocPDF() = default;
    std::unique_ptr<QPDF> _pdf;
    std::vector<std::string> _layers;
};
