#pragma once

// Process-wide values of the colorations plug-in's main flow that other
// parts of the plug-in read: the run's coloration settings folder and
// whether its default settings are forced. The run owns what they point to.

class NColorationSettingsFolder;

// The coloration settings folder of the current run, null between runs.
extern NColorationSettingsFolder* sColorationSettingsFolder;
// True when the forced-settings file is in the coloration settings folder.
extern bool sForceAsDefault;
