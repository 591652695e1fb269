// Reading and writing print schemes (RIP settings) as XML: one scheme a file
// (root "PrintScheme") or several (root "HostSettings" with "PrintScheme"
// children).
//
//   PrintScheme Name="..."
//     OutputProfile Description="..." Filename="@sRGB | file beside the scheme"
//     Chromund Version="1" BaseConfig="..." ExtraParams="..."
//     Chromund Version="2" InputColorspace="RGB|CMYK" Configuration="file" Variables="file"
//     InkSet NumChannels="n"    n inks (at most 32): Id ShortName LongName RGB ChromundPosition
//     JobSettings
//       WorkingPaths            Path var URL timeout create
//       ProcessingOptions       RunEngine CopySource CopyProfile CreateXJB LogColoFiles
//                               ExportPreview OutputFormat OutputCompressionType
//                               OutputMultichannelSpace
//
// Elements and the attributes of PrintScheme, OutputProfile, Chromund and
// InkSet match without regard to case; the attributes of inks and working
// paths match exactly. An ink's names are cut to their fields (3 and 63
// bytes) at a character boundary; of an RGB list the first four values are
// kept, and a fourth byte not given is 0. The writer writes only the name
// and the job settings.
//
// Results: 0; -43 when the file cannot be read or written; -36 for any other
// failure (every exception is caught).
#pragma once

#include "CRipSettings.h"
#include "NFile.h"
#include "NPath.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

class NXML;

using TRipSettingsList = std::vector<std::unique_ptr<CRipSettings>>;

class UXmlRipSettings {
public:
    static constexpr int16_t kFileError = -43;
    static constexpr int16_t kFailure = -36;

    // Appends each scheme of a single- or multi-scheme file that reads
    // without error; the result is the last scheme's code.
    static int16_t LoadSettings(TRipSettingsList& list, NFile& file);
    // One PrintScheme of a document; the file (or none: the current folder)
    // locates relative paths. A scheme that fails keeps what was stored.
    static int16_t LoadSetting(CRipSettings& settings, NXML& document, const NPath* file);
    // A single-scheme file, whose path the scheme then records.
    static int16_t LoadSetting(CRipSettings& settings, NFile& file);
    // The same from `input`, the bytes of the file at `file`, for a file its
    // caller opened itself and reads only through what it opened.
    static int16_t LoadSetting(CRipSettings& settings, std::istream& input, const NPath& file);

    // A multi-scheme file, saved so that it is never writable by others.
    static int16_t SaveSettings(const TRipSettingsList& list, NFile& file);
    static int16_t SaveSetting(const CRipSettings& settings, NXML& document, const NPath* file);
    static int16_t SaveSetting(const CRipSettings& settings, NFile& file);

    // Saves a document (UTF-8 path) whole through a temporary file with the
    // permissions of a new file under the user's mask, or of the file it
    // replaces, but never writable by others. 0 or -43.
    static int16_t SaveUserDocument(NXML& document, const std::string& path);
};
