#pragma once

// The PostScript run before a PostScript page whose spot colours the
// settings give: it redefines setcolorspace (and setcustomcolor, shfill and
// makepattern, which set a shading's or a custom colour's space past it) so
// that a Separation space of a spot in `spots`, and a DeviceN space whose
// colorants are all such spots, None or (in CMYK) process colorants with at
// least one spot, draws in the device space `device` ("/DeviceRGB",
// "/DeviceCMYK" or "/DeviceGray") with the inks of the settings: a
// colorant's ink is its values' distance from `noInk`, and the inks of a
// DeviceN space add up, times their tints, to at most full ink in each
// channel; Indexed and Pattern spaces over such spaces change with them.
// The rule is the PDF copy's (CDocPDF::WriteForRendering). Spots whose
// values do not have one number for each channel of the device are left
// out. Names reach the text as hexadecimal strings and values as numbers
// formatted here, so nothing of the settings is read as PostScript code.
// Procedures of the document's that set a space through the operators
// themselves (systemdict /setcolorspace get exec) go past it.

#include "PdfKitDocument.h"

#include <string>
#include <vector>

std::string PsSpotPrologue(const std::vector<TPdfColorant>& spots, const std::string& device,
                           const std::vector<double>& noInk);
