/*
 * Defines the plug-in's shared global state with its starting values: pointers are null and paths
 * empty until other code sets them, so readers must allow for both.
 */
#include "ColorationsGlobals.h"

NColorationSettingsFolder* sColorationSettingsFolder = nullptr;
bool sForceAsDefault = false;

std::string sIDataSysPath;
std::string sLocalFolderFullPath;
std::string sRemoteFolderFullPath;
std::string sCLibsFolderFullPath;
bool sHTTPConnection = false;
int32_t sHTTPTimeOut = 10;
std::string sCLibsHashHTTP;
std::string sCLibsDataHTTP;
std::string sInformationHTTP;
std::string sRipCustomSettingsPath;
std::string sRipEngineCGIFullPath;
uint32_t sImageMaxSize = 300000;
CStSpectrometer* sSpectrometer = nullptr;
bool sUseCompositeChannelsNextCall = true;
