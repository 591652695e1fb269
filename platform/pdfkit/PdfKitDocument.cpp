#include "PdfKitDocument.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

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

namespace {

constexpr int kMaxRewriteDepth = 16;

// Gives each Separation space of a colorant in `spots` its new alternate,
// in the resources of a page and of its forms, patterns, shadings and images.
void respot(QPDFObjectHandle res, const std::vector<TPdfColorant>& spots, const std::string& device,
            const std::vector<double>& noInk, int depth, std::vector<QPDFObjGen>& seen)
{
    if (!res.isDictionary() || depth > kMaxRewriteDepth)
        return;
    if (res.isIndirect()) {
        if (std::find(seen.begin(), seen.end(), res.getObjGen()) != seen.end())
            return;
        seen.push_back(res.getObjGen());
    }
    auto numbers = [](const std::vector<double>& v) {
        QPDFObjectHandle a = QPDFObjectHandle::newArray();
        for (double x : v)
            a.appendItem(QPDFObjectHandle::newReal(x, 6));
        return a;
    };
    auto space = [&](QPDFObjectHandle cs, auto& self) -> void {
        if (!cs.isArray() || cs.getArrayNItems() < 2 || !cs.getArrayItem(0).isName())
            return;
        const std::string family = cs.getArrayItem(0).getName();
        if (family == "/Indexed")
            return self(cs.getArrayItem(1), self);
        if (family != "/Separation" || cs.getArrayNItems() < 4 || !cs.getArrayItem(1).isName())
            return;
        const std::string name = cs.getArrayItem(1).getName().substr(1);
        for (const TPdfColorant& spot : spots)
            if (spot.name == name) {
                QPDFObjectHandle fn = QPDFObjectHandle::newDictionary();
                fn.replaceKey("/FunctionType", QPDFObjectHandle::newInteger(2));
                fn.replaceKey("/Domain", numbers({0, 1}));
                fn.replaceKey("/C0", numbers(noInk));
                fn.replaceKey("/C1", numbers(spot.values));
                fn.replaceKey("/N", QPDFObjectHandle::newInteger(1));
                cs.setArrayItem(2, QPDFObjectHandle::newName(device));
                cs.setArrayItem(3, fn);
                return;
            }
    };
    QPDFObjectHandle spaces = res.getKey("/ColorSpace");
    if (spaces.isDictionary())
        for (const std::string& key : spaces.getKeys())
            space(spaces.getKey(key), space);
    QPDFObjectHandle shadings = res.getKey("/Shading");
    if (shadings.isDictionary())
        for (const std::string& key : shadings.getKeys()) {
            QPDFObjectHandle sh = shadings.getKey(key);
            QPDFObjectHandle dict = sh.isStream() ? sh.getDict() : sh;
            if (dict.isDictionary())
                space(dict.getKey("/ColorSpace"), space);
        }
    for (const char* kind : {"/XObject", "/Pattern"}) {
        QPDFObjectHandle group = res.getKey(kind);
        if (!group.isDictionary())
            continue;
        for (const std::string& key : group.getKeys()) {
            QPDFObjectHandle x = group.getKey(key);
            QPDFObjectHandle dict = x.isStream() ? x.getDict() : x;
            if (!dict.isDictionary())
                continue;
            space(dict.getKey("/ColorSpace"), space);
            QPDFObjectHandle sh = dict.getKey("/Shading");
            QPDFObjectHandle shDict = sh.isStream() ? sh.getDict() : sh;
            if (shDict.isDictionary())
                space(shDict.getKey("/ColorSpace"), space);
            respot(dict.getKey("/Resources"), spots, device, noInk, depth + 1, seen);
        }
    }
}

void showOnly(QPDF& pdf, const std::vector<std::string>& shown)
{
    QPDFObjectHandle props = pdf.getRoot().getKey("/OCProperties");
    QPDFObjectHandle ocgs = props.getKey("/OCGs");
    if (!ocgs.isArray())
        return;
    QPDFObjectHandle on = QPDFObjectHandle::newArray(), off = QPDFObjectHandle::newArray();
    for (int i = 0; i < ocgs.getArrayNItems(); i++) {
        QPDFObjectHandle group = ocgs.getArrayItem(i);
        QPDFObjectHandle name = group.getKey("/Name");
        const std::string n = name.isString() ? name.getUTF8Value() : std::string();
        (std::find(shown.begin(), shown.end(), n) != shown.end() ? on : off).appendItem(group);
    }
    // The default configuration alone decides: no automatic states by
    // usage, no locks, no other configurations.
    QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle old = props.getKey("/D");
    if (old.isDictionary() && old.hasKey("/Order"))
        config.replaceKey("/Order", old.getKey("/Order"));
    config.replaceKey("/BaseState", QPDFObjectHandle::newName("/ON"));
    config.replaceKey("/ON", on);
    config.replaceKey("/OFF", off);
    props.replaceKey("/D", config);
    props.removeKey("/Configs");
}

} // namespace

bool CDocPDF::WriteForRendering(const std::vector<std::string>* layers,
                                const std::vector<TPdfColorant>& spots, const std::string& space,
                                const std::vector<double>& noInk, const std::string& path) const
{
    try {
        if (layers)
            showOnly(*_pdf, *layers);
        if (!spots.empty()) {
            std::vector<QPDFObjGen> seen;
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*_pdf).getAllPages())
                respot(page.getAttribute("/Resources", false), spots, space, noInk, 0, seen);
        }
        QPDFWriter writer(*_pdf, path.c_str());
        writer.write();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "PDF copy %s: %s\n", path.c_str(), error.what());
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

namespace {

constexpr int kMaxResourceDepth = 16;

std::vector<double> fullTint(QPDFObjectHandle fn, size_t index, size_t count)
{
    std::vector<double> values;
    if (!fn.isDictionary() || !fn.getKey("/FunctionType").isInteger() ||
        fn.getKey("/FunctionType").getIntValue() != 2)
        return values;
    QPDFObjectHandle c1 = fn.getKey("/C1");
    if (!c1.isArray())
        return {1.0};
    // A DeviceN space's transform takes all its inputs; the alternate of one
    // colorant alone is only known for one input.
    if (count != 1 || index != 0)
        return values;
    for (int i = 0; i < c1.getArrayNItems() && i < 4; i++)
        if (c1.getArrayItem(i).isNumber())
            values.push_back(c1.getArrayItem(i).getNumericValue());
    return values;
}

// The colorant model of an alternate space: 0 RGB, 1 CMYK, 3 Lab, 4 Gray,
// -1 other (an ICC-based space by its component count).
int alternateModel(QPDFObjectHandle alt)
{
    if (alt.isArray() && alt.getArrayNItems() >= 2 && alt.getArrayItem(0).isName()) {
        const std::string family = alt.getArrayItem(0).getName();
        if (family == "/Lab")
            return 3;
        if (family == "/CalRGB")
            return 0;
        if (family == "/CalGray")
            return 4;
        if (family == "/ICCBased" && alt.getArrayItem(1).isStream()) {
            QPDFObjectHandle n = alt.getArrayItem(1).getDict().getKey("/N");
            const long long c = n.isInteger() ? n.getIntValue() : 0;
            return c == 1 ? 4 : c == 3 ? 0 : c == 4 ? 1 : -1;
        }
        return -1;
    }
    if (!alt.isName())
        return -1;
    const std::string name = alt.getName();
    return name == "/DeviceRGB" ? 0 : name == "/DeviceCMYK" ? 1 : name == "/DeviceGray" ? 4 : -1;
}

void addSpace(QPDFObjectHandle space, bool deviceN, std::vector<TPdfColorant>& out)
{
    if (!space.isArray() || space.getArrayNItems() < 4)
        return;
    QPDFObjectHandle family = space.getArrayItem(0);
    if (!family.isName())
        return;
    const int model = alternateModel(space.getArrayItem(2));
    auto add = [&](const std::string& name, std::vector<double> values) {
        static const char* skip[] = {"All", "None", "Cyan", "Magenta", "Yellow", "Black"};
        for (const char* s : skip)
            if (name == s)
                return;
        for (const TPdfColorant& c : out)
            if (c.name == name)
                return;
        out.push_back({name, std::move(values), model});
    };
    if (family.getName() == "/Separation" && space.getArrayItem(1).isName())
        add(space.getArrayItem(1).getName().substr(1), fullTint(space.getArrayItem(3), 0, 1));
    else if (family.getName() == "/DeviceN" && deviceN && space.getArrayItem(1).isArray()) {
        QPDFObjectHandle names = space.getArrayItem(1);
        for (int i = 0; i < names.getArrayNItems(); i++)
            if (names.getArrayItem(i).isName())
                add(names.getArrayItem(i).getName().substr(1),
                    fullTint(space.getArrayItem(3), size_t(i), size_t(names.getArrayNItems())));
    } else if (family.getName() == "/Indexed")
        addSpace(space.getArrayItem(1), deviceN, out);
}

void scanResources(QPDFObjectHandle res, bool deviceN, std::vector<TPdfColorant>& out, int depth,
                   std::vector<QPDFObjGen>& seen)
{
    if (!res.isDictionary() || depth > kMaxResourceDepth)
        return;
    if (res.isIndirect()) {
        for (const QPDFObjGen& g : seen)
            if (g == res.getObjGen())
                return;
        seen.push_back(res.getObjGen());
    }
    QPDFObjectHandle spaces = res.getKey("/ColorSpace");
    if (spaces.isDictionary())
        for (const std::string& key : spaces.getKeys())
            addSpace(spaces.getKey(key), deviceN, out);
    QPDFObjectHandle shadings = res.getKey("/Shading");
    if (shadings.isDictionary())
        for (const std::string& key : shadings.getKeys()) {
            QPDFObjectHandle sh = shadings.getKey(key);
            QPDFObjectHandle dict = sh.isStream() ? sh.getDict() : sh;
            if (dict.isDictionary())
                addSpace(dict.getKey("/ColorSpace"), deviceN, out);
        }
    for (const char* kind : {"/XObject", "/Pattern"}) {
        QPDFObjectHandle group = res.getKey(kind);
        if (!group.isDictionary())
            continue;
        for (const std::string& key : group.getKeys()) {
            QPDFObjectHandle x = group.getKey(key);
            QPDFObjectHandle dict = x.isStream() ? x.getDict() : x;
            if (dict.isDictionary())
                scanResources(dict.getKey("/Resources"), deviceN, out, depth + 1, seen);
        }
    }
}

} // namespace

std::vector<TPdfColorant> CDocPDF::Colorants(int page, bool deviceN) const
{
    std::vector<TPdfColorant> out;
    try {
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*_pdf).getAllPages();
        if (page < 0 || size_t(page) >= pages.size())
            return out;
        std::vector<QPDFObjGen> seen;
        scanResources(pages[size_t(page)].getAttribute("/Resources", false), deviceN, out, 0, seen);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "PDF colorants: %s\n", error.what());
    }
    return out;
}
