// Renders the colour card of a coloration: the first coloration of a
// colorations file laid out by a colour layout file, written as a PNG and a
// TIFF file into a folder.
//
//   qelColorCard <colorations.xcm> <layout.lyt> <output folder> [dots per inch]
//   qelColorCard --help
//
// Prints the two files written; exits 1 with one line that says what
// failed when the card cannot be drawn or written (the file, and the
// reader's reason with its line where it gives one). The folder is made
// only once the card is drawn.

#include "ColorationsCheck.h"
#include "CommandLine.h"
#include "ErrorRecord.h"
#include "QelColorLayoutOps.h"
#include "QelReadFile.h"
#include "QelSaveToFile.h"
#include "QelVImage.h"
#include "QelVips.h"
#include "UColorationsFile.h"
#include "CLayout.h"
#include "WColorLayout.h"

#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kEveryColoration = -1;

const char* const kUsage =
    "usage: qelColorCard <colorations.xcm> <layout.lyt> <output folder> [dots per inch]\n";

const char* const kHelp =
    "\n"
    "Draws the colour card of the first coloration of a colorations file, laid out by a colour\n"
    "layout file, at the resolution given (150 dots per inch by default, at most 2400), writes\n"
    "colorcard.png and colorcard.tif into the folder (made when missing) and prints both paths.\n"
    "Exit status 0; 1 when the card cannot be drawn or written; 2 for a wrong command line.\n";

// The reasons the readers gave, after the line that names their file.
std::string Reasons(const std::vector<std::string>& reasons)
{
    std::string text;
    for (const std::string& reason : reasons)
        text += " (" + reason + ")";
    return text;
}

// Why the card of these files could not be drawn: the first file that is
// not there or does not load, with what its reader reported, else the
// drawing's own message with what was reported while it drew.
std::string Cause(const char* colorations, const char* layout, const char* drawing,
                  qelapps::ErrorRecord& errors)
{
    // The drawing read the same files: a file that fails below is said
    // with its own reader's words, which are the drawing's too.
    const std::vector<std::string> drawn = errors.Take();
    for (const char* path : {colorations, layout}) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            return std::string(path) + ": not found";
    }
    // Whether a file reads as a colour layout (0), one of nothing (1: the
    // reader takes text without elements as such a layout), or none (-1).
    const auto readLayout = [](const char* path) {
        WColorLayout* loaded = qel_InitColorLayout();
        const int16_t result =
            loaded ? qel_LoadLYTColorLayout(loaded, qelapps::FoundationName(path).c_str()) : -1;
        const CLayout* read = result == 0 && loaded ? qel_GetColorLayout(loaded) : nullptr;
        const bool nothing = read && !read->HasHeader() && !read->HasBody();
        if (loaded)
            qel_EndColorLayout(loaded);
        return result != 0 ? -1 : nothing ? 1 : 0;
    };
    if (!UColorationsFile::Load(qelapps::FoundationName(colorations).c_str(), kEveryColoration, nullptr,
                                nullptr, nullptr, nullptr, 0)) {
        const std::string reasons = Reasons(errors.Take());
        // The files given the wrong way round: the layout where the
        // colorations belong is said as what it is, with the order.
        if (readLayout(colorations) == 0) {
            errors.Take();
            return std::string(colorations) +
                   ": not a colorations file (it is a colour layout file: the colorations file comes first, "
                   "then the layout)";
        }
        errors.Take();
        return std::string(colorations) + ": not a colorations file" + reasons;
    }
    const int layoutRead = readLayout(layout);
    const bool nothing = layoutRead == 1;
    if (layoutRead < 0)
        return std::string(layout) + ": not a colour layout file" + Reasons(errors.Take());
    if (nothing) {
        std::error_code error;
        const bool empty = std::filesystem::file_size(layout, error) == 0 && !error;
        return std::string(layout) + ": not a colour layout file (" +
               (empty ? "the file is empty" : "it holds no HEADER or BODY element") + ")";
    }
    return std::string("the card of ") + colorations + " cannot be drawn with " + layout + ": " + drawing +
           Reasons(drawn);
}

// What the colorations file holds that would be drawn as something else
// (a colour component beyond its space, an unknown blend method), as the
// line that refuses it; empty when nothing is. A file that cannot be opened
// or read is left to the drawing, which says why.
std::string ColorationsRefusal(const char* colorations)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(colorations, error);
    qelfolders::TReadFile file;
    std::string reason, bytes;
    // Larger than any colorations file: a file beyond it is not read twice.
    constexpr uint64_t kLargestChecked = uint64_t(256) << 20;
    if (error || qelfolders::OpenForReading(absolute.string(), file, reason) != 0 ||
        file.ReadAll(bytes, kLargestChecked) != 0)
        return {};
    std::istringstream input(bytes);
    const std::optional<std::string> mistake = qelapps::ColorationsMistake(input);
    return mistake ? std::string(colorations) + ": " + *mistake : std::string();
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("%s%s", kUsage, kHelp);
            return 0;
        }
    // An option this program does not know is a wrong command line, never a file's name; what is
    // wrong is named before the usage.
    std::string wrong;
    for (int i = 1; i < argc && i < 4 && wrong.empty(); ++i)
        if (argv[i][0] == '-')
            wrong = std::string("unknown option ") + argv[i];
    const char* const operands[] = {"colorations file", "layout file", "output folder"};
    if (wrong.empty() && argc < 4)
        wrong = std::string("no ") + operands[argc - 1] + " named";
    if (wrong.empty() && argc > 5)
        wrong = std::string("one resolution only, not ") + argv[4] + " and " + argv[5];
    if (!wrong.empty()) {
        std::fprintf(stderr, "qelColorCard: %s\n%s", wrong.c_str(), kUsage);
        return 2;
    }
    const std::filesystem::path folder = argv[3];
    char* end = nullptr;
    const double resolution = argc == 5 ? std::strtod(argv[4], &end) : 150.0;
    if (argc == 5 && (end == argv[4] || *end != '\0' || !(resolution > 0 && resolution <= 2400))) {
        std::fprintf(stderr, "qelColorCard: resolution must be a number of dots per inch up to 2400: %s\n", argv[4]);
        return 2;
    }
    if (const std::string refusal = ColorationsRefusal(argv[1]); !refusal.empty()) {
        std::fprintf(stderr, "qelColorCard: %s\n", refusal.c_str());
        return 1;
    }
    QelVips::InitWorld(1024, 0x20000000, 0);
    qel_RegisterLayoutServices();
    int status = 0;
    qelapps::ErrorRecord errors;
    QelVImage card;
    try {
        // The card shows no document: a one-pixel white image stands for it.
        std::vector<unsigned char> white(3, 255);
        QelVImage document(white.data(), 1, 1, 3, vips::VImage::FMTUCHAR);
        // Drawn whole into memory, so that nothing is made for a card that fails.
        card = document
                   .qelColorLayout(0, resolution, 1.0, 1, 0, 0, 0, "", "Colour card", kEveryColoration,
                                   qelapps::FoundationName(argv[1]).c_str(),
                                   qelapps::FoundationName(argv[2]).c_str(), "", "", nullptr, nullptr)
                   .write();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qelColorCard: %s\n", Cause(argv[1], argv[2], error.what(), errors).c_str());
        status = 1;
    }
    if (status == 0) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "qelColorCard: %s: %s\n", folder.c_str(), error.message().c_str());
            status = 1;
        }
    }
    for (const char* name : {"colorcard.png", "colorcard.tif"}) {
        if (status != 0)
            break;
        const std::string file = (folder / name).string();
        // Written beside and renamed over the card, which stays whole when
        // the write fails.
        if (qelvips::SaveToFile(card.image(), file.c_str()) != 0) {
            std::fprintf(stderr, "qelColorCard: %s cannot be written: %s\n", file.c_str(), vips_error_buffer());
            vips_error_clear();
            status = 1;
            break;
        }
        std::printf("%s\n", file.c_str());
    }
    // What was reported on a card that was drawn all the same.
    for (const std::string& report : errors.Take())
        std::fprintf(stderr, "qelColorCard: %s\n", report.c_str());
    card = QelVImage();
    QelVips::Terminate();
    return status;
}
