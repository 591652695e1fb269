#include "NObserver.h"

NObserver::~NObserver() = default;
