#pragma once

// Card files ("crd", text, read only): the card's own options, its filter
// rectangles and its layout envelopes as scopes in angle brackets, nesting
// counted, taken in file order. A scope is the card's when it contains
// "TITLE", else a filter rectangle's when it contains "FILTER", else an
// envelope's when it contains "LFILE" (plain bytes, case-sensitive, also
// inside values); other scopes are skipped. Options are NAME="value": each
// element's names are looked for in its list order, the first occurrence
// counting (so "WIDTH=" is found inside "BORDER_WIDTH=" when that comes
// first), the value running to the next double quote, no escapes.
//
// The card's options come from the whole buffer with the scopes already
// read blanked; the children are scaled by resolution / 72, the card not.
// Children that show the same coloration (data index) are linked both
// ways. A relative "PATH=" of an envelope resolves against the card file's
// folder.
//
// The file is read whole before the card is touched: a file that cannot be
// opened, a block that cannot be had or locked, or a short read leave the
// card as it was and answer the open error, the controller's error, -108
// or -36. Then the card loses its children and the file's are read; an
// element whose options fail ends the read with its code, those before it
// staying in the card.

#include "CLayoutEnvelopItem.h"
#include "qelTypes.h"

#include <cstdint>

class CCard;
class CLayoutFillData;
class CMemoryController;
class CPILayerFilterCTNR;
class CPILayerLayout;

class UCardFile {
public:
    static constexpr int16_t kNoRoom = -108;
    static constexpr int16_t kShortRead = -36;

    // What the children of a card file are bound to: the filter
    // rectangles' colorations, filter container, filter index and the
    // document's selection in pixels; the envelopes' marked colorations,
    // layout layer and filler; the resolution in pixels per inch.
    struct TBindings {
        void* filterData = nullptr;
        CPILayerFilterCTNR* filters = nullptr;
        int32_t filterIndex = 0;
        CLayoutEnvelopItem::TContainer* layoutData = nullptr;
        CPILayerLayout* layer = nullptr;
        CLayoutFillData* filler = nullptr;
        double resolution = 72.0;
        qelTypes::VRect selection{};
    };

    UCardFile() = delete;

    // path: UTF-8, with or without its byte-order mark.
    static int16_t ReadFile(CMemoryController* controller, CCard* card, const char* path,
                            const TBindings& bindings);
    // The card's load from the bytes of a card file, which it blanks scope by
    // scope; basePath is the folder of the file (bytes, mark allowed). 0, or
    // the first error of an element.
    static int16_t LoadFromStream(CCard* card, char* text, long length, const char* basePath,
                                  const TBindings& bindings);
};
