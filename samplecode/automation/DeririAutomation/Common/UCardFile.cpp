/*
 * Loads a card from a text of '<' '>' scopes. ReadFile brings the file into a locked memory block,
 * resets the card and passes the text to LoadFromStream. That function lets the card or a new
 * layout element parse each scope, chosen by the keyword found in it, and overwrites the scope
 * with spaces afterwards, so the text must be writable. Elements are linked by data index only
 * after the last scope, when both lists are complete.
 */
#include "UCardFile.h"

#include "CCard.h"
#include "CLayoutFilterRectItem.h"
#include "CMemoryController.h"
#include "CScopeSearch.h"
#include "NFile.h"
#include "NFileStream.h"
#include "NPath.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr int32_t kUtf8 = 4;

// The whole file in one locked block of the controller, released however
// the read ends.
class TFileBlock {
public:
    explicit TFileBlock(CMemoryController* controller) : _controller(controller) {}
    // Unlocks before releasing, and does each only if Read got that far, so every early return of
    // Read is covered.
    ~TFileBlock()
    {
        if (_text)
            _controller->Unlock(_block);
        if (_block)
            _controller->Release(_block);
    }
    TFileBlock(const TFileBlock&) = delete;
    TFileBlock& operator=(const TFileBlock&) = delete;

    int16_t Read(const NPath& file)
    {
        NFileStream stream;
        if (const int32_t opened = stream.Open(NFile(file), NFileStream::kReadBinary); opened != 0)
            return int16_t(opened);
        // The stream is closed on every path from here on, including the failures.
        const int32_t length = stream.GetEof();
        if (length < 0) {
            stream.Close();
            return UCardFile::kShortRead;
        }
        // One byte more, so that an empty file still has a block.
        _block = _controller->Alloc(length + (length < INT32_MAX ? 1 : 0));
        if (!_block) {
            stream.Close();
            const int16_t error = _controller->Error();
            return error != 0 ? error : UCardFile::kNoRoom;
        }
        _text = _controller->Lock(_block, 0);
        if (!_text) {
            stream.Close();
            return UCardFile::kNoRoom;
        }
        int32_t done = 0;
        // A read may deliver less than asked for, so it is repeated until the length is reached. A
        // result of 0 or less ends the loop early and is reported as a short read.
        while (done < length) {
            const int32_t n = stream.Read(_text + done, length - done);
            if (n <= 0)
                break;
            done += n;
        }
        stream.Close();
        _length = done;
        return done == length ? 0 : UCardFile::kShortRead;
    }
    char* Text() const { return _text; }
    long Length() const { return _length; }

private:
    CMemoryController* _controller;
    char* _block = nullptr;
    char* _text = nullptr;
    long _length = 0;
};

// Links each element of the list that shows a coloration to every other
// element with its data index: the envelopes first, then the filter
// rectangles. One-way links, so a pair ends up linked both ways once both
// lists have been walked.
template <typename List> void linkEach(List& list, CCard& card)
{
    for (auto* element : list) {
        // Elements without a coloration have index -1; without this test they would all be linked
        // to one another.
        const int32_t index = element->GetDataIndex();
        if (index == -1)
            continue;
        const auto link = [&](CLayoutElement* other) {
            if (other != element && other->GetDataIndex() == index)
                element->LinkDataIndex(other);
        };
        for (CLayoutElement* other : card.GetLayouts())
            link(other);
        for (CLayoutElement* other : card.GetFilterRects())
            link(other);
    }
}

} // namespace

// The file's parent folder becomes the base path handed to the elements. An empty file passes the
// read, so the card is reset, stays without new elements and the result is 0.
int16_t UCardFile::ReadFile(CMemoryController* controller, CCard* card, const char* path,
                            const TBindings& bindings)
{
    if (!controller || !card || !path)
        return kShortRead;
    const NPath file(NString::RemoveBOMEncoding(path), kUtf8);
    const NPath folder = file.Parent();

    // Read first: the card keeps its children until there is a file to
    // replace them with.
    TFileBlock block(controller);
    if (const int16_t code = block.Read(file); code != 0)
        return code;
    card->ResetForLoad();
    return LoadFromStream(card, block.Text(), block.Length(), folder.DataBOM(kUtf8).c_str(), bindings);
}

// Stops at the first scope that fails and returns its code. Elements added before that remain in
// the card, but no links are made.
int16_t UCardFile::LoadFromStream(CCard* card, char* text, long length, const char* basePath,
                                  const TBindings& bindings)
{
    if (!card || !text || length <= 0)
        return 0;
    const auto bounded = int32_t(std::min<long>(length, INT32_MAX));
    // Turns lengths at 72 per inch into pixels of the target resolution: 144 gives a factor of 2.
    const double scale = bindings.resolution / 72.0;
    CMemoryController* controller = card->GetMemoryController();

    CScopeSearch scopes;
    scopes.SetBuffer(text, bounded);
    scopes.SetScopeChars('<', '>');
    scopes.SetMarker(0);
    int32_t start = 0, end = 0;
    while (scopes.SearchFromMarker(&start, &end)) {
        char* inner = text + start + 1;
        // The text between the brackets, without them: start 10 and end 15 give the 4 characters
        // at 11 to 14.
        const long innerLength = long(end) - long(start) - 1;
        const std::string_view view(inner, size_t(std::max<long>(innerLength, 0)));
        int16_t result = 0;
        // The order of the tests decides when a scope holds several keywords: TITLE wins over
        // FILTER, and FILTER over LFILE. A scope with none of them is only blanked. For TITLE the
        // card gets the whole text rather than just this scope.
        if (view.find("TITLE") != std::string_view::npos) {
            result = card->LoadOptionsFromStream(text, bounded, basePath);
        } else if (view.find("FILTER") != std::string_view::npos) {
            auto item = std::make_unique<CLayoutFilterRectItem>(controller, card, bindings.filterData,
                                                                bindings.filters, bindings.filterIndex,
                                                                bindings.selection);
            result = item->LoadOptionsFromStream(inner, innerLength, basePath);
            if (result == 0) {
                item->Scale(scale);
                // The element passes to the card's list only after it has loaded and been scaled;
                // on failure the unique_ptr deletes it.
                card->GetFilterRects().push_back(item.release());
            }
        } else if (view.find("LFILE") != std::string_view::npos) {
            auto item = std::make_unique<CLayoutEnvelopItem>(controller, card, bindings.layoutData,
                                                             bindings.layer, bindings.filler);
            result = item->LoadOptionsFromStream(inner, innerLength, basePath);
            if (result == 0) {
                item->Scale(scale);
                card->GetLayouts().push_back(item.release());
            }
        }
        if (result != 0)
            return result;
        // Only the inner text is blanked; the brackets and the text length stay, so offsets into
        // the buffer remain valid.
        if (innerLength > 0)
            std::memset(inner, ' ', size_t(innerLength));
    }

    // Both lists must be walked: each call links only from its own elements, so leaving one out
    // would leave pairs linked one way.
    linkEach(card->GetFilterRects(), *card);
    linkEach(card->GetLayouts(), *card);
    return 0;
}
