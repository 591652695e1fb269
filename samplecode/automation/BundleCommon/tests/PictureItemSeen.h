#pragma once

// What a window test sees of one picture item of an open dialog (a banner,
// a logo): the faults a user would meet when the dialog manager leaves it
// blank. Looked at in the screenshot an inspection of the dialog saved,
// while the dialog is still open, so the item's place on the screen is the
// one the screenshot shows.
//
// The faults looked for:
// - the dialog has no item of the id, or it is not a picture item (the
//   dialog manager gives pictures to picture items only);
// - the item is not shown, or carries no picture;
// - the screenshot shows one colour across the item's rectangle, the parts
//   other shown items cover (a version text over a banner) left out:
//   nothing is drawn in it.

#include "DialogInspection.h"

#include <string>
#include <vector>

class wxDialog;

namespace qelbundle::testing {

std::vector<std::string> PictureItemFaults(wxDialog& dialog, int id, const qelhost::testing::DialogInspection& seen);

} // namespace qelbundle::testing
