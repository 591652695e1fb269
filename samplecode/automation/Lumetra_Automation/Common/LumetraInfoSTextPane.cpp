/*
 * Keeps a copy of the last lengths record and shows it as text: a lengths message replaces the
 * copy, Text formats it through lumetrainfo::Build with two callbacks, and UpdateText hands the
 * result to the item.
 */
#include "LumetraInfoSTextPane.h"

#include "qelADMBasic.h"

#include <cstring>

LumetraInfoSTextPane::LumetraInfoSTextPane(qelADMItemSuite& suite, IADMItem item, ADMFont font, ADMJustify justify,
                                           bool truncate, SPPluginRef plugin, void* userData)
    : StaticTextPane(suite, item, font, justify, truncate, userData), _plugin(plugin)
{
    UpdateText();
}

std::string LumetraInfoSTextPane::Text() const
{
    return lumetrainfo::Build(
        _lengths,
        [&](int32_t id) {
            char buffer[lumetrainfo::kStringBytes] = {};
            qelADMBasicSuite4::GetIndexString(_plugin, id, 1, buffer, sizeof buffer);
            // strnlen keeps the read inside the buffer even if no terminator was written.
            return std::string(buffer, strnlen(buffer, sizeof buffer));
        },
        [](float value) {
            char buffer[64] = {};
            qelADMBasicSuite4().ValueToString(value, buffer, sizeof buffer, 0, 3, false, true);
            return std::string(buffer, strnlen(buffer, sizeof buffer));
        });
}

void LumetraInfoSTextPane::UpdateText()
{
    const std::string text = Text();
    Suite().SetText(GetItemRef(), text.c_str());
}

void LumetraInfoSTextPane::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgLengths) {
        if (data) {
            // Copies a whole TLumetraLengths, so the sender's data must be at least that large.
            // Null data leaves the text as it is, and the message still ends here.
            std::memcpy(&_lengths, data, sizeof _lengths);
            UpdateText();
        }
        return;
    }
    StaticTextPane::ListenToMessage(message, data);
}
