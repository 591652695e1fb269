#include "NRImagePDF.h"

#include "NErrorHandler.h"
#include "NMutex.h"
#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipUnresolvedValues.h"
#include "NUnitConvert.h"
#include "NXML.h"
#include "QelPdf.h"
#include "QelRipEngineExceptions.h"
#include "QelVips.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

NIMPLEMENT_DYNAMIC(NRImagePDF, NRImage)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

NMutex g_folderMutex;
NString g_interpreterFolder;

bool same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

const char* flag(const std::string& word)
{
    for (const char* yes : {"yes", "true", "on", "enabled", "1", "Y"})
        if (same(word, yes))
            return "true";
    return "false";
}

// A whole number in [0, maximum] written with digits only; -1 otherwise.
long bounded(const std::string& text, long maximum)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value <= maximum ? value : -1;
}

std::string shortest(double value)
{
    NString text;
    text.InitWithDoubleFP(value);
    return text.Data(kUTF8);
}

void appendText(NDataContainerArray& items, const char* name, const std::string& text)
{
    auto item = std::make_unique<NXML>();
    if (item->Create(name) < 0 || !item->SetValueForKey(name, text))
        throw QelRuntimeException(std::string("The render setting '") + name + "' cannot be written");
    items.push_back(item.release());
}

// The values an object sets; one that it lacks keeps the earlier object's.
struct TObjectValues {
    std::string overprint, antialiasing, resolution, convergence, ppi;
};

void readAttribute(NDataContainer& object, const char* name, std::string& value)
{
    std::string read;
    if (object.GetMainAttributeByName(name, read))
        value = read;
}

// The outermost job above `job`: a nested job's pages are its, and so is
// the share of the PDF framework they render in.
NRipJob& outermost(NRipJob& job)
{
    NRipJob* outer = &job;
    while (auto* up = dynamic_cast<NRipJob*>(outer->ParentKindOf(NRipJob::GetThisClass())))
        outer = up;
    return *outer;
}

// The job a resource belongs to, from the resource's parent; null without
// one.
NRipJob* jobOf(NBaseObject* resourceParent)
{
    auto* parent = dynamic_cast<NRipBaseObject*>(resourceParent);
    if (!parent)
        return nullptr;
    if (auto* job = dynamic_cast<NRipJob*>(parent))
        return job;
    return dynamic_cast<NRipJob*>(parent->ParentKindOf(NRipJob::GetThisClass()));
}

// A length of an object's own size in points; false for one that is not a
// positive length on its own (a size in the source's pixels, repeats or
// percent, a variable, a number that does not read).
bool ownLength(NDataContainer& object, const char* name, double& points)
{
    std::string text;
    if (!object.GetMainAttributeByName(name, text) || text.empty())
        return false;
    const int32_t unit = NUnitConvert::seeUnits(text);
    if (unit == NUnitConvert::kPixel || unit == NUnitConvert::kRepeat || unit == NUnitConvert::kPercent ||
        unit == NUnitConvert::kUnknownUnit || NUnitConvert::getValue(text).empty())
        return false;
    points = NUnitConvert::unit2eps(text, NUnitConvert::kPoint);
    return std::isfinite(points) && points > 0;
}

// Where every object showing the source shows it: for each side of the
// page, the most device pixels a point the objects that show part of that
// side need, and the most device pixels those that show the whole side
// cover. An object whose size depends on the source, or that turns it, or
// one below another element, leaves the page at the resolution asked.
struct TPlaced {
    bool known = true;
    double perPointX = 0, perPointY = 0; // a part of the side shown
    double pixelsX = 0, pixelsY = 0;     // the whole side shown

    void add(NDataContainer& object, double outX, double outY)
    {
        double width = 0, height = 0;
        std::string rotation;
        object.GetMainAttributeByName("rotation", rotation);
        if (!ownLength(object, "width", width) || !ownLength(object, "height", height) ||
            !(rotation.empty() || rotation == "0") || !(outX > 0) || !(outY > 0)) {
            known = false;
            return;
        }
        const double deviceX = width / 72 * outX, deviceY = height / 72 * outY;
        auto side = [&](const char* name, double device, double& perPoint, double& pixels) {
            std::string text;
            if (!object.GetMainAttributeByName(name, text) || text.empty()) {
                pixels = std::max(pixels, device);
                return;
            }
            double shown = 0;
            if (!ownLength(object, name, shown)) {
                known = false;
                return;
            }
            perPoint = std::max(perPoint, device / shown);
        };
        side("insideWidth", deviceX, perPointX, pixelsX);
        side("insideHeight", deviceY, perPointY, pixelsY);
    }
};

// True when an element below `element`, at any depth, shows the source
// `wanted`.
bool showsBelow(NDataContainer& element, const std::string& wanted)
{
    NDataContainerArray children;
    element.GetObjectsForKey(element.GetMainKey(), children);
    for (NDataContainer* child : children) {
        std::string id;
        if (child->GetMainAttributeByName("SourceID", id) && strcasecmp(id.c_str(), wanted.c_str()) == 0)
            return true;
        if (showsBelow(*child, wanted))
            return true;
    }
    return false;
}

// The placements as the render settings carry them (one for the parts
// shown, one for the whole sides); none when one object does not say.
void appendPlacements(NDataContainerArray& items, const TPlaced& placed)
{
    if (!placed.known)
        return;
    auto add = [&](double pixelsX, double pointsX, double pixelsY, double pointsY) {
        if (pixelsX == 0 && pixelsY == 0)
            return;
        auto item = std::make_unique<NXML>();
        if (item->Create("Placement") < 0 ||
            !item->SetAttributeForKey("Placement", "pixelsX", shortest(pixelsX)) ||
            !item->SetAttributeForKey("Placement", "pointsX", shortest(pointsX)) ||
            !item->SetAttributeForKey("Placement", "pixelsY", shortest(pixelsY)) ||
            !item->SetAttributeForKey("Placement", "pointsY", shortest(pointsY)))
            throw QelRuntimeException("The render setting 'Placement' cannot be written");
        items.push_back(item.release());
    };
    add(placed.perPointX, placed.perPointX == 0 ? 0 : 1, placed.perPointY, placed.perPointY == 0 ? 0 : 1);
    add(placed.pixelsX, 0, placed.pixelsY, 0);
}

// An object of a page as the scan reads it: with its values resolved as its
// refactor resolves them.
struct TScanned {
    NDataContainer* page = nullptr;
    NDataContainer* object = nullptr;
    std::unique_ptr<NXML> resolved; // the object's resolved copy, when it needed one
};

// The objects of the layout's pages, in page and object order, each with the
// variables `providers` answer replaced (none: as written). Holds what it
// read.
struct TScan {
    std::vector<std::unique_ptr<NXML>> lists;
    std::vector<std::unique_ptr<NDataContainerArray>> children;
    std::vector<TScanned> objects;

    TScan(NDataContainerArray& pages, NRipBasePtrArray* providers)
    {
        for (NDataContainer* page : pages) {
            auto list = std::make_unique<NXML>();
            if (!same(page->GetMainKey(), "Page") ||
                !page->GetObjectForKey(page->GetMainKey() + ".Objects", *list, -1))
                continue;
            auto members = std::make_unique<NDataContainerArray>();
            list->GetObjectsForKey(list->GetMainKey(), *members);
            for (NDataContainer* object : *members) {
                TScanned one{page, object, nullptr};
                std::string text;
                if (providers && NRipBaseObject::NeedStringReplace(text = object->GetAsString(0))) {
                    NRipObject::ReplaceObjectVariables(text, *providers);
                    one.resolved = std::make_unique<NXML>();
                    if (!one.resolved->SetAsString(text))
                        throw QelRuntimeException(
                            "An Object's values cannot be read with its variables replaced");
                    one.object = one.resolved.get();
                }
                objects.push_back(std::move(one));
            }
            lists.push_back(std::move(list));
            children.push_back(std::move(members));
        }
    }
};

// True when an attribute the settings are gathered from still names a
// variable: the object's own refactor refuses it, naming its line, before
// it shows anything.
bool holdsVariable(NDataContainer& object)
{
    for (const char* name :
         {"SourceID", "index", "overprint", "antialiasing", "resolution", "shaderconvergence", "shaderppi"}) {
        std::string value;
        if (object.GetMainAttributeByName(name, value) && NRipBaseObject::NeedStringReplace(value))
            return true;
    }
    return false;
}

} // namespace

NRImagePDF::NRImagePDF() = default;

NRImagePDF::NRImagePDF(const NRImagePDF& other) : NRImage(other) {}

NRImagePDF::~NRImagePDF() = default;

NString NRImagePDF::GetExtraData()
{
    return _options;
}

int32_t NRImagePDF::PageCount()
{
    try {
        return std::max(0, qelvips__getPagesPdf(OpenedFile()->DescriptorPath().c_str()));
    } catch (const std::exception& exc) {
        // The load that failed before has said why the file cannot be read.
        NErrorHandler::handle(exc);
    }
    return 0;
}

int32_t NRImagePDF::Kill()
{
    // The page the interpreter may be drawing stops with the job's share
    // (the image engine's own kill is seen only between its regions).
    if (NRipJob* job = jobOf(GetParent()))
        outermost(*job).CacheAddr()->PdfShare().Stop();
    return NRImage::Kill();
}

std::string NRImagePDF::_loader()
{
    return "qelpdfload";
}

std::vector<qelvips::TLoadOption> NRImagePDF::_loadOptions()
{
    const std::string text = _options.Data(kUTF8);
    if (text.empty())
        return {};
    const size_t comma = text.find(',');
    std::vector<qelvips::TLoadOption> options = {
        qelvips::TLoadOption::Number("page", int(bounded(text.substr(0, comma), kMaxPageIndex)))};
    if (comma == std::string::npos)
        return options;
    // The settings end at the zero byte written after them.
    std::string settings;
    if (QelVips::Decode64(text.substr(comma + 1), settings) <= 0)
        throw QelRuntimeException("The render settings of " + _fileName.Data(kUTF8) + " cannot be decoded");
    options.push_back(qelvips::TLoadOption::Text("xmlSettings", settings));
    return options;
}

std::unique_ptr<NRImage> NRImagePDF::_makePage(int32_t page)
{
    const std::string shown = _options.Data(kUTF8);
    const size_t comma = shown.find(',');
    const auto at = _pageOptions.find(page);
    std::string options;
    if (at != _pageOptions.end())
        options = at->second.Data(kUTF8);
    else if (bounded(shown.substr(0, comma), kMaxPageIndex) != page && !(shown.empty() && page == 0))
        // A page no object the scan read asks for (one after an object
        // without a source number): that page, with this one's settings.
        options = std::to_string(page) + (comma == std::string::npos ? "" : shown.substr(comma));
    if (options.empty() || options == shown)
        return nullptr;
    auto made = std::make_unique<NRImagePDF>(*this);
    made->_options = NString(options, kUTF8);
    return made;
}

void NRImagePDF::SetInterpreterFolder(const NString& folder)
{
    NAutoMutexLock lock(&g_folderMutex);
    g_interpreterFolder = folder;
}

NString NRImagePDF::InterpreterFolder()
{
    NAutoMutexLock lock(&g_folderMutex);
    return g_interpreterFolder;
}

void NRImagePDF::SetData(NDataContainer* job, NString& sourceId, NRipBasePtrArray* objects)
{
    if (!job)
        return;
    NRipJob* ripJob = jobOf(GetParent());
    if (!ripJob)
        return;
    try {
        const std::string wanted = sourceId.Data(kUTF8);
        const std::string root = job->GetMainKey();
        NXML layout;
        if (!job->GetObjectForKey(root + ".Layout", layout, -1))
            return;
        NDataContainerArray pages;
        layout.GetObjectsForKey(layout.GetMainKey(), pages);
        // The job's output settings, copied as loaded.
        NXML pdfSettings;
        const bool hasSettings = job->GetObjectForKey(root + ".Output.RenderPdfSettings", pdfSettings, -1);
        // The objects' values as they will show: "${P}" is the page P names.
        const TScan scan(pages, objects);
        // Where every object that shows the source shows it, the objects
        // after one that ends the scan below included.
        TPlaced placed;
        for (const TScanned& one : scan.objects) {
            NDataContainer* object = one.object;
            std::string id;
            if (showsBelow(*object, wanted))
                placed.known = false;
            else if (object->GetMainAttributeByName("SourceID", id) &&
                     strcasecmp(id.c_str(), wanted.c_str()) == 0)
                placed.add(*object, ripJob->OutputResolutionX(), ripJob->OutputResolutionY());
        }
        TObjectValues values;
        for (const TScanned& one : scan.objects) {
            NDataContainer* object = one.object;
            std::string id;
            if (!object->GetMainAttributeByName("SourceID", id))
                throw QelNotValidIDException("Invalid source ID", QelNotValidIDException::eCode);
            if (bounded(id, INT32_MAX) < 0 && !NRipBaseObject::NeedStringReplace(id))
                throw QelNotValidIDException("Invalid source ID " + id, QelNotValidIDException::eCode);
            std::string index = "0";
            readAttribute(*object, "index", index);
            // An object whose values the job's variables leave holding one
            // is its own refactor's to refuse, naming its line: it gives no
            // page its settings, nor its values to the next.
            if (strcasecmp(id.c_str(), wanted.c_str()) != 0 || holdsVariable(*object))
                continue;
            // Told as the object's placement tells it, which the job's
            // report then gives once.
            if (PageIndex(index) < 0) {
                std::string pageId, objectId;
                one.page->GetMainAttributeByName("Id", pageId);
                object->GetMainAttributeByName("Id", objectId);
                throw QelInvalidPageNumberException(
                    PageIndexRefusal(ripJob->ObjectLine(ObjectValuesKey(pageId, objectId)), objectId, index),
                    QelInvalidPageNumberException::eCode);
            }
            readAttribute(*object, "overprint", values.overprint);
            readAttribute(*object, "antialiasing", values.antialiasing);
            readAttribute(*object, "resolution", values.resolution);
            readAttribute(*object, "shaderconvergence", values.convergence);
            readAttribute(*object, "shaderppi", values.ppi);
            const int32_t page = PageIndex(index);

            NDataContainerArray items;
            const double resolution = NString(values.resolution, kUTF8).DoubleValue();
            const double dpi = resolution != 0
                                   ? resolution
                                   : std::max(ripJob->OutputResolutionX(), ripJob->OutputResolutionY());
            appendText(items, "dpi", shortest(dpi));
            appendText(items, "Colorspace", "RGB");
            appendText(items, "BitsPerComponent", "8");
            appendText(items, "Antialiasing", flag(values.antialiasing));
            appendText(items, "Overprint", flag(values.overprint));
            if (const double v = NString(values.convergence, kUTF8).DoubleValue(); v != 0)
                appendText(items, "ShaderConvergence", shortest(v));
            if (const double v = NString(values.ppi, kUTF8).DoubleValue(); v != 0)
                appendText(items, "ShaderPPI", shortest(v));
            appendText(items, "MaxBandMemory", "2");
            for (const char* name : {"Vector", "Image", "Text", "EtcPath", "MaxBandMemory"}) {
                if (same(name, "EtcPath")) {
                    // The interpreter's folder is the RIP's to choose.
                    const std::string folder = InterpreterFolder().Data(kUTF8);
                    if (!folder.empty())
                        appendText(items, "EtcPath", folder);
                    continue;
                }
                auto copy = std::make_unique<NXML>();
                if (hasSettings &&
                    pdfSettings.GetObjectForKey(pdfSettings.GetMainKey() + "." + name, *copy, -1))
                    items.push_back(copy.release());
            }
            appendPlacements(items, placed);
            // The job the page renders in: its documents read once for
            // the job, its Cancel reaching the interpreter.
            if (const uint64_t token = outermost(*ripJob).CacheAddr()->PdfShare().Token()) {
                auto job = std::make_unique<NXML>();
                if (job->Create("Job") < 0 || !job->SetAttributeForKey("Job", "token", std::to_string(token)))
                    throw QelRuntimeException("The render setting 'Job' cannot be written");
                items.push_back(job.release());
            }
            NXML document;
            if (document.Create("RenderPdfSettings") < 0 ||
                !document.InsertObjectsIntoKey("RenderPdfSettings", items))
                throw QelRuntimeException("The render settings cannot be written");
            std::ostringstream stream;
            if (!document.SaveToStream(stream, NXML::kPrettyPrint | NXML::kXMLDeclaration))
                throw QelRuntimeException("The render settings cannot be written");
            std::string text = stream.str();
            text.push_back('\0');
            std::string encoded;
            if (QelVips::Encode64(text, encoded) == 0)
                throw QelRuntimeException("The render settings cannot be encoded");
            _options = NString(std::to_string(page) + "," + encoded, kUTF8);
            _pageOptions[page] = _options;
        }
    } catch (const QelNotValidIDException& exc) {
        // An object without a source number ends the scan, and so does an
        // index that is no page number (which its object's refactor refuses);
        // what earlier objects set stays, and each later one still shows its
        // page (_makePage). Any other failure fails the job with its reason:
        // a page left without its settings would show another.
        NErrorHandler::handle(exc);
    } catch (const QelInvalidPageNumberException& exc) {
        NErrorHandler::handle(exc);
    }
}
