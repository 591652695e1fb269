#pragma once

// A question the user may tell the plug-in not to ask again: it answers 1
// at once when the preference of its key is true; else it shows the two
// texts (string numbers of the plug-in) and answers 1 for the first button
// or 2 for the second, and answering 1 with the "do not ask again" box
// ticked stores true under the key.
//
// Show is the dialog: this class asks through the dialog manager's
// question alert (which has no box, so nothing is stored);
// ColorationsMessageInfoModal shows the plug-in's dialog of the given
// resource, with the box. A string id of 0 gives an empty text.

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <string>

class ColorationsMessageInfo {
public:
    ColorationsMessageInfo(SPPluginRef plugin, int16_t dialogID, int16_t firstText, int16_t secondText,
                           const char* key);
    virtual ~ColorationsMessageInfo() = default;

    int Run();

protected:
    // The user's button (1 or 2) and whether the box was ticked.
    virtual int Show(const std::string& first, const std::string& second, bool& ticked);

    SPPluginRef mPlugin;
    int16_t mDialogID;

private:
    std::string _text(int16_t id) const;

    int16_t mFirst;
    int16_t mSecond;
    std::string mKey;
};
