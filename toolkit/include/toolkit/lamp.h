// A lamp: a small round light whose colour tells a state (Attr::Color).
#pragma once

#include <QColor>

#include "toolkit/gadget.h"

namespace mui {

class Lamp : public Gadget {
public:
    // The colour numbers of the lamp class.
    enum Color : long {
        Off = 0,
        Ok = 1,
        Warning = 2,
        Error = 3,
        FatalError = 4,
        Processing = 5,
        LookingUp = 6,
        Connecting = 7,
        SendingData = 8,
        ReceivingData = 9,
        LoadingData = 10,
        SavingData = 11,
    };
    Lamp();
    // What a colour number looks like; unknown numbers look off.
    static QColor colorOf(long number);

protected:
    void apply(Attr attr, const Value &value) override;
};

}  // namespace mui
