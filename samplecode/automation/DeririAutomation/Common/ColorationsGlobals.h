#pragma once

// Process-wide values of the colorations plug-in's main flow that other
// parts of the plug-in read: the run's coloration settings folder and
// whether its default settings are forced, the folders and server
// addresses the set-up finds, the active spectrophotometer driver and the
// queue monitor's path. The run owns what the pointers point to, except
// the driver, which lives from one run's set-up to the next (or to unload).
// Texts are UTF-8 led by the byte-order mark.

#include <cstdint>
#include <string>

class CStSpectrometer;
class NColorationSettingsFolder;

// The coloration settings folder of the current run, null between runs.
extern NColorationSettingsFolder* sColorationSettingsFolder;
// True when the forced-settings file is in the coloration settings folder.
extern bool sForceAsDefault;

// The information-data system file, and the folders of the document's local
// and remote colorations and of the shared colour libraries (the remote one
// is the server's address when the remote source is a server).
extern std::string sIDataSysPath;
extern std::string sLocalFolderFullPath;
extern std::string sRemoteFolderFullPath;
extern std::string sCLibsFolderFullPath;
// The remote source is an HTTP server; the time-out of its requests in
// seconds (10 until a custom remote source gives one) and the addresses of
// its library hash, library data and information.
extern bool sHTTPConnection;
extern int32_t sHTTPTimeOut;
extern std::string sCLibsHashHTTP;
extern std::string sCLibsDataHTTP;
extern std::string sInformationHTTP;
// The folder of the custom print schemes.
extern std::string sRipCustomSettingsPath;
// The queue monitor application.
extern std::string sRipEngineCGIFullPath;
// The largest image side the plug-in accepts.
extern uint32_t sImageMaxSize;
// The driver the set-up made (none for types other than 3 and 7).
extern CStSpectrometer* sSpectrometer;
// Whether the next run's previews use the document's composite channels;
// the preferences dialog sets it when confirmed.
extern bool sUseCompositeChannelsNextCall;
