// How an object's image reaches a page of the job's output space: the
// space-conversion transform it needs and the channels it has after it, or
// a refusal that says what the ticket lacks.
//
// - A MULTICHANNEL page takes every image as it is: its channels go to the
//   plates in order (the band difference then adds white plates or leaves
//   out the last ones).
// - An image of the page's own space needs nothing.
// - An image whose channels have no colour of their own (a multichannel
//   image without a profile of its band count) is ink: it reaches a CMYK or
//   NCHA page plate for plate when it has the page's channel count, and no
//   other page.
// - A separated design (CMYK with spot channels) of the page's channel count
//   is ink for an NCHA page as well.
// - Colour reaches an NCHA page only through an output profile of the page's
//   channels, and GRAY, LAB, RGB and CMYK pages through the conversion to
//   the page's space; an output profile whose space is not the page's does
//   not serve.
#include "NRipJob.h"

#include "NColorConversion.h"
#include "NRipColourKind.h"
#include "NRipConvertChain.h"
#include "NRipImageTags.h"
#include "NRipUtils.h"
#include "QelRipEngineExceptions.h"

#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

std::string text(const NString& value)
{
    return value.Empty() ? std::string() : value.Data(kUTF8);
}

[[noreturn]] void refuse(const std::string& why)
{
    throw QelInvalidOutputSpaceException(why, QelInvalidOutputSpaceException::eCode);
}

bool isNcha(int32_t space)
{
    return space >= 14 && space <= 17;
}

// The ticket's word for a space code.
std::string spaceWord(int32_t space)
{
    const NColorConversion::TSpace* entry = NColorConversion::SpaceByCode(space);
    return entry ? entry->name : "page's";
}

// What the image is, in words: "RGB", "grey", "CMYK", "Lab", "6-channel".
std::string kindOf(const QelVImage& image, int32_t channels)
{
    switch (RipColourKindOf(image.Type())) {
    case TRipColourKind::kGrey:
        return "grey";
    case TRipColourKind::kRgb:
        return "RGB";
    case TRipColourKind::kCmyk:
        return channels > 4 ? "CMYK and spot" : "CMYK";
    case TRipColourKind::kLab:
        return "Lab";
    default:
        return std::to_string(channels) + "-channel";
    }
}

// "1 channel", "3 channels".
std::string count(int32_t channels)
{
    return std::to_string(channels) + (channels == 1 ? " channel" : " channels");
}

// A page of `channels` channels in the words of the ticket.
std::string pageOf(int32_t channels)
{
    if (channels >= 5 && channels <= 8)
        return "a MULTICHANNEL page or the NCHA" + std::to_string(channels) + " page";
    return "a MULTICHANNEL page";
}

} // namespace

NRipJob::TSpaceFit NRipJob::CheckOutputSpaceFit(const QelVImage& image, int32_t imageSpace, int32_t channels,
                                                const NString& source,
                                                const std::function<const QelVImage*()>& original)
{
    TSpaceFit fit;
    fit.channels = channels;
    const int32_t space = OutputSpace();
    if (space == 0)
        return fit;
    const int32_t page = OutputChannels();
    const std::string where = "The " + spaceWord(space) + " page cannot take the " + kindOf(image, channels) +
                              " source " + text(source) + ": ";

    const bool ink =
        image.Type() == VIPS_INTERPRETATION_MULTIBAND && !NRipImageTags::HasMatchingProfile(image);
    if (ink) {
        // A transparency is no plate (colour converted to the page's inks
        // keeps its source's).
        const int32_t plates = channels - (NRipUtils::_getTransparencyIndex(image) != -1 ? 1 : 0);
        if ((isNcha(space) || space == 4) && plates == page) {
            // The conversion only names the page's space; the plates stay.
            fit.conversion = CheckOutputSpace(space);
            return fit;
        }
        const std::string tagIt = "tag it with a profile of its " + std::to_string(channels) +
                                  " channels (an AssignProfile transform in the object's Transformations)";
        if (isNcha(space) || space == 4)
            refuse(where + "its channels are inks without a colour profile, which reach the page's " +
                   std::to_string(page) + " plates only one for one; place it on " + pageOf(channels) +
                   " (or give the Output's InkSet NumChannels=\"" + std::to_string(channels) + "\"), or " +
                   tagIt + " and give the Output an OutputProfile of " + std::to_string(page) + " channels");
        refuse(where + "its channels are inks without a colour profile, so they have no " + spaceWord(space) +
               " colour; place it on " + pageOf(channels) + ", or " + tagIt);
    }
    if (imageSpace == space)
        return fit;
    // A separated design is ink plates, as a multichannel image is.
    if (isNcha(space) && image.Type() == VIPS_INTERPRETATION_CMYK && channels > 4 && channels == page)
        return fit;

    const NString profile = OutputProfileFilename();
    if (!profile.Empty()) {
        // The source's own space and the profile's: the image here is
        // what the profile made of it already.
        const std::string given = imageSpace == -1 ? std::string("other") : spaceWord(imageSpace);
        const QelVImage* read = original ? original() : nullptr;
        if (read && read->isValid())
            refuse("The " + spaceWord(space) + " page cannot take the " + kindOf(*read, read->Bands()) +
                   " source " + text(source) + " through the output profile " + text(profile) +
                   ", a profile of " + given + " colour, not " + spaceWord(space) +
                   "; name a profile of the page's space in the Output's OutputProfile Filename");
        refuse(where + "the output profile " + text(profile) + " gives " + given + " colour, not " +
               spaceWord(space) +
               "; name a profile of the page's space in the Output's OutputProfile Filename");
    }
    if (isNcha(space))
        refuse(where + "turning its " + count(channels) + " into the page's " + std::to_string(page) +
               " needs an output profile of " + std::to_string(page) +
               " channels; add <OutputProfile Filename=\"...\"/> naming one to the ticket's Output");

    fit.conversion = CheckOutputSpace(space);
    if (!fit.conversion)
        return fit;
    NString name = OutputProfileSpace();
    const NColorConversion::TSpace* destination =
        NColorConversion::SpaceByName(name.Empty() ? spaceWord(space) : text(name));
    const int32_t code = destination ? destination->code : space;
    if (!TRipConvertChain::KeepsPixels(code, image, page))
        fit.channels = ChannelsBySpace(code);
    return fit;
}
