#pragma once

// The interpreter kit's PDF document: page structure, page boxes, optional
// content layers and the XMP packet of a PDF file, read through qpdf. Boxes
// are in points (x0, y0, x1, y1, normalised so x0 <= x1 and y0 <= y1), the
// page's own unit (/UserUnit) applied: a box is the page's printed size.
// Open answers null for anything that is not a PDF qpdf can read (or has
// no first page), with the reason for a file that begins as a PDF; the
// other calls never throw.
//
// The file is read once, from a descriptor the document keeps, and only as
// far as a call needs it: a page is found down the page tree by the nodes'
// own page counts, so the first page of a document costs the same whatever
// its page count, and the pages are walked one by one only to count them
// (once, kept) or where the counts do not lead to the page. A node met
// twice (a loop in the tree) is left out. A document is safe to share
// between threads (its calls take turns).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QPDF;
class IGsStop;

// A colorant a page's colour spaces name (Separation, or each name of a
// DeviceN space) with its alternate colour at full tint: the tint transform
// (sampled, exponential, stitching or calculator function, evaluated with
// bounds; a sampled one interpolates linearly or, when its /Order is 3, by
// cubic spline) at 1 for the colorant and 0 for the others; none when it
// cannot be evaluated.
struct TPdfColorant {
    std::string name;
    std::vector<double> values;
    int model = -1; // the alternate space: 0 RGB, 1 CMYK, 3 Lab, 4 Gray, -1 other
};

// A colorant's ink at full tint in a device space, channel by channel: the
// distance of a spot's values in `spots` from the no-ink values `noInk`;
// nothing for None; in CMYK (four channels) a process colorant's own
// channel. Empty for a colorant none of these names.
std::vector<double> SpotInk(const std::string& name, const std::vector<TPdfColorant>& spots,
                            const std::vector<double>& noInk);

class CDocPDF {
public:
    // Box selectors: 0 media box, 1 crop box (the media box when absent).
    static constexpr int kMediaBox = 0;
    static constexpr int kCropBox = 1;

    // Opens the path without blocking (a FIFO or device is refused).
    // `refusal`, when given, gets why a file that begins as a PDF is none
    // the kit can draw, in words that follow the file's name: "is encrypted
    // and needs a password to open", "holds no page", "is damaged: <the
    // cause>"; it is left empty for a file that is no PDF at all. Nothing is
    // printed: the caller says it. With a job (whose stop ends the repair),
    // a file whose structure qpdf cannot recover is read as Ghostscript
    // repairs it (PdfRepair.h; Repaired() then says the damage), and is
    // refused as damaged only when Ghostscript cannot repair it either
    // ("is damaged: <the cause>; <why Ghostscript could not>").
    static std::unique_ptr<CDocPDF> Open(const std::string& path, std::string* refusal = nullptr,
                                         const IGsStop* job = nullptr);
    // Takes an open descriptor of the file (closed when null is answered);
    // `name` names the document in messages.
    static std::unique_ptr<CDocPDF> Open(int descriptor, const std::string& name,
                                         std::string* refusal = nullptr, const IGsStop* job = nullptr);
    ~CDocPDF();
    CDocPDF(const CDocPDF&) = delete;
    CDocPDF& operator=(const CDocPDF&) = delete;

    // The pages in the tree's order, walked once and kept.
    int PageCount() const;
    // False for a page outside the document or without a usable box. The
    // box is the page as it is shown: a page turned a quarter by its
    // /Rotate has its width and height exchanged (the lower-left corner
    // stays).
    bool PageBox(int page, int selector, double box[4]) const;
    // The names of the document's optional-content groups, in the order of
    // the catalogue's /OCProperties /OCGs array.
    const std::vector<std::string>& Layers() const { return _layers; }
    // The colorants of a page's colour spaces (its resources and those of
    // its forms, patterns and shadings), each name once, in the order met;
    // process colorants, All and None left out. DeviceN names only when
    // deviceN is set.
    std::vector<TPdfColorant> Colorants(int page, bool deviceN) const;
    // Writes a copy of the document to `path` for rendering, made from a
    // reading of its own (this document is left as it is). With `layers`
    // set it shows only the optional-content groups of the names given (the
    // others hidden, whatever the document's default configuration says).
    // Each Separation space of a colorant in `spots` gets the device space
    // `space` ("/DeviceRGB", "/DeviceCMYK" or "/DeviceGray") as its
    // alternate, going from `noInk` at tint 0 to the colorant's values at
    // full tint; so does each DeviceN space whose colorants are all spots
    // of `spots`, None or (in CMYK) process colorants, at least one a spot:
    // the colorants' inks (their distance from `noInk`) add up, times their
    // tints, to at most full ink in each channel. A DeviceN space that names
    // any other colorant keeps its own alternate. False with the reason
    // printed when it cannot be written.
    bool WriteForRendering(const std::vector<std::string>* layers, const std::vector<TPdfColorant>& spots,
                           const std::string& space, const std::vector<double>& noInk,
                           const std::string& path) const;
    // False when the catalogue has no /Metadata stream.
    bool Xmp(std::string& packet) const;
    // The damage qpdf found in a file the document reads as Ghostscript
    // repaired it (see Open); empty for a file qpdf read itself.
    const std::string& Repaired() const { return _repaired; }

    // How many documents the process has read (each Open that read a PDF),
    // for the tests.
    static int64_t ReadCount();

private:
    CDocPDF() = default;
    // One reading of the file through qpdf: the document, else null with
    // `refusal` said or, for what a repair may mend, `damage`; the
    // descriptor becomes the document's only when it is answered (else it
    // stays the caller's to close).
    static std::unique_ptr<CDocPDF> read(int descriptor, const std::string& name, std::string* refusal,
                                         std::string& damage);
    mutable std::mutex _lock;
    int _descriptor = -1;
    std::string _name;
    std::unique_ptr<QPDF> _pdf;
    std::vector<std::string> _layers;
    std::string _repaired;
    mutable int _pageCount = -1;
};
