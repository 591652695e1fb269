/*
 * Binds an integer field to the selected filter and shows the number that a reader function takes
 * from it. A selection only loads: the reader decides both the number and whether the field is
 * enabled, and other messages go on to the base class. The three concrete fields differ in range,
 * value message and reader.
 */
#include "SepFilterETextPanes.h"

#include "SepFilterValues.h"

SepFilterETextPane::SepFilterETextPane(qelADMItemSuite& suite, IADMItem item, void* userData, int32_t minimum,
                                       int32_t maximum, int32_t valueMessage, Reader reader)
    : EditTextIntValuePane(suite, item, userData), _reader(reader)
{
    if (item) {
        suite.SetMinIntValue(item, minimum);
        suite.SetMaxIntValue(item, maximum);
        suite.SetText(item, "");
        suite.Activate(item, false);
        suite.Enable(item, false);
    }
    ChangeMessage(int(AnnounceMessage()), valueMessage);
}

SepFilterETextPane::~SepFilterETextPane() = default;

void SepFilterETextPane::ListenToMessage(int32_t message, void* data)
{
    if (message != kMsgFilterSelected) {
        EditTextIntValuePane::ListenToMessage(message, data);
        return;
    }
    _filter = static_cast<CSeparationFilter*>(data);
    int32_t value = 0;
    // Called for no filter as well: a false result covers both none and a kind the reader does not
    // handle, and value is then left unused.
    const bool ours = _reader(_filter, &value);
    if (!GetItemRef())
        return;
    if (ours)
        Suite().SetIntValue(GetItemRef(), value);
    else
        Suite().SetText(GetItemRef(), "");
    Suite().Enable(GetItemRef(), ours);
}

SepFilterETextIntensPane::SepFilterETextIntensPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : SepFilterETextPane(suite, item, userData, -200, 200, 16200, &sepfiltervalues::Intensity)
{
}

SepFilterETextMedianPane::SepFilterETextMedianPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : SepFilterETextPane(suite, item, userData, 0, 10, 16685, &sepfiltervalues::KernelRadius)
{
}

SepFilterETextFuzzinessPane::SepFilterETextFuzzinessPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : SepFilterETextPane(suite, item, userData, 0, 400, 16691, &sepfiltervalues::Fuzziness)
{
}
