#pragma once

// The save dialogs as the format bundles' writers open them: each sets up
// the call's toolkit and the bundle's dialog resource, shows the format's
// main dialog over the records and answers 1 for OK, 2 for Cancel, or
// kDialogUnavailable when the dialog could not be shown (no toolkit, no
// resource), in which case the records are as they were.

#include <qelsdk/SPPlugins.h>

class CGRT_Rasterdata;
class CPUB_Header;
class CPUB_Outputdata;
class CSTK_SEP_Header;

namespace stk {

constexpr long kDialogUnavailable = -1;
// The writer's result when its dialog cannot be shown: the resource is missing.
constexpr short kErrDialogUnavailable = -192;

long ShowPubSaveDialog(SPPluginRef plugin, CPUB_Header& header, CPUB_Outputdata& output);
long ShowGrtSaveDialog(SPPluginRef plugin, CSTK_SEP_Header& record, CGRT_Rasterdata& raster);
long ShowSepSaveDialog(SPPluginRef plugin, CSTK_SEP_Header& record);

// A document the format cannot write, refused in words: the bundle's string
// 16005, then the document's mode and depth (host image mode, bits a
// channel) and what the format writes (`writes`, a sentence), shown as a
// message with the toolkit and the bundle's resources of the dialog
// `resource` set up for it as for its save dialog. Without a display the
// dialog manager's message goes to the standard error (or to the host's
// answerer), the bundle's strings read without the toolkit.
constexpr int kStringModeRefused = 16005;
void ShowModeRefusal(SPPluginRef plugin, const char* resource, int mode, int depth, const char* writes);

} // namespace stk
