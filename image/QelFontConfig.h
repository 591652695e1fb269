#pragma once

// The image engine's own font configuration: the Fontconfig configuration
// from which the engine's text (qel_text, through the font maps of
// qel_text_newfmap) takes its fonts. It starts empty, with no font folder
// and no rules, and holds only the font files that the engine's callers add
// as application fonts (a bundle's own text font), so a caption is drawn in
// the same face on every machine.
//
// It is never made the process's current configuration: the toolkits draw
// every window's text through that one (GTK through Pango, Qt through its
// own font database), with the system's fonts in it, and an empty current
// configuration would leave every window without a font. Application fonts
// added here come and go for the engine's text only.
//
// Made by the world start (QelVips::InitWorld), given up by its end
// (QelVips::Terminate; font maps still bound to it keep it alive until they
// go). Each copy of the engine in a process has its own. Started and ended
// on the thread that starts and ends the engine.

#include <fontconfig/fontconfig.h>

namespace qelvips {

// Makes the empty configuration unless there is one.
void StartFontConfig();
// Gives up the configuration; FontConfig answers null afterwards.
void EndFontConfig();
// The engine's configuration; null while the engine is stopped.
FcConfig* FontConfig();

} // namespace qelvips
