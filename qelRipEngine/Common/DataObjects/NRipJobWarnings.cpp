// The job's warnings: each kept once, told once (NRipJob.h), and the
// warning of the plates a page leaves out.

#include "NRipJob.h"

#include "NRipImageInfoChannels.h"
#include "NRipTicketFile.h"
#include "NRipUtils.h"
#include "QelSampleOps.h"

#include <algorithm>

void NRipJob::AddWarning(const std::string& text)
{
    // Said of the ticket, as the ticket's check says its warnings: the
    // ticket as its user named it (a container's by the container).
    const std::string ticket = _fileName.Empty()
                                   ? std::string()
                                   : NRipTicketFile::NameOf(this, _fileName.Data(NString::kEncodingUTF8));
    const std::string said = ticket.empty() ? text : ticket + ": " + text;
    NAutoMutexLock lock(&_warningsMutex);
    if (std::find(_warnings.begin(), _warnings.end(), said) == _warnings.end())
        _warnings.push_back(said);
}

std::vector<std::string> NRipJob::TakeWarnings()
{
    NAutoMutexLock lock(&_warningsMutex);
    std::vector<std::string> fresh(_warnings.begin() + long(_warningsTold), _warnings.end());
    _warningsTold = _warnings.size();
    return fresh;
}

void NRipJob::WarnOfLeftOutPlates(NRipObject* object, const QelVImage& image, int32_t plates, bool converted,
                                  const NString& source)
{
    if (!image.isValid())
        return;
    int32_t kept = 0;
    if (converted) {
        // A conversion takes the colour channels; one of all the channels
        // (a profile of the inks) leaves none out.
        kept = qelvips::ColourChannelsOf(VipsInterpretation(image.Type()));
        if (kept == 0)
            return;
    } else if ((kept = PageChannelsFor(object)) == 0) {
        return;
    }
    if (kept >= plates)
        return;
    const std::vector<std::string> names = imageinfo::ChannelNames(image);
    std::string list;
    for (int32_t k = kept; k < plates; ++k) {
        const std::string name = size_t(k) < names.size() && !names[size_t(k)].empty()
                                     ? names[size_t(k)]
                                     : "channel " + std::to_string(k + 1);
        list += (k == kept ? "" : k + 1 == plates ? " and " : ", ") + name;
    }
    AddWarning("The " + NRipUtils::_translateFromSpaceInt(OutputSpace()).Data(NString::kEncodingUTF8) +
               " page leaves out the " + (plates - kept == 1 ? "plate " : "plates ") + list + " of " +
               source.Data(NString::kEncodingUTF8));
}
