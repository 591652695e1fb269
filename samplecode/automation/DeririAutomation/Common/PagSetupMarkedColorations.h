#pragma once

// What the card and multicoloration page setups keep of the document's
// colorations while they are open: a marked view of each coloration, whose
// items drawn by method 1 carry bit 0x10 (a null view for an empty place),
// handed to the samples' layouts as their containers; and the two filters
// of the document the preview must not show, turned off while the dialog
// is open and on again when it closes.

#include "CLayoutEnvelopItem.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPILayerFilterCTNR;
class NColorationMarked;
class NColorations;

namespace UPagSetupMarkedColorations {

using TMarked = std::vector<std::unique_ptr<NColorationMarked>>;

// A marked view of each of the colorations, in order, after those already
// in `marked`.
void Make(NColorations& colorations, TMarked& marked);
// The marked views as a layout's containers (replacing what `containers`
// held).
void Containers(const TMarked& marked, CLayoutEnvelopItem::TContainer& containers);

// Turns off each of the filters `indexes` (-1 for none) that is on and
// notes it in `wasOn`.
void HideFilters(CPILayerFilterCTNR& filters, const int32_t (&indexes)[2], bool (&wasOn)[2]);
// Turns on again the filters HideFilters turned off.
void ShowFilters(CPILayerFilterCTNR& filters, const int32_t (&indexes)[2], const bool (&wasOn)[2]);

} // namespace UPagSetupMarkedColorations
