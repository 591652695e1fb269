#pragma once

// The repeat plug-ins' automatic repeat detection as the user sees it: the
// repeat of the target document's pixels is detected and offered. A repeat
// found with a score asks question 16100 (its translated format checked,
// with the drop as a fraction, the direction, 17015 horizontal or 17016
// vertical, and the score in percent) and the tile takes it when the user
// agrees; when none is found message 16101 says so. A tile that takes no
// detected repeat is reset to the whole document within the size limit.

#include "qelRapport.h"

#include <cstdint>
#include <functional>
#include <string>

class CMemoryController;
struct TDocumentInfo;

namespace rapportcommon {

// The document detected: its size and depth, the channel map of its
// pixels, the size limit (pixels either way) and the memory the detection
// takes (none: the detection fails with -108).
struct TDetectedDocument {
    int32_t width = 0, height = 0, depth = 8;
    int32_t limit = 0;
    const qelTypes::TChannelMap* map = nullptr;
    CMemoryController* memory = nullptr;
};

// The document of a repeat plug-in's run: its information's size and
// depth, with the limit, the channel map and the memory.
TDetectedDocument DetectedDocument(const TDocumentInfo& info, int32_t limit, const qelTypes::TChannelMap& map,
                                   CMemoryController* memory);

// `text` gives the plug-in's strings, `ask` puts the question (true when
// the user takes the repeat) and `tell` shows a message of the id and text.
void OfferDetectedRepeat(qelTypes::TVRapportInfo& tile, const TDetectedDocument& document,
                         const std::function<std::string(int32_t)>& text,
                         const std::function<bool(int32_t id, const std::string& question)>& ask,
                         const std::function<void(int32_t id, const std::string& message)>& tell);

// The offer answered by a repeat plug-in's own frame: its members `text`
// (a string by id), `ask` (a question by id and text, with `extra` after
// them; 1 takes the repeat) and `tell` (a message by id and text), which
// may be protected: the plug-in hands them over as member pointers.
template <class Plugin, class Text, class Ask, class Tell, class... Extra>
void OfferDetectedRepeat(Plugin& plugin, qelTypes::TVRapportInfo& tile, const TDetectedDocument& document,
                         Text text, Ask ask, Tell tell, Extra... extra)
{
    OfferDetectedRepeat(
        tile, document, [&](int32_t id) { return (plugin.*text)(id); },
        [&](int32_t id, const std::string& question) { return (plugin.*ask)(id, question, extra...) == 1; },
        [&](int32_t id, const std::string& message) { (plugin.*tell)(id, message); });
}

} // namespace rapportcommon
