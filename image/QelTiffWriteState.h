#pragma once

// The state of one TIFF write, shared by the writer and its pyramid.

#include "QelTiff.h"
#include "QelTiffWriteLines.h"

#include "QelSafeSave.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qeltiff {

class TiffPyramid;

struct TiffWriteState {
    VipsImage* im = nullptr;
    std::string filename;
    TIFF* tif = nullptr;
    // The output file, written beside the target until the image is whole.
    std::unique_ptr<qelfolders::PendingSave> save;

    int compression = COMPRESSION_NONE;
    int jpqual = 75;
    int predictor = 1;
    bool tile = false;
    int tilew = 128;
    int tileh = 128;
    int bpc = 0;
    float xres = 72;
    float yres = 72;
    bool bigtiff = false;
    int photometric = 1;
    std::string description;

    size_t tls = 0;       // bytes of one tile line
    size_t stripLine = 0; // bytes of one line of a strip
    libHT_Encoder* packer = nullptr;
    WriteLineConverter convert = nullptr;
    WriteLineClient client{};
    std::vector<uint8_t> tbuf;
    std::vector<uint8_t> levels;
    std::mutex write_lock;

    std::vector<uint8_t> resources;
    std::string xmp; // the packet written as tag 700 (XMLPacket)
    std::string inkNames;
    bool failed = false;
    bool pyramid = false;
    std::shared_ptr<TiffPyramid> layers;

    ~TiffWriteState()
    {
        if (tif)
            TIFFClose(tif);
        libHT_DoneEncoder(packer);
    }
};

// A write handle on a new temporary file beside the output file (s.save);
// null with the engine's error set when it cannot be made.
TIFF* OpenOutput(TiffWriteState& s);
// Closes the handle of the finished file and puts the file in the output's
// place; 0, or -1 with the engine's error set and the old file left whole.
int CommitOutput(TiffWriteState& s, TIFF*& tif);

// The header tags of a directory of the given size.
void WriteHeader(TiffWriteState& s, TIFF* tif, int width, int height);
void EmbedProfile(TiffWriteState& s, TIFF* tif);

// Pyramid output: the full-size directory goes to a temporary file (s.tif)
// and each half-size layer to one of its own; tiles arrive under the write
// lock and are averaged down the layers; Assemble appends them all to the
// output. Temporary files are removed when the state goes, also after a
// failure.
bool BuildPyramid(TiffWriteState& s);
int PyramidTile(TiffWriteState& s, VipsRegion* region);
int AssemblePyramid(TiffWriteState& s);

} // namespace qeltiff
