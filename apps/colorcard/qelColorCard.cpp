// Renders the colour card of a coloration: the first coloration of a
// colorations file laid out by a colour layout file, written as a PNG and a
// TIFF file into a folder.
//
//   qelColorCard <colorations.xcm> <layout.lyt> <output folder> [dots per inch]
//
// Prints the two files written; exits 1 with a message when the card cannot
// be drawn or written.

#include "QelColorLayoutOps.h"
#include "QelSaveToFile.h"
#include "QelVImage.h"
#include "QelVips.h"

#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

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
    try {
        std::filesystem::create_directories(folder);
        // The card shows no document: a one-pixel white image stands for it.
        std::vector<unsigned char> white(3, 255);
        QelVImage document(white.data(), 1, 1, 3, vips::VImage::FMTUCHAR);
        QelVImage card = document.qelColorLayout(0, resolution, 1.0, 1, 0, 0, 0, "", "Colour card", -1, argv[1],
                                                 argv[2], "", "", nullptr, nullptr);
        for (const char* name : {"colorcard.png", "colorcard.tif"}) {
            const std::string file = (folder / name).string();
            // Written beside and renamed over the card, which stays whole
            // when the write fails.
            if (qelvips::SaveToFile(card.image(), file.c_str()) != 0) {
                std::fprintf(stderr, "qelColorCard: %s cannot be written: %s\n", file.c_str(),
                             vips_error_buffer());
                vips_error_clear();
                status = 1;
                break;
            }
            std::printf("%s\n", file.c_str());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qelColorCard: %s\n", error.what());
        status = 1;
    }
    QelVips::Terminate();
    return status;
}
