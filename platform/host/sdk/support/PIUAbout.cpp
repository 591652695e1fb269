#include "qelsdk/PIUAbout.h"

void DoAbout(SPPluginRef, int16) {}
