#pragma once

// The colour values text of the main colorations dialog: the values of the
// colour the eyedropper or the swatch announces, in the colour space the
// user picked (-1: the colour's own, 0 to 6 a host space), one component a
// line or side by side. The dialog renames its colour and composition
// messages so that it hears the plug-in's eyedropper.

#include "StaticTextPanes.h"

class ColorationsTextColorValuePane : public StaticTextColorValuePane {
public:
    ColorationsTextColorValuePane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
};
