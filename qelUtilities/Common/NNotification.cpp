#include "NNotification.h"

NIMPLEMENT_DYNAMIC(NNotification, NBaseObject)

NNotification::~NNotification() = default;
