#include "ColorationsTextColorValuePane.h"

ColorationsTextColorValuePane::ColorationsTextColorValuePane(qelADMItemSuite& suite, IADMItem item,
                                                             void* userData)
    : StaticTextColorValuePane(suite, item, userData)
{
}
