#pragma once

// The steps the page-setup dialogs' local exports share: the codes they
// end with, the channel map and document class of a layer's colour space,
// the progress prompt, the lookup of the document just made, the save of
// that document as PSD or PSB (PSB above 30000 pixels either way) and its
// close, and the write of a rendered port into the target document.
//
// A document the export made is addressed by the index the host reported
// for it when it was made: another open document of the same title never
// takes its place.

#include "qelTypes.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCard;
class CPILayerCard;
class CPILayerFilterCTNR;
class NColorations;
class CPILayerPort;
class wxWindow;

namespace UPagSetupExportSteps {

constexpr uint32_t Code(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

constexpr int32_t kParm = 0x5061726D, kFbar = 0x66626172, kStopped = 20304;
constexpr int32_t kLargeDocument = 30000;

// The start of an export: a new view of `filters` in `view` (-108 when
// none can be made), no document made yet, the source document the target
// (its error) and the colour conversion in its export mode (3).
int32_t OpenExport(CPILayerFilterCTNR& filters, int& view, int32_t& exportIndex, int32_t source);
// The end: the conversion back in mode 1, the view disposed, the source
// document the target again (its error).
int32_t CloseExport(CPILayerFilterCTNR& filters, int& view, int32_t source);
// Throws a non-zero host code.
void Check(int32_t code);
// The codes an export ends with that show no alert.
bool Quiet(int32_t code);
// The progress bar's prompt.
void Prompt(const std::string& text);
// The channel map, image mode and document class ('RGBM', 'CMYM', 'LbCM') of
// colour space 0, 2 or 3; false for any other space.
bool SpaceMap(int16_t space, qelTypes::TChannelMap& map, int& mode, uint32_t& documentClass);
// The host index of the target document, the one just made; -1 when it
// cannot be told.
int32_t TargetDocumentIndex();
// Closes the export's document when there is one (without saving) and
// clears both the index and the current document index.
void CloseExportDocument(int32_t& exportIndex);
// When a document named `name` is open, asks question 16015: any answer
// but the first throws 20304; the first closes that document without
// saving. `source` follows the source document (`sourceTitle`), whose
// index a closed document before it moves down.
void ReplaceOpenDocument(const std::string& name, const std::string& sourceTitle, int32_t& source,
                         SPPluginRef plugin, wxWindow* parent);
// Makes the export's document of `width` x `height` pixels, the class,
// depth and profile (the colour engine's name; none when empty) under
// `name` made a valid document name with its extension kept (into
// `valid`), and makes it the target: its index goes into `exportIndex`.
// Throws a failing code, 'Parm' when the new document cannot be told.
void NewDocument(const std::string& name, int32_t width, int32_t height, double resolution, uint32_t documentClass,
                 int32_t depth, const std::string& profile, char (&valid)[256], int32_t& exportIndex);
// Saves the target document into `folder` under `name` (one path
// component), as "psb" when `large` else "psd", then closes it. Throws the
// failing code (a failed alias -43, an unsafe name 'Parm'); the document is
// closed whether or not its save succeeded.
void SaveAndClose(const std::string& folder, const char* name, bool large, int32_t& exportIndex);
// Renders `rect` of the filters into `view` in the colour space's mode at
// `depth` (the transparency too when told). Throws a failing code, 'Parm'
// for a space with no document mode.
void Render(CPILayerFilterCTNR& filters, int16_t space, const qelTypes::VRect& rect, int32_t depth, int view,
            bool transparency);
// Writes the port's pixels of `rect` into the target document through the
// channel-pixels plug-in, with the transparency when told. Throws a
// failing code.
void WritePort(CPILayerPort* port, const qelTypes::VRect& rect, bool transparency);

// The body of a history step that writes pixels: 0, or the code of what
// `write` threw (UPagSetupExportFailure), alerted with string `alertText`,
// the code and the cause unless it is 0, -1 or 20304.
int32_t HistoryWrite(const std::function<void()>& write, SPPluginRef plugin, long alertText,
                     wxWindow* parent);

// The colour space and profile of a card's layer from its elements'
// colorations: a shared print scheme gives its space and mode 7; ink
// settings that disagree give Lab, mode -1 and the alert; otherwise the
// colorations' own, with the alert when they mix. The layer takes them.
void LayerSpaceAndProfile(CCard* card, NColorations* colorations, CPILayerCard& layer, int16_t& mode,
                          std::string& profile, bool& alert);
// Whether the colorations that share a card agree, taking `perCard` of
// `selected` at a time: 0 they do, 1 their spaces or profiles differ, 2
// their ink settings differ (which ends the walk).
int32_t VerifySpaceAndProfile(const std::vector<int32_t>& selected, int32_t perCard, NColorations* colorations);

} // namespace UPagSetupExportSteps
