/*
 * Gives layout-drawing transforms their files and registers the layout operations with the engine.
 * Files are opened through NRipTicketFile on behalf of an asking object, or taken already open
 * from a job source, and are then read by descriptor path.
 */
#include "NRipLayoutServices.h"

#include "NErrorHandler.h"
#include "NRUrl.h"
#include "NRipTransformManager.h"
#include "QelColorLayoutOps.h"

#include <mutex>

namespace {

class TJobLayoutGate final : public CLayoutFileGate {
public:
    TJobLayoutGate(const NBaseObject* asker, NPath name) : _asker(asker), _name(std::move(name)) {}

    NPath Name() const override { return _name; }

    TOpened Open(const NPath& file) const override
    {
        try {
            const NString given(file.Data(NString::kEncodingUTF8), NString::kEncodingUTF8);
            NRipTicketFile::TFile opened = NRipTicketFile::Open(_asker, file, given, true);
            if (!opened)
                return {};
            // The path is taken before opened is moved away. Both are returned together because
            // the path is of use while the file stays open.
            std::string path = opened->DescriptorPath();
            return {std::move(path), std::move(opened)};
        } catch (const NException& e) {
            NErrorHandler::handle(e);
        }
        return {};
    }

private:
    // Not owned, so the asker must outlive the gate.
    const NBaseObject* _asker;
    NPath _name;
};

} // namespace

namespace NRipLayoutServices {

std::shared_ptr<const CLayoutFileGate> LayoutGate(const NBaseObject* asker, const NPath& layoutFile)
{
    return std::make_shared<TJobLayoutGate>(asker, layoutFile);
}

void Ensure()
{
    // Threads that arrive during the first call wait until the registration is done.
    static std::once_flag once;
    std::call_once(once, [] { qel_RegisterLayoutServices(); });
}

NRipTicketFile::TFile SourceFile(NRipTransformManager& manager, const NBaseObject* asker, const NString& id,
                                 const NPath& path)
{
    // A missing source and one that is not an NRUrl both give null here, and the file is then
    // opened by its path.
    if (auto* source = dynamic_cast<NRUrl*>(manager.GetSourceObjectByID(id)))
        return source->OpenedFile();
    return NRipTicketFile::Open(asker, path,
                                NString(path.Data(NString::kEncodingUTF8), NString::kEncodingUTF8));
}

} // namespace NRipLayoutServices
