#include "UXmlCardJob.h"

#include "ColorationsJobFiles.h"
#include "NColorations.h"
#include "NInkScheme.h"
#include "NXML.h"
#include "QelLaunch.h"
#include "QelSafeSave.h"

#include <cerrno>
#include <sstream>

namespace {

std::string plain(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

std::string xmlOf(NXML xml)
{
    std::ostringstream out;
    if (xml.Count() > 0)
        xml.SaveToStream(out, 0);
    std::string text = out.str();
    // Without its declaration, to sit inside the ticket.
    if (text.rfind("<?xml", 0) == 0)
        text.erase(0, text.find("?>") + 2);
    return text;
}

int16_t codeOf(int error)
{
    return error == ENOENT || error == ENOTDIR ? int16_t(-43) : int16_t(-36);
}

} // namespace

int16_t UXmlCardJob::SaveCard(const std::string& jobFile, NInkScheme* scheme, CCard*, int16_t space,
                              const std::string& profile, double resolution, int mode, TDocumentInfo*,
                              const std::string& sourcePath, const std::string& firstPath,
                              const std::string& secondPath, NColorations* colorations)
{
    try {
        bool copy = true;
        std::string options;
        if (scheme) {
            NProcessingOptions* processing = scheme->JobSettingsAddr()->ProcessingOptionsAddr();
            processing->ValueForKey("CopySource", &copy);
            options = xmlOf(processing->Data());
        }
        if (copy && !sSavedDocumentPath.empty() && plain(sSavedDocumentPath) == plain(sourcePath))
            copy = false;
        std::ostringstream ticket;
        ticket << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               << "<CardJob Mode=\"" << mode << "\" Resolution=\"" << resolution << "\" ColorSpace=\""
               << space << "\" Profile=\"" << NXML::xmlEncodeChars(plain(profile)) << "\">"
               << "<Source Path=\"" << NXML::xmlEncodeChars(plain(sourcePath)) << "\" Copy=\""
               << (copy ? "Y" : "N") << "\"/>"
               << "<Paths First=\"" << NXML::xmlEncodeChars(plain(firstPath)) << "\" Second=\""
               << NXML::xmlEncodeChars(plain(secondPath)) << "\"/>" << options;
        if (colorations)
            ticket << xmlOf(colorations->Data(NColorations::kAll, 0));
        ticket << "</CardJob>\n";
        const std::string bytes = ticket.str();
        const int error = qelfolders::SaveFile(plain(jobFile), bytes.data(), bytes.size());
        return error ? codeOf(error) : int16_t(0);
    } catch (const std::exception&) {
        return -36;
    }
}

int16_t UXmlCardJob::LaunchJob(const std::string& engine, const std::string& jobFile,
                               const std::string& output)
{
    const int error = qellaunch::LaunchDetached(plain(engine), {plain(jobFile), plain(output)});
    return error ? codeOf(error) : int16_t(0);
}
