/*
 * Moves values between one simulation panel and one element of its layout item, in the direction
 * the write flag gives. FillElement finds the panel by index, then chooses by the element's class
 * and by its field's name and type. The list stays locked meanwhile, and group colours come from a
 * fixed table.
 */
#include "CLayoutFillFromLumetra.h"

#include "CLayoutFieldItem.h"
#include "CLayoutFilterColorItem.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "NString.h"
#include "ULayoutFieldName.h"

#include <strings.h>

namespace {

constexpr uint8_t kLumetraGroupColors[6][4] = {
    {0, 255, 255, 255}, {255, 0, 255, 255}, {255, 128, 0, 255},
    {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
};

constexpr uint32_t kFieldClass = 0x4C494620;    // 'LIF '
constexpr uint32_t kColourClass = 0x4C494320;   // 'LIC '
constexpr uint32_t kGradientClass = 0x4C494720; // 'LIG '
constexpr uint8_t kBooleanField = 2;
constexpr uint8_t kTextField = 19;

// Keeps the list locked while the filler reads or writes its panels.
class TListLock {
public:
    // A list that was already locked stays locked afterwards, so a nested use does not release the
    // caller's lock.
    explicit TListLock(CList& list) : _list(list), _was(list.IsLocked())
    {
        if (!_was)
            _list.Lock();
    }
    ~TListLock()
    {
        if (!_was)
            _list.Unlock();
    }
    TListLock(const TListLock&) = delete;
    TListLock& operator=(const TListLock&) = delete;

private:
    CList& _list;
    bool _was;
};

} // namespace

void CLayoutFillFromLumetra::SetDataContainer(void* data)
{
    // The cast is unchecked: the caller must pass a pointer to CLumetraData itself.
    _data = static_cast<CLumetraData*>(data);
}

int32_t CLayoutFillFromLumetra::GetGroupColorsCount()
{
    return 6;
}

const uint8_t (*CLayoutFillFromLumetra::GetGroupColorsAddr())[4]
{
    return kLumetraGroupColors;
}

const uint8_t* CLayoutFillFromLumetra::GroupColor(int32_t group)
{
    const int32_t n = GetGroupColorsCount();
    // The remainder of a negative number is negative, so n is added and the remainder taken again.
    // Group 7 gives index 0; group -1 gives -2, then 4.
    return kLumetraGroupColors[(((group - 1) % n) + n) % n];
}

bool CLayoutFillFromLumetra::FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t)
{
    // Tested before the lock is made, which needs a list to refer to.
    if (!_data)
        return false;
    TListLock lock(*_data);
    if (!element)
        return false;
    CLumetraPanel* panel = _data->ItemAt(index);
    if (!panel)
        return false;
    const uint32_t kind = element->GetClassID();
    // Other elements have nothing to fill, which counts as success. Only these three classes may
    // be cast to a field item below.
    if (kind != kFieldClass && kind != kColourClass && kind != kGradientClass)
        return true;
    auto* field = static_cast<CLayoutFieldItem*>(element);
    char name[256] = {};
    field->GetFieldName(name, sizeof name);
    // A layout keeps its field names with their byte-order mark.
    ULayoutFieldName::DropMark(name);
    const uint8_t type = field->GetFieldType();
    if (strcasecmp(name, "Visible") == 0 && type == kBooleanField) {
        if (write)
            panel->SetVisible(field->GetFieldAsBoolean() ? 1 : 0);
        else
            field->SetFieldAsBoolean(panel->GetVisible() != 0);
    } else if (strcasecmp(name, "Name") == 0 && type == kTextField) {
        if (write) {
            char text[256] = {};
            field->GetFieldAsString(text, sizeof text);
            panel->SetName(text);
        } else {
            char text[256] = {};
            panel->GetName(text, sizeof text);
            field->SetFieldAsString(NString(text));
        }
    } else if (strcasecmp(name, "GroupColor") == 0 && !write && kind != kFieldClass) {
        // The plain field class is ruled out above, so the cast to a colour item holds.
        const int32_t group = panel->GetGroupID();
        if (group == 0) {
            element->Hide();
        } else {
            // Undoes an earlier Hide once the panel has joined a group.
            element->Show(true);
            static_cast<CLayoutFilterColorItem*>(element)->SetFieldAsFilterColor(GroupColor(group), 0, nullptr,
                                                                                 nullptr, nullptr);
        }
    }
    return true;
}
