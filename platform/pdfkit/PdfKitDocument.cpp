#include "PdfKitDocument.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include "NString.h"
#include "PdfCalculator.h"
#include "PdfFileSource.h"
#include "PdfNumber.h"
#include "PdfRepair.h"
#include "QelDescriptorName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

namespace {

std::atomic<int64_t> documentsRead{0};

// Deeper page trees are refused: no real document nests its pages so far.
constexpr int kMaxPageTreeDepth = 64;

// A page of the tree with the nodes above it (the root first).
struct TFoundPage {
    QPDFObjectHandle page;
    std::vector<QPDFObjectHandle> above;
};

bool isNode(QPDFObjectHandle& object)
{
    return object.getKey("/Kids").isArray();
}

// Every page in the tree's order, each handed to `visit` until it answers
// false; a node met again (a loop) or beyond the depth limit is left out,
// as is a kid that is no dictionary.
bool walkPages(QPDFObjectHandle node, std::vector<QPDFObjectHandle>& above, std::set<QPDFObjGen>& seen,
               const std::function<bool(const TFoundPage&)>& visit)
{
    if (!node.isDictionary() || int(above.size()) > kMaxPageTreeDepth)
        return true;
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
        return true;
    if (!isNode(node))
        return visit(TFoundPage{node, above});
    QPDFObjectHandle kids = node.getKey("/Kids");
    above.push_back(node);
    for (int i = 0; i < kids.getArrayNItems(); i++)
        if (!walkPages(kids.getArrayItem(i), above, seen, visit)) {
            above.pop_back();
            return false;
        }
    above.pop_back();
    return true;
}

void eachPage(QPDF& pdf, const std::function<bool(const TFoundPage&)>& visit)
{
    std::vector<QPDFObjectHandle> above;
    std::set<QPDFObjGen> seen;
    walkPages(pdf.getRoot().getKey("/Pages"), above, seen, visit);
}

// Page `index` (from 0): down the tree by the nodes' own page counts, so
// the pages before it are never read one by one (the first page of a
// document of any size takes the first kid of each node). A count that
// does not lead to the page (a damaged tree) falls back to the walk in the
// tree's order.
bool findPage(QPDF& pdf, int index, TFoundPage& found)
{
    if (index < 0)
        return false;
    QPDFObjectHandle node = pdf.getRoot().getKey("/Pages");
    std::set<QPDFObjGen> seen;
    std::vector<QPDFObjectHandle> above;
    long long n = index;
    bool countsHold = true;
    while (countsHold && node.isDictionary() && int(above.size()) <= kMaxPageTreeDepth &&
           (!node.isIndirect() || seen.insert(node.getObjGen()).second)) {
        if (!isNode(node)) {
            if (n == 0) {
                found = TFoundPage{node, above};
                return true;
            }
            break;
        }
        QPDFObjectHandle kids = node.getKey("/Kids");
        above.push_back(node);
        QPDFObjectHandle next;
        for (int i = 0; i < kids.getArrayNItems() && next.isNull(); i++) {
            QPDFObjectHandle kid = kids.getArrayItem(i);
            if (!kid.isDictionary())
                continue;
            long long count = 1;
            if (isNode(kid)) {
                QPDFObjectHandle c = kid.getKey("/Count");
                if (!c.isInteger() || c.getIntValue() < 0) {
                    countsHold = false;
                    break;
                }
                count = c.getIntValue();
            }
            if (n < count)
                next = kid;
            else
                n -= count;
        }
        if (next.isNull())
            break;
        node = next;
    }
    int at = 0;
    bool hit = false;
    eachPage(pdf, [&](const TFoundPage& page) {
        if (at++ < index)
            return true;
        found = page;
        hit = true;
        return false;
    });
    return hit;
}

// A PDF number object's value: an integer, or a real read from the text
// qpdf keeps of it; false for anything else.
bool numberOf(QPDFObjectHandle object, double& value)
{
    if (object.isInteger()) {
        value = double(object.getIntValue());
        return true;
    }
    if (!object.isReal())
        return false;
    const std::string text = object.getRealValue();
    char* end = nullptr;
    value = pdfkit::ReadNumber(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

// A rectangle of four numbers (x0, y0, x1, y1 as written); false otherwise.
bool rectangleOf(QPDFObjectHandle array, double r[4])
{
    if (!array.isArray() || array.getArrayNItems() != 4)
        return false;
    for (int i = 0; i < 4; i++)
        if (!numberOf(array.getArrayItem(i), r[i]))
            return false;
    return true;
}

// An attribute of the page, or of the nearest node above it that has it.
QPDFObjectHandle inherited(TFoundPage found, const char* key)
{
    QPDFObjectHandle value = found.page.getKey(key);
    for (auto node = found.above.rbegin(); value.isNull() && node != found.above.rend(); ++node)
        value = node->getKey(key);
    return value;
}

// The page's /Rotate (inherited) as it is shown: taken modulo 360 and down
// to a whole quarter, as viewers take it (45 shows unturned, 135 as 90, -90
// as 270); anything that is not a number is no turn.
int rotation(const TFoundPage& found)
{
    QPDFObjectHandle value = inherited(found, "/Rotate");
    double degrees = 0;
    if (!numberOf(value, degrees) || !std::isfinite(degrees))
        return 0;
    double turned = std::fmod(std::trunc(degrees), 360.0);
    if (turned < 0)
        turned += 360;
    return int(turned / 90) * 90;
}

// The size of the page's unit in points (/UserUnit, an attribute of the
// page itself, not inherited): 1 when absent or not a positive number.
double userUnit(TFoundPage found)
{
    double unit = 1;
    if (!numberOf(found.page.getKey("/UserUnit"), unit) || !std::isfinite(unit) || unit <= 0)
        return 1;
    return unit;
}

// The file's identity on its descriptor.
bool identityOf(int descriptor, std::array<int64_t, 5>& identity)
{
    struct stat st {};
    if (::fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    identity = {int64_t(st.st_dev), int64_t(st.st_ino), int64_t(st.st_size), int64_t(st.st_mtim.tv_sec),
                int64_t(st.st_mtim.tv_nsec)};
    return true;
}

// A reading of the document over its open descriptor: for the document
// itself, and for a copy that changes what it reads (each its own
// position in the file).
std::unique_ptr<QPDF> readAgain(int descriptor, const std::string& name)
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processInputSource(std::make_shared<CPdfFileSource>(descriptor, name));
    return pdf;
}

// The damage qpdf could not repair, in the library's own words (which name
// the file and the offset first).
std::string damageOf(const std::exception& error, const std::string& name)
{
    if (const auto* exc = dynamic_cast<const QPDFExc*>(&error))
        if (!exc->getMessageDetail().empty())
            return exc->getMessageDetail();
    std::string why = error.what();
    if (why.rfind(name, 0) == 0 && why.compare(name.size(), 2, ": ") == 0)
        why.erase(0, name.size() + 2);
    return why;
}

bool needsPassword(const std::exception& error)
{
    const auto* exc = dynamic_cast<const QPDFExc*>(&error);
    return exc && exc->getErrorCode() == qpdf_e_password;
}

} // namespace

std::unique_ptr<CDocPDF> CDocPDF::Open(const std::string& path, std::string* refusal, const IGsStop* job)
{
    // Not blocking: a FIFO or a device named as a document is refused, not
    // waited on.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return nullptr;
    return Open(descriptor, path, refusal, job);
}

std::unique_ptr<CDocPDF> CDocPDF::Open(int descriptor, const std::string& given, std::string* refusal,
                                       const IGsStop* job)
{
    // The document as messages name it: a descriptor's path, through which
    // the engine hands the kit a file it opened, by the file open there.
    const std::string name = qelfolders::NameOfDescriptorPath(given);
    std::string damage;
    std::unique_ptr<CDocPDF> doc = read(descriptor, name, refusal, damage);
    if (doc)
        return doc;
    if (damage.empty()) {
        ::close(descriptor);
        return nullptr;
    }
    // What qpdf could not recover, Ghostscript may: in a job, the file is
    // read as Ghostscript's copy of it (its pages and boxes as Ghostscript
    // reads them), else it is refused with the damage qpdf found.
    std::string why;
    const int copy = job ? RepairedPdf(descriptor, job, why) : -1;
    ::close(descriptor);
    std::string ignored;
    std::unique_ptr<CDocPDF> repaired = copy >= 0 ? read(copy, name, nullptr, ignored) : nullptr;
    if (!repaired && copy >= 0)
        ::close(copy);
    if (!repaired) {
        // Why Ghostscript could not repair it either follows qpdf's damage.
        if (refusal)
            *refusal = "is damaged: " + damage + (why.empty() ? std::string() : "; " + why);
        return nullptr;
    }
    repaired->_repaired = damage;
    return repaired;
}

std::unique_ptr<CDocPDF> CDocPDF::read(int descriptor, const std::string& name, std::string* refusal,
                                       std::string& damage)
{
    std::unique_ptr<CDocPDF> doc(new CDocPDF());
    doc->_name = name;
    // qpdf repairs damaged files; a file that does not begin like a PDF is
    // refused before that, so a PostScript file is never "repaired".
    char head[1024] = {};
    std::array<int64_t, 5> identity{};
    if (!identityOf(descriptor, identity))
        return nullptr;
    const ssize_t n = ::pread(descriptor, head, sizeof(head), 0);
    if (n <= 0 || std::string(head, size_t(n)).find("%PDF-") == std::string::npos)
        return nullptr;
    try {
        doc->_pdf = readAgain(descriptor, name);
        documentsRead++;
        QPDFObjectHandle ocgs = doc->_pdf->getRoot().getKey("/OCProperties").getKey("/OCGs");
        if (ocgs.isArray())
            for (int i = 0; i < ocgs.getArrayNItems(); i++) {
                QPDFObjectHandle layer = ocgs.getArrayItem(i).getKey("/Name");
                doc->_layers.push_back(layer.isString() ? layer.getUTF8Value() : std::string());
            }
        // A document without a first page is none the kit can render: a
        // page tree without pages holds none, a catalogue whose page tree is
        // not in the file (a file cut short) is damaged.
        TFoundPage first;
        if (findPage(*doc->_pdf, 0, first)) {
            doc->_descriptor = descriptor;
            return doc;
        }
        if (doc->_pdf->getRoot().getKey("/Pages").isDictionary()) {
            if (refusal)
                *refusal = "holds no page";
        } else
            damage = "the page tree its catalogue names is not in the file";
    } catch (const std::exception& error) {
        if (needsPassword(error)) {
            if (refusal)
                *refusal = "is encrypted and needs a password to open";
        } else
            damage = damageOf(error, name);
    }
    return nullptr;
}

CDocPDF::~CDocPDF()
{
    _pdf.reset();
    if (_descriptor >= 0)
        ::close(_descriptor);
}

int64_t CDocPDF::ReadCount()
{
    return documentsRead.load();
}

int CDocPDF::PageCount() const
{
    std::lock_guard<std::mutex> hold(_lock);
    if (_pageCount < 0)
        try {
            int count = 0;
            eachPage(*_pdf, [&](const TFoundPage&) { return ++count < INT_MAX; });
            _pageCount = count;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "PDF %s pages: %s\n", _name.c_str(), error.what());
            return 0;
        }
    return _pageCount;
}

bool CDocPDF::PageBox(int page, int selector, double box[4]) const
{
    std::lock_guard<std::mutex> hold(_lock);
    try {
        TFoundPage found;
        if (!findPage(*_pdf, page, found))
            return false;
        double r[4];
        if (!rectangleOf(inherited(found, "/MediaBox"), r))
            return false;
        box[0] = std::min(r[0], r[2]);
        box[1] = std::min(r[1], r[3]);
        box[2] = std::max(r[0], r[2]);
        box[3] = std::max(r[1], r[3]);
        // The crop box shows only what lies on the media: a crop box
        // reaching beyond it is cut to it, one beside it is none.
        double c[4];
        if (selector == kCropBox && rectangleOf(inherited(found, "/CropBox"), c)) {
            const double cut[4] = {
                std::max(box[0], std::min(c[0], c[2])), std::max(box[1], std::min(c[1], c[3])),
                std::min(box[2], std::max(c[0], c[2])), std::min(box[3], std::max(c[1], c[3]))};
            if (cut[0] < cut[2] && cut[1] < cut[3])
                std::copy(cut, cut + 4, box);
        }
        // The boxes are in the page's own unit (PDF 1.6 /UserUnit, in
        // multiples of a point): a page is as large as it prints.
        const double unit = userUnit(found);
        for (int i = 0; i < 4; i++)
            box[i] *= unit;
        // A page turned a quarter is shown with its sides exchanged.
        if (rotation(found) % 180 != 0) {
            const double width = box[2] - box[0];
            box[2] = box[0] + (box[3] - box[1]);
            box[3] = box[1] + width;
        }
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "PDF page box: %s\n", error.what());
        return false;
    }
}

namespace {

constexpr int kMaxRewriteDepth = 16;

} // namespace

std::vector<double> SpotInk(const std::string& name, const std::vector<TPdfColorant>& spots,
                            const std::vector<double>& noInk)
{
    for (const TPdfColorant& spot : spots)
        if (spot.name == name) {
            std::vector<double> ink;
            for (size_t c = 0; c < noInk.size() && c < spot.values.size(); c++)
                ink.push_back(std::fabs(spot.values[c] - noInk[c]));
            return ink;
        }
    if (name == "None")
        return std::vector<double>(noInk.size(), 0.0);
    static const char* process[] = {"Cyan", "Magenta", "Yellow", "Black"};
    if (noInk.size() == 4)
        for (size_t c = 0; c < 4; c++)
            if (name == process[c]) {
                std::vector<double> ink(4, 0.0);
                ink[c] = 1;
                return ink;
            }
    return {};
}

namespace {

// The tint transform of a DeviceN space all of whose colorants the
// settings know: the inks of the colorants add up, times their tints, to
// at most full ink in each channel (a single colorant goes from no ink to
// its values, as a Separation does). A calculator function on the device
// space's channels; the inputs stay below the results until the end.
std::string mixingProgram(const std::vector<std::vector<double>>& inks, const std::vector<double>& noInk)
{
    const size_t n = inks.size(), m = noInk.size();
    std::string program = "{";
    for (size_t c = 0; c < m; c++) {
        program += " 0";
        for (size_t i = 0; i < n; i++) {
            // Tint i lies below the c results so far and the sum; the ink
            // with a point whatever the process's locale.
            program += " " + std::to_string(n - 1 - i + c + 1) + " index " +
                       NString::StringWithDouble(inks[i][c], 6) + " mul add";
        }
        program += " dup 1 gt { pop 1 } if";
        if (noInk[c] > 0.5)
            program += " 1 exch sub";
    }
    program += " " + std::to_string(n + m) + " " + std::to_string(m) + " roll";
    for (size_t i = 0; i < n; i++)
        program += " pop";
    return program + " }";
}

// Gives each Separation space of a colorant in `spots` its new alternate,
// and each DeviceN space whose colorants the settings all know (one of
// them a spot of the settings) the device space with the inks mixed, in
// the resources of a page and of its forms, patterns, shadings and images.
// A DeviceN space that also names a colorant the settings do not know
// keeps its own alternate: that colorant's colour exists only in the
// document's alternate space, which the device's values cannot be mixed
// with.
void respot(QPDF& pdf, QPDFObjectHandle res, const std::vector<TPdfColorant>& spots,
            const std::string& device, const std::vector<double>& noInk, int depth,
            std::vector<QPDFObjGen>& seen)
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
        if (family == "/Indexed" || family == "/Pattern")
            return self(cs.getArrayItem(1), self);
        if (family == "/DeviceN" && cs.getArrayNItems() >= 4 && cs.getArrayItem(1).isArray()) {
            QPDFObjectHandle names = cs.getArrayItem(1);
            std::vector<std::vector<double>> inks;
            bool spot = false;
            for (int i = 0; i < names.getArrayNItems(); i++) {
                if (!names.getArrayItem(i).isName())
                    return;
                const std::string name = names.getArrayItem(i).getName().substr(1);
                inks.push_back(SpotInk(name, spots, noInk));
                if (inks.back().size() != noInk.size())
                    return;
                spot |= std::any_of(spots.begin(), spots.end(),
                                    [&](const TPdfColorant& s) { return s.name == name; });
            }
            if (!spot || inks.empty())
                return;
            const std::string program = mixingProgram(inks, noInk);
            QPDFObjectHandle domain = QPDFObjectHandle::newArray(), range = QPDFObjectHandle::newArray();
            for (size_t i = 0; i < inks.size(); i++)
                for (int v : {0, 1})
                    domain.appendItem(QPDFObjectHandle::newInteger(v));
            for (size_t c = 0; c < noInk.size(); c++)
                for (int v : {0, 1})
                    range.appendItem(QPDFObjectHandle::newInteger(v));
            QPDFObjectHandle fn = QPDFObjectHandle::newStream(&pdf, program);
            fn.getDict().replaceKey("/FunctionType", QPDFObjectHandle::newInteger(4));
            fn.getDict().replaceKey("/Domain", domain);
            fn.getDict().replaceKey("/Range", range);
            // The attributes go (an NChannel space's process space and
            // colorants would draw the colorants past the new alternate).
            cs.setArrayFromVector({cs.getArrayItem(0), names, QPDFObjectHandle::newName(device), fn});
            return;
        }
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
            respot(pdf, dict.getKey("/Resources"), spots, device, noInk, depth + 1, seen);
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
    std::lock_guard<std::mutex> hold(_lock);
    try {
        // The copy is made of a reading of its own: the job's document stays
        // as the file has it for every other use.
        std::unique_ptr<QPDF> copy = readAgain(_descriptor, _name);
        if (layers)
            showOnly(*copy, *layers);
        if (!spots.empty()) {
            std::vector<QPDFObjGen> seen;
            eachPage(*copy, [&](const TFoundPage& page) {
                respot(*copy, inherited(page, "/Resources"), spots, space, noInk, 0, seen);
                return true;
            });
        }
        QPDFWriter writer(*copy, path.c_str());
        writer.write();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "PDF copy %s: %s\n", path.c_str(), error.what());
        return false;
    }
}

bool CDocPDF::Xmp(std::string& packet) const
{
    std::lock_guard<std::mutex> hold(_lock);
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

constexpr int kMaxFunctionDepth = 8;
constexpr double kMaxSamples = 1 << 24; // table entries of a sampled function
constexpr size_t kMaxSampledDimensions = 16, kMaxInterpolated = 8;

std::vector<double> numbers(QPDFObjectHandle a)
{
    std::vector<double> v;
    if (a.isArray())
        for (int i = 0; i < a.getArrayNItems(); i++) {
            double n = 0;
            if (!numberOf(a.getArrayItem(i), n))
                return {};
            v.push_back(n);
        }
    return v;
}

double interpolate(double x, double x0, double x1, double y0, double y1)
{
    return x1 == x0 ? y0 : y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

bool evaluate(QPDFObjectHandle fn, std::vector<double> in, std::vector<double>& out, int depth);

bool sampled(QPDFObjectHandle fn, const std::vector<double>& domain, const std::vector<double>& in,
             const std::vector<double>& range, std::vector<double>& out)
{
    const size_t m = in.size(), n = range.size() / 2;
    const std::vector<double> size = numbers(fn.getDict().getKey("/Size"));
    QPDFObjectHandle bpsKey = fn.getDict().getKey("/BitsPerSample");
    const long long bps = bpsKey.isInteger() ? bpsKey.getIntValue() : 0;
    if (size.size() != m || m > kMaxSampledDimensions || n == 0 ||
        (bps != 1 && bps != 2 && bps != 4 && bps != 8 && bps != 12 && bps != 16 && bps != 24 && bps != 32))
        return false;
    double entries = double(n);
    for (double s : size) {
        if (s < 1 || s != std::floor(s))
            return false;
        entries *= s;
        if (entries > kMaxSamples)
            return false;
    }
    std::vector<double> encode = numbers(fn.getDict().getKey("/Encode"));
    if (encode.empty())
        for (double s : size)
            encode.insert(encode.end(), {0, s - 1});
    std::vector<double> decode = numbers(fn.getDict().getKey("/Decode"));
    if (decode.empty())
        decode = range;
    if (encode.size() != 2 * m || decode.size() != 2 * n)
        return false;
    std::shared_ptr<Buffer> data = fn.getStreamData(qpdf_dl_generalized);
    if (double(data->getSize()) * 8 < entries * double(bps))
        return false;
    const uint8_t* bytes = data->getBuffer();
    auto sample = [&](size_t index) {
        uint64_t v = 0;
        const uint64_t bit = uint64_t(index) * uint64_t(bps);
        for (long long b = 0; b < bps; b++) {
            const uint64_t at = bit + uint64_t(b);
            v = v << 1 | ((bytes[at / 8] >> (7 - at % 8)) & 1);
        }
        return double(v);
    };
    // Order 1 (the default) interpolates linearly between samples, order 3
    // by cubic spline: on each input the Catmull-Rom cubic through the two
    // samples around the input and their outer neighbours (a tangent the
    // half difference of the neighbours), an end sample standing in for a
    // neighbour beyond the table; a table of two samples on an input is
    // linear there. Several inputs interpolate one after the other (the
    // tensor product). Other orders are refused.
    QPDFObjectHandle orderKey = fn.getDict().getKey("/Order");
    const long long order = orderKey.isInteger() ? orderKey.getIntValue() : 1;
    if (order != 1 && order != 3)
        return false;
    // Each input to its place in the table, and the samples it weighs on
    // that input: one at a sample, two (linear) or four (cubic) between.
    struct TTap {
        size_t index;
        double weight;
    };
    std::vector<std::vector<TTap>> taps(m);
    size_t between = 0;
    for (size_t i = 0; i < m; i++) {
        const double x = std::clamp(in[i], domain[2 * i], domain[2 * i + 1]);
        const double e =
            std::clamp(interpolate(x, domain[2 * i], domain[2 * i + 1], encode[2 * i], encode[2 * i + 1]),
                       0.0, size[i] - 1);
        const size_t last = size_t(size[i]) - 1, b = std::min(size_t(std::floor(e)), last);
        const double t = e - double(b);
        if (t <= 0)
            taps[i] = {{b, 1.0}};
        else if (order == 1 || last < 2)
            taps[i] = {{b, 1 - t}, {b + 1, t}};
        else {
            const double t2 = t * t, t3 = t2 * t;
            taps[i] = {{b == 0 ? 0 : b - 1, -0.5 * t3 + t2 - 0.5 * t},
                       {b, 1.5 * t3 - 2.5 * t2 + 1},
                       {b + 1, -1.5 * t3 + 2 * t2 + 0.5 * t},
                       {std::min(b + 2, last), 0.5 * t3 - 0.5 * t2}};
        }
        between += taps[i].size() > 1;
    }
    if (between > kMaxInterpolated)
        return false;
    const double top = std::pow(2.0, double(bps)) - 1;
    out.assign(n, 0);
    std::vector<size_t> pick(m, 0); // the tap taken on each input
    while (true) {
        double weight = 1;
        size_t index = 0, stride = 1;
        for (size_t i = 0; i < m; i++) {
            weight *= taps[i][pick[i]].weight;
            index += taps[i][pick[i]].index * stride;
            stride *= size_t(size[i]);
        }
        for (size_t j = 0; j < n; j++)
            out[j] += weight * sample(index * n + j);
        size_t i = 0;
        while (i < m && ++pick[i] == taps[i].size())
            pick[i++] = 0;
        if (i == m)
            break;
    }
    for (size_t j = 0; j < n; j++)
        out[j] = interpolate(out[j], 0, top, decode[2 * j], decode[2 * j + 1]);
    return true;
}

bool stitching(QPDFObjectHandle fn, const std::vector<double>& domain, double x, std::vector<double>& out,
               int depth)
{
    QPDFObjectHandle functions = fn.getKey("/Functions");
    const std::vector<double> bounds = numbers(fn.getKey("/Bounds")), encode = numbers(fn.getKey("/Encode"));
    if (!functions.isArray() || functions.getArrayNItems() < 1 ||
        bounds.size() != size_t(functions.getArrayNItems()) - 1 || encode.size() != 2 * bounds.size() + 2)
        return false;
    size_t k = 0;
    while (k < bounds.size() && x >= bounds[k])
        k++;
    const double lo = k == 0 ? domain[0] : bounds[k - 1], hi = k == bounds.size() ? domain[1] : bounds[k];
    return evaluate(functions.getArrayItem(int(k)),
                    {interpolate(x, lo, hi, encode[2 * k], encode[2 * k + 1])}, out, depth + 1);
}

// A function of the document at the inputs given, each clipped to the
// function's domain and each result to its range.
bool evaluate(QPDFObjectHandle fn, std::vector<double> in, std::vector<double>& out, int depth)
{
    if (depth > kMaxFunctionDepth)
        return false;
    QPDFObjectHandle dict = fn.isStream() ? fn.getDict() : fn;
    if (!dict.isDictionary() || !dict.getKey("/FunctionType").isInteger())
        return false;
    const std::vector<double> domain = numbers(dict.getKey("/Domain")),
                              range = numbers(dict.getKey("/Range"));
    if (domain.size() != 2 * in.size() || range.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < in.size(); i++)
        in[i] = std::clamp(in[i], std::min(domain[2 * i], domain[2 * i + 1]),
                           std::max(domain[2 * i], domain[2 * i + 1]));
    bool ok = false;
    switch (dict.getKey("/FunctionType").getIntValue()) {
    case 0:
        ok = fn.isStream() && sampled(fn, domain, in, range, out);
        break;
    case 2: {
        std::vector<double> c0 = numbers(dict.getKey("/C0")), c1 = numbers(dict.getKey("/C1"));
        // An absent end takes the other's size: no ink, full ink.
        if (c0.empty())
            c0.assign(c1.empty() ? 1 : c1.size(), 0.0);
        if (c1.empty())
            c1.assign(c0.size(), 1.0);
        double n = 0;
        if (in.size() != 1 || c0.size() != c1.size() || !numberOf(dict.getKey("/N"), n))
            return false;
        const double p = std::pow(in[0], n);
        if (!std::isfinite(p))
            return false;
        out.clear();
        for (size_t j = 0; j < c0.size(); j++)
            out.push_back(c0[j] + p * (c1[j] - c0[j]));
        ok = true;
        break;
    }
    case 3:
        ok = in.size() == 1 && !fn.isStream() && stitching(dict, domain, in[0], out, depth);
        break;
    case 4: {
        if (!fn.isStream() || range.empty())
            return false;
        std::shared_ptr<Buffer> data = fn.getStreamData(qpdf_dl_generalized);
        ok =
            EvaluateCalculator(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()),
                               in, range.size() / 2, out);
        break;
    }
    default:
        return false;
    }
    if (!ok || (!range.empty() && out.size() != range.size() / 2))
        return false;
    for (size_t j = 0; j < out.size() && !range.empty(); j++)
        out[j] = std::clamp(out[j], std::min(range[2 * j], range[2 * j + 1]),
                            std::max(range[2 * j], range[2 * j + 1]));
    return true;
}

// A colorant's alternate colour at full tint: the tint transform with 1
// for the colorant and 0 for the space's other colorants; at most four
// values. None when the transform cannot be evaluated.
std::vector<double> fullTint(QPDFObjectHandle fn, size_t index, size_t count)
{
    std::vector<double> in(count, 0.0), out;
    in[index] = 1;
    try {
        if (!evaluate(fn, in, out, 0))
            return {};
    } catch (const std::exception& error) {
        std::fprintf(stderr, "PDF tint transform: %s\n", error.what());
        return {};
    }
    if (out.size() > 4)
        out.resize(4);
    return out;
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
    std::lock_guard<std::mutex> hold(_lock);
    try {
        TFoundPage found;
        if (!findPage(*_pdf, page, found))
            return out;
        std::vector<QPDFObjGen> seen;
        scanResources(inherited(found, "/Resources"), deviceN, out, 0, seen);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "PDF colorants: %s\n", error.what());
    }
    return out;
}
