#pragma once

// The test bundle's runs of the assign-profile dialogs, opened directly
// over the coloration of the document's channels with a preview of the
// document: 16080 for the coloration, 16081 for its channels.

#include "TChannelInfo.h"
#include "qelTypes.h"

#include <qelsdk/SPPlugins.h>

#include <string>
#include <vector>

class NColoration;
class qelADMDialogSuite5;
class qelADMItemSuite;

struct AssignProfileParams {
    std::string profile; // the coloration's profile name ("" keeps none)
    std::string inkSet;  // the coloration's ink set name ("" none)
    bool allowSRGB = false;
    // The channels' profiles by position, as ICC files ("path;;path", empty keeps).
    std::string channelProfiles;
    int texture = -1; // the position of a channel made a texture one
};

// result: the method (16080) or the end code (16081); messages: 16080 the
// coloration's information values "key=value;..." in the order Old
// profile, Old ink set, New profile, method, New ink set, date (present
// keys only); 16081 each channel's "old>new=method" then ";dates=N" (the
// channels with a change date) and ";library=N" (those whose "Library"
// was cleared); look: the preview's zoom.
struct AssignProfileRun {
    long result = 0;
    bool applyToAll = false;
    std::string messages, look;
};

AssignProfileRun runAssignProfile(SPPluginRef self, qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                  long dialogID, NColoration& coloration, qelTypes::TChannelMap& map,
                                  std::vector<TChannelInfo>& channels, const AssignProfileParams& params);
