#pragma once

// The image resource of a PDF, EPS, AI or PostScript source: the page is
// rendered by the PDF framework through the image engine's PDF loader,
// "qelpdfload", given the page and the settings of the option text
// "index,Base64(settings)" as its "page" and "xmlSettings". The
// settings are an XML document (root "RenderPdfSettings") gathered by SetData
// from the objects of the job's pages that use the source and from the
// job's output settings. Each page objects ask for has its own settings,
// those of the last object asking for it; the resource shows the page the
// last object asks for, and a resource of each other page asked for is
// made from it on its first use (PageResource) with that page's settings:
//   dpi               the object's "resolution", else the larger output resolution
//   Colorspace        "RGB"; BitsPerComponent "8"
//   Antialiasing, Overprint  "true" for a true word of the object's attribute
//   ShaderConvergence, ShaderPPI  the object's values when not 0
//   MaxBandMemory     "2" (megabytes a band)
//   Vector, Image, Text, MaxBandMemory  copies of the first children of that
//                     name of "Job.Output.RenderPdfSettings"; the later
//                     MaxBandMemory overrides the fixed one
//   EtcPath           the interpreter's resource folder, written only from the
//                     RIP's own settings (SetInterpreterFolder), never from a
//                     ticket: a ticket's "EtcPath" anywhere is not copied.
//   Job token         the outermost job's share of the PDF framework
//                     (NRipCache::PdfShare): the job's PDF files are read once
//                     for all its objects and pages, and its stop (Kill, the
//                     job's abort) ends a page the interpreter is drawing.
// The PDF framework treats EtcPath as a resource folder searched after its
// built-in init files, and runs the interpreter with -dSAFER always on, so
// the folder cannot change what a document may do.
//
// The objects' values are read as their refactor will resolve them: an
// "index" of "${P}" is the page the variable P names; an object whose values
// the job's variables leave holding one is left out (its own refactor refuses
// it, naming its line). The page index and the source id are bounded:
// "index" is a whole number 0..1000 (what the loader accepts; "0" when
// absent), "SourceID" a whole number 0..2147483647. A value outside that,
// like an object without "SourceID", ends the scan with a report and leaves
// the option text as it was; a page a later object asks for then shows with
// the settings of the page shown.

#include "NDataContainer.h"
#include "NRImage.h"
#include "NRipBasePtr.h"

#include <utility>

class NRImagePDF : public NRImage {
    NDECLARE_DYNAMIC(NRImagePDF)
public:
    static constexpr int32_t kMaxPageIndex = kMaxPage;

    NRImagePDF();
    NRImagePDF(const NRImagePDF& other);
    ~NRImagePDF() override;
    using NRImage::operator=;

    // `job` is the job's loaded XML; nothing happens without it or without a
    // job above the resource's parent. `objects` are the providers the
    // objects are refactored with (NRipObject::ReplaceObjectVariables); none
    // reads the values as written. Raises what keeps a page from its
    // settings (values that cannot be resolved, settings that cannot be
    // written).
    void SetData(NDataContainer* job, NString& sourceId, NRipBasePtrArray* objects = nullptr);
    NString GetExtraData() override;
    using NRImage::GetExtraData;
    // The document's pages; 0 where they cannot be counted.
    int32_t PageCount() override;
    // Stops the job's PDF renders, then the image engine's work.
    int32_t Kill() override;

    // The interpreter's resource folder of the RIP settings, for every
    // resource of the process; empty (the default) writes no EtcPath.
    static void SetInterpreterFolder(const NString& folder);
    static NString InterpreterFolder();

protected:
    std::string _loader() override;
    std::vector<qelvips::TLoadOption> _loadOptions() override;
    std::unique_ptr<NRImage> _makePage(int32_t page) override;

private:
    NString _options;
    // The option text of every page the objects ask for, by page.
    std::map<int32_t, NString> _pageOptions;
};
