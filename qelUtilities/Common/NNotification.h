#pragma once

// One named notification: the name observers are matched by (exactly, case
// counts) and the object that made it (a reference, never owned).

#include "NBaseObject.h"

#include <string>

class NNotification : public NBaseObject {
    NDECLARE_DYNAMIC(NNotification)
public:
    NNotification() = default;
    NNotification(const std::string& name, NBaseObject* sender) : _name(name), _sender(sender) {}
    ~NNotification() override;

    const std::string& Name() const { return _name; }
    NBaseObject* Sender() const { return _sender; }

private:
    std::string _name;
    NBaseObject* _sender = nullptr;
};
