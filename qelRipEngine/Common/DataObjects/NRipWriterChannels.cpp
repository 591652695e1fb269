// Which pages a writer holds whole: a page written to a format that cannot
// hold all its channels, or its bits a channel, would lose plates or levels
// and still be reported as written, so the engine refuses it before it
// writes.

#include "NRipWriterOptions.h"

#include "NRipColourKind.h"
#include "QelTiff.h"

namespace ripexport {

namespace {

using TKind = TRipColourKind;

// The page's channels in words: "6 channels (ink plates)", "4 channels (CMYK)".
std::string channelsOf(TKind kind, int bands)
{
    const std::string count = std::to_string(bands) + (bands == 1 ? " channel" : " channels");
    switch (kind) {
    case TKind::kGrey:
        // Examples: 1 gives "1 channel (grey)", 2 "2 channels (grey and alpha)", 3 "3 channels
        // (grey and more)".
        return count + (bands == 2 ? " (grey and alpha)" : bands > 2 ? " (grey and more)" : " (grey)");
    case TKind::kRgb:
        return count + (bands == 4 ? " (RGB and alpha)" : bands > 4 ? " (RGB and more)" : " (RGB)");
    case TKind::kCmyk:
        // The extra plates are counted beyond the four process inks: 6 bands give "6 channels
        // (CMYK and 2 more)".
        return count + (bands > 4 ? " (CMYK and " + std::to_string(bands - 4) + " more)" : " (CMYK)");
    case TKind::kLab:
        // The one case that leaves the count out.
        return "Lab channels";
    case TKind::kOther:
    default:
        return count + " (ink plates)";
    }
}

} // namespace

std::string ChannelsLost(TWriter writer, const std::string& extension, int interpretation, int bands,
                         const std::string& page, const std::string& file)
{
    // Kind and band count are tested together, since the count alone is ambiguous: 4 bands may be
    // CMYK or RGB with alpha.
    const TKind kind = RipColourKindOf(interpretation);
    // One channel is a grey image to every writer.
    const bool grey = bands == 1;
    std::string format, holds;
    bool held = true;
    switch (writer) {
    case TWriter::kPng:
        // A CMYK page of 4 bands is refused although RGBA has as many, because PNG would have to
        // take its inks for colours and alpha.
        held = grey || (kind == TKind::kGrey && bands == 2) ||
               (kind == TKind::kRgb && (bands == 3 || bands == 4));
        format = "PNG";
        holds = "grey, grey and alpha, RGB or RGBA";
        break;
    case TWriter::kJpeg:
        // Here 4 bands pass only as CMYK; RGB with alpha is refused, as its alpha would be lost.
        held = grey || (kind == TKind::kRgb && bands == 3) || (kind == TKind::kCmyk && bands == 4);
        format = "JPEG";
        holds = "grey, RGB or CMYK";
        break;
    case TWriter::kPpm:
        held = grey || (kind == TKind::kRgb && bands == 3);
        format = "PPM";
        holds = "grey or RGB";
        break;
    // TIFF, PSD, the engine's own format and kNone keep `held` true, so the empty `format` and
    // `holds` never reach the text below.
    default:
        break;
    }
    if (held)
        return std::string();
    // For a 4-band CMYK page and no `file` the text begins "The page 2 has 4 channels (CMYK),
    // which a PNG file (.png) cannot hold".
    return page + " has " + channelsOf(kind, bands) + ", which " +
           (file.empty() ? "a " + format + " file (." + extension + ")"
                         : "the output " + file + ", a " + format + " file,") +
           " cannot hold (it holds " + holds +
           "); write the page as TIFF, PSD, PSB or VIPS (OutputFormat tif, psd, psb or vips)";
}

std::string DepthLost(TWriter writer, const std::string& extension, int interpretation, int bands, int bits,
                      const std::string& page, const std::string& file)
{
    // Only the packed depths can be refused here; any other value, 8 and 16 among them, passes for
    // every writer.
    if (bits != 1 && bits != 2 && bits != 4)
        return std::string();
    const std::string depth = std::to_string(bits) + (bits == 1 ? " bit" : " bits");
    // Carries its own leading space and closing comma, so it fits straight after "which" in both
    // refusals; when empty it also selects the wording that names no output.
    const std::string output = file.empty() ? std::string() : " the output " + file + ",";
    if (writer == TWriter::kTiff) {
        // For TIFF the answer depends on the page's interpretation and bands, so the TIFF code
        // itself is asked; the other writers are refused below whatever the page's channels.
        if (qelvips__tiff_packs_levels(interpretation, bands))
            return std::string();
        return page + " has " + channelsOf(RipColourKindOf(interpretation), bands) + " of " + depth +
               ", which" + (output.empty() ? " a TIFF file" : output + " a TIFF file,") +
               " cannot hold: a TIFF file holds 1, 2 or 4 bits a channel only for a grey, RGB, CMYK or "
               "multichannel page, 8 or 16 for any; give BitsPerComponent 8 or 16";
    }
    return page + " is of " + depth + " a channel, which" +
           (output.empty() ? " ." + extension + " files" : output + " a ." + extension + " file,") +
           " cannot hold: ." + extension +
           " files hold 8 or 16 bits a channel; write the page as TIFF (OutputFormat tif) or give "
           "BitsPerComponent 8 or 16";
}

std::string DepthNarrowed(TWriter writer, const std::string& extension, int bits, const std::string& page)
{
    // Depths below 8 pass here without a warning, as DepthLost answers for 1, 2 and 4 bits.
    if (writer != TWriter::kJpeg || bits <= 8)
        return std::string();
    // A warning, not a refusal: a 16-bit page is still written, with fewer levels.
    return page + " is of " + std::to_string(bits) + " bits a channel, which ." + extension +
           " files hold at 8 bits: it is written at 8 bits (OutputFormat tif, png or psd keeps " +
           std::to_string(bits) + ")";
}

} // namespace ripexport
