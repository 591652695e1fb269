#pragma once

// A string of the plug-in's string resources as UTF-8 without its
// byte-order mark (the resources hand UTF-8 texts behind the mark).

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <string>

std::string LumetraText(SPPluginRef plugin, int32_t id);
