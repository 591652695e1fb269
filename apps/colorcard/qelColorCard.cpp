// Renders the colour card of a coloration: the first coloration of a
// colorations file laid out by a colour layout file, written as a PNG and a
// TIFF file into a folder.
//
//   qelColorCard <colorations.xcm> <layout.lyt> <output folder> [dots per inch]
//
// Prints the two files written; exits 1 with a message that says what
// failed when the card cannot be drawn or written. The folder is made only
// once the card is drawn.

#include "QelColorLayoutOps.h"
#include "QelSaveToFile.h"
#include "QelVImage.h"
#include "QelVips.h"
#include "UColorationsFile.h"
#include "WColorLayout.h"

#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kEveryColoration = -1;

// Why the card of these files could not be drawn: the first file that is
// not there or does not load, else the drawing's own message.
std::string Cause(const char* colorations, const char* layout, const char* drawing)
{
    for (const char* path : {colorations, layout}) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            return std::string(path) + ": not found";
    }
    if (!UColorationsFile::Load(colorations, kEveryColoration, nullptr, nullptr, nullptr, nullptr, 0))
        return std::string(colorations) + ": not a colorations file";
    WColorLayout* loaded = qel_InitColorLayout();
    const int16_t result = loaded ? qel_LoadLYTColorLayout(loaded, layout) : -1;
    if (loaded)
        qel_EndColorLayout(loaded);
    if (result != 0)
        return std::string(layout) + ": not a colour layout file";
    return std::string("the card of ") + colorations + " cannot be drawn with " + layout + ": " + drawing;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s <colorations> <layout> <output folder> [dots per inch]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[3];
    char* end = nullptr;
    const double resolution = argc == 5 ? std::strtod(argv[4], &end) : 150.0;
    if (argc == 5 && (end == argv[4] || *end != '\0' || !(resolution > 0 && resolution <= 2400))) {
        std::fprintf(stderr, "resolution must be a number of dots per inch up to 2400: %s\n", argv[4]);
        return 2;
    }
    QelVips::InitWorld(1024, 0x20000000, 0);
    qel_RegisterLayoutServices();
    int status = 0;
    QelVImage card;
    try {
        // The card shows no document: a one-pixel white image stands for it.
        std::vector<unsigned char> white(3, 255);
        QelVImage document(white.data(), 1, 1, 3, vips::VImage::FMTUCHAR);
        // Drawn whole into memory, so that nothing is made for a card that fails.
        card = document.qelColorLayout(0, resolution, 1.0, 1, 0, 0, 0, "", "Colour card", kEveryColoration,
                                       argv[1], argv[2], "", "", nullptr, nullptr)
                   .write();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qelColorCard: %s\n", Cause(argv[1], argv[2], error.what()).c_str());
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
    card = QelVImage();
    QelVips::Terminate();
    return status;
}
