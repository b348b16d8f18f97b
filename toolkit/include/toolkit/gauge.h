// A gauge and the scale under it.
#pragma once

#include <QElapsedTimer>
#include <string>

#include "toolkit/gadget.h"

class QProgressBar;

namespace mui {

// Current is the value, 0 to 100; InfoText a format with one %ld for the
// value.
class Gauge : public Gadget {
public:
    explicit Gauge(const std::string &infoText = "%ld %%");

protected:
    std::optional<Value> accept(Attr attr, const Value &value) const override;
    void apply(Attr attr, const Value &value) override;

private:
    void showInfo();
    QProgressBar *bar_;
    std::string info_;
    QElapsedTimer sincePainted_;
};

// A ruler under a gauge.
class Scale : public Gadget {
public:
    Scale();
};

}  // namespace mui
