/*
 * Stands in for the data side of a view container pane, so that a test can compare exactly what
 * the pane asked and sent. Layout parses one of the markup texts, Items answers for count, bits,
 * moves and flavours, Filler carries item names into the layout's field, and Heard listens to the
 * pane. Items and Filler meet through an untyped pointer: GetContainer returns the Items object
 * itself and SetDataContainer casts back to Items, so no other kind of container may be handed to
 * Filler.
 */
#pragma once

// Helpers of the view container window tests: a marked container of named
// test items with real mark bits, moves, appends, flavours and an undo
// journal; a test layout whose body holds a plain text field, a user field,
// a document field and a colour field (cells of 100 x 30 pixels with the
// separators), with or without rules; a filler that writes each item's name
// into the text field; and a listener that keeps what it hears as text.

#include "ViewContainerPaneDD.h"

#include "CContainerMarked.h"
#include "CDataContainer.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutElement.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillData.h"
#include "CListener.h"
#include "CNewDataController.h"
#include "NString.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace viewtest {

constexpr uint32_t kNameFlavor = 0x744E414D; // 'tNAM'

// Elements: 0 "Name" (no category), 1 "__USR_DOC_Note" (user), 2
// "__DOC_Title" (document), 3 the colour "Swatch", 4 a red box.
constexpr const char* kBody =
    "<BODY WIDTH=\"99\" HEIGHT=\"29\" "
    "<FIELD NAME=\"Name\" TOP=\"0\" LEFT=\"0\" WIDTH=\"40\" HEIGHT=\"9\">"
    "<FIELD NAME=\"__USR_DOC_Note\" TOP=\"10\" LEFT=\"0\" WIDTH=\"40\" HEIGHT=\"9\">"
    "<FIELD NAME=\"__DOC_Title\" TOP=\"20\" LEFT=\"0\" WIDTH=\"40\" HEIGHT=\"9\">"
    "<FILTERCOLOR NAME=\"Swatch\" TOP=\"0\" LEFT=\"50\" WIDTH=\"20\" HEIGHT=\"10\">"
    "<ITEM TOP=\"15\" LEFT=\"75\" WIDTH=\"20\" HEIGHT=\"10\" BACKGROUND=\"#FF0000\">>";
// A single green box that covers the whole area of 99 by 12. As in the body, the items stand
// inside the opening tag and the last bracket closes it.
constexpr const char* kRules = "<RULES WIDTH=\"99\" HEIGHT=\"12\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"99\" "
                               "HEIGHT=\"12\" BACKGROUND=\"#00FF00\">>";

struct Layout {
    explicit Layout(const std::string& text)
    {
        layout.LoadFromStream(text.data(), long(text.size()), "");
        layout.SetResolution(72);
    }
    // The heap must stay declared before the layout, which is constructed with its address; it is
    // then also destroyed after the layout.
    CNewDataController heap;
    CLayout layout{&heap, nullptr};
};

// Items named "i0", "i1", ...; what the pane asks goes to the journal.
class Items : public CContainerMarked {
public:
    explicit Items(int count)
    {
        for (int i = 0; i < count; ++i)
            names.push_back("i" + std::to_string(i));
        // The names and bits run in parallel, one entry each per item, so whatever adds, removes
        // or moves an item has to change both.
        bits.assign(size_t(count), 0);
    }
    void* GetContainer() override { return this; }
    void SetContainer(void*) override {}
    int BaseItem() override { return 0; }
    int CountItems() override { return int(names.size()); }
    void Lock() override {}
    void Unlock() override {}
    bool IsLocked() override { return false; }
    bool MoveItems(int from, int to) override
    {
        // Noted before the range check, so a refused move is in the journal too.
        journal.push_back("move " + std::to_string(from) + " " + std::to_string(to));
        if (from < 0 || to < 0 || from >= CountItems() || to >= CountItems())
            return false;
        const std::string name = names[size_t(from)];
        const uint64_t b = bits[size_t(from)];
        names.erase(names.begin() + from);
        bits.erase(bits.begin() + from);
        // The target index counts after the removal: moving 0 to 2 in i0, i1, i2 gives i1, i2, i0.
        // The mark bits travel with the name, so a selected item stays selected.
        names.insert(names.begin() + to, name);
        bits.insert(bits.begin() + to, b);
        return true;
    }
    // Inserting in the middle is refused and changes nothing; this container grows only at its
    // end, through AddItems.
    int InsertItems(int) override { return -1; }
    int AddItems() override
    {
        if (refuseAdd)
            return -1;
        names.emplace_back("new");
        bits.push_back(0);
        return CountItems() - 1;
    }
    bool TestItemBit(int item, uint64_t b) override
    {
        // An index outside the items answers false. When b holds several bits, one of them being
        // set is enough.
        return item >= 0 && item < CountItems() && (bits[size_t(item)] & b) != 0;
    }
    int MarkItemBit(int item, uint64_t b) override { return change(item, b, true); }
    int UnmarkItemBit(int item, uint64_t b) override { return change(item, b, false); }
    int16_t AddFlavors(int item, CDataContainer* data, uint16_t, void* name, int, void* first, void*) override
    {
        const std::string& n = names[size_t(item)];
        int32_t at = 0;
        // The field name comes as a length byte followed by its characters, without relying on a
        // terminator, hence field + 1 and field[0]. The item index is used unchecked, so the
        // caller must pass a valid one.
        const auto* field = static_cast<const unsigned char*>(name);
        journal.push_back("flavours " + std::to_string(item) + " '" +
                          std::string(reinterpret_cast<const char*>(field + 1), field[0]) + "'" +
                          (first ? " element" : ""));
        return data->AddItem(kNameFlavor, 0, "", n.data(), int32_t(n.size()), &at);
    }
    bool IsAvailableFlavor(int, CDataContainer* data, uint16_t) override
    {
        return data->CountItems(kNameFlavor, 0) > 0;
    }
    int16_t ReciveFlavors(int item, CDataContainer* data, uint16_t, void* name) override
    {
        const auto* field = static_cast<const unsigned char*>(name);
        const std::string fieldName(reinterpret_cast<const char*>(field + 1), field[0]);
        // The refusal comes before the data is read, so the item keeps its name.
        if (fieldName == refusedField)
            return -50;
        char text[64] = {};
        // The size goes in as the room in the buffer and comes back as the length used for the
        // name.
        int32_t size = int32_t(sizeof text - 1);
        if (data->GetItemIndexed(kNameFlavor, 0, 1, text, &size) != 0)
            return -192;
        // The new name tells which item the data came from: receiving from i2 gives "from i2".
        names[size_t(item)] = "from " + std::string(text, size_t(size));
        return 0;
    }
    int16_t SaveState(uint8_t clearRedo) override
    {
        journal.push_back("save " + std::to_string(clearRedo));
        return 0;
    }
    // Selection is the bit of value 1; other mark bits are ignored. The indexes come out in
    // ascending order.
    std::vector<int> selected()
    {
        std::vector<int> out;
        for (int i = 0; i < CountItems(); ++i)
            if (bits[size_t(i)] & 1)
                out.push_back(i);
        return out;
    }

    std::vector<std::string> names;
    std::vector<uint64_t> bits;
    std::vector<std::string> journal;
    std::string refusedField = "\x01"; // no field
    bool refuseAdd = false;

private:
    int change(int item, uint64_t b, bool on)
    {
        int n = 0;
        for (int i = 0; i < CountItems(); ++i) {
            // The index 0x7FFFFFFF addresses every item. Any other index outside the range matches
            // none, so the result is 0.
            if (item != 0x7FFFFFFF && i != item)
                continue;
            const uint64_t before = bits[size_t(i)];
            bits[size_t(i)] = on ? before | b : before & ~b;
            // Counts only items whose bits really changed: marking bit 1 on all items with bits 1,
            // 0, 1 returns 1.
            n += bits[size_t(i)] != before;
        }
        return n;
    }
};

// Writes each item's name into the text field "Name"; keeps what it filled.
class Filler : public CLayoutFillData {
public:
    void SetDataContainer(void* d) override { items = static_cast<Items*>(d); }
    bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t) override
    {
        // With write 1 the index is only noted and no field is touched; the names are written on
        // the other calls.
        if (write == 1) {
            journal.push_back("element " + std::to_string(index));
            return true;
        }
        // Elements that give no field, a missing container and indexes outside the items are
        // passed over and still answer true.
        CLayoutFieldItem* field = FieldElement(element);
        if (!field || !items || index < 0 || index >= items->CountItems())
            return true;
        char name[260] = {};
        field->GetFieldName(name, sizeof name);
        std::string fieldName = name;
        // The name may begin with a three-byte UTF-8 byte order mark, which would make the
        // comparison with "Name" fail.
        if (fieldName.rfind("\xEF\xBB\xBF", 0) == 0)
            fieldName.erase(0, 3);
        if (fieldName == "Name") {
            NString text;
            text.Assign(items->names[size_t(index)].c_str());
            field->SetField(text);
        }
        return true;
    }
    bool FillData(int32_t index, CLayoutContainer* container, int16_t write) override
    {
        // Noted before the base class does the filling, so the index is kept whatever that
        // returns.
        filled.push_back(index);
        return CLayoutFillData::FillData(index, container, write);
    }
    Items* items = nullptr;
    std::vector<int32_t> filled;
    std::vector<std::string> journal;
};

// What a pane sends: the id with its 32-bit number, or for an item
// information its data index and element, or "-" without data.
class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        std::string text = std::to_string(message);
        // These three ids carry an item information: data index 2 with element 3 is kept as
        // "18204:2/3". Four more ids are kept as the bare number because their data is not read as
        // an integer. Data of all remaining ids is read as 32 bits, so a message with another type
        // needs its own exception here.
        const bool info = message == 18204 || message == 18205 || message == 18075;
        if (!data)
            text += ":-";
        else if (info)
            text += ":" + std::to_string(static_cast<TViewItemInfo*>(data)->dataIndex) + "/" +
                    std::to_string(static_cast<TViewItemInfo*>(data)->item.index);
        else if (message != 18104 && message != 18105 && message != 18208 && message != 18209)
            text += ":" + std::to_string(*static_cast<int32_t*>(data));
        // Scroll messages are left out of the list unless ignoreScroll is cleared, but onHeard is
        // still called for them.
        if (!(ignoreScroll && message >= 18020 && message <= 18029))
            heard.push_back(text);
        if (onHeard)
            onHeard(message, data);
    }
    std::vector<std::string> heard;
    bool ignoreScroll = true;
    std::function<void(int32_t, void*)> onHeard;
};

} // namespace viewtest
