/*
 * Replaces the channels of an image by the Lab colour computed from one spectral file per channel.
 * _params turns the child elements into an ordered list of file paths and reads the viewing
 * conditions; _link opens those files and passes their descriptor paths to the engine. The order
 * of the children is kept through each of these steps, since it ties a file to its channel.
 */
#include "NRipSpecColorationTransform.h"

#include "NErrorHandler.h"
#include "NRipLinkReport.h"
#include "NRipTicketFile.h"
#include "NRipTransformManager.h"

#include <strings.h>

namespace {

// The position in this list is the code handed to the engine, so the order must stay: "D65" gives
// 5, the default in TSpecColorationParams, and "f2" gives 8.
const char* const kIlluminants[] = {"A", "B", "C", "D50", "D55", "D65", "D75", "E", "F2", "F7", "F11"};

} // namespace

QEL_IMPLEMENT_TRANSFORM_CLASS(NRipSpecColorationTransform, NRipTransform, "SpecColoration", nullptr)

int32_t NRipSpecColorationTransform::_params(TSpecColorationParams& params)
{
    NDataContainer* data = _getById(kRefactored);
    if (!data)
        return -1;
    params = TSpecColorationParams();
    try {
        int32_t observer = 10;
        if (AttributeForKey("Observer", &observer, kRefactored))
            params.observer = observer;
        NString illumination;
        if (AttributeForKey("Illumination", illumination, kRefactored)) {
            const std::string name = illumination.Data(NString::kEncodingUTF8);
            // A name that matches nothing leaves the default in place. The entries differ, so at
            // most one matches and the loop needs no break.
            for (int32_t code = 0; code < int32_t(std::size(kIlluminants)); ++code)
                if (strcasecmp(name.c_str(), kIlluminants[code]) == 0)
                    params.illuminant = code;
        }
        // The manager serves to look up a "SourceID", yet without one the method ends even when
        // the children use "Filename", and it does so without a report.
        auto* manager = dynamic_cast<NRipTransformManager*>(Parent());
        if (!manager)
            return -1;
        NDataContainerArray children;
        data->GetObjectsForKey(data->GetMainKey(), children);
        for (NDataContainer* child : children) {
            std::string file, id;
            // "SourceID" is read only when "Filename" is absent, so id stays empty for a child
            // with both and the file name wins.
            const bool named = child->GetMainAttributeByName("Filename", file);
            if (!named && !child->GetMainAttributeByName("SourceID", id))
                throw NRipSpecColorationTransformException(
                    NString::StringWithFormat("Source ID %s not found", id.c_str()));
            // A child whose attribute is present but empty still adds an entry, which keeps entry
            // and channel numbers in step.
            if (!file.empty() || id.empty()) {
                // Read against the ticket's folder and judged as every file
                // the ticket names is.
                params.files.push_back(file.empty() ? file
                                                    : NRipTicketFile::ResolveAllowed(
                                                          this, NString(file, NString::kEncodingUTF8), false)
                                                          .Data(NString::kEncodingUTF8));
                continue;
            }
            NPath path;
            if (!manager->GetSourceURLbyID(NString(id, NString::kEncodingUTF8), path))
                throw NRipSpecColorationTransformException(
                    NString::StringWithFormat("Can't find a cgats file associated to ID %s", id.c_str()));
            params.files.push_back(path.Data(NString::kEncodingUTF8));
        }
        return 0;
    } catch (const NException& e) {
        NErrorHandler::handle(e);
    } catch (const std::exception& e) {
        NErrorHandler::handle(e);
    }
    return -1;
}

QelVImage NRipSpecColorationTransform::_link(const QelVImage& input)
{
    _preLink(input);
    QelVImage result = NRipLinkReport::Run(
        [&] {
            TSpecColorationParams params;
            if (_params(params) != 0 || params.files.empty())
                throw -1;
            // The operation reads every file while it is made: it is given
            // their descriptors, held open until then.
            std::vector<NRipTicketFile::TFile> opened;
            std::vector<std::string> names;
            for (const std::string& file : params.files) {
                opened.push_back(NRipTicketFile::Open(this, NPath(file, NString::kEncodingUTF8),
                                                      NString(file, NString::kEncodingUTF8)));
                // The path stands for an open descriptor, so opened has to live until the
                // operation has been made.
                names.push_back(opened.back()->DescriptorPath());
            }
            // The pointers are taken once names is complete. Growing that vector can move its
            // strings, and a short string keeps its characters inside itself, so earlier pointers
            // could dangle.
            std::vector<const char*> files;
            for (const std::string& name : names)
                files.push_back(name.c_str());
            return QelVImage(input).qelSpectralColoration(files.data(), int(files.size()), params.illuminant,
                                                          params.observer);
        },
        NRipLinkReport::Marker::kPass);
    _postLink(result);
    return result;
}
