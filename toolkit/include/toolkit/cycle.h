// A cycle gadget: one of a list of entries. Active stays within the entries;
// its key moves on to the next entry, as a click on the gadget does on the
// other system.
#pragma once

#include <string>
#include <vector>

#include "toolkit/gadget.h"

class QComboBox;

namespace mui {

class Cycle : public Gadget {
public:
    explicit Cycle(std::vector<std::string> entries, char key = 0);
    QComboBox *comboBox() const { return box_; }
    const std::vector<std::string> &entries() const { return entries_; }
    // The text of the active entry.
    const std::string &activeText() const;
    void keyActivate() override;

protected:
    std::optional<Value> accept(Attr attr, const Value &value) const override;
    void apply(Attr attr, const Value &value) override;

private:
    std::vector<std::string> entries_;
    QComboBox *box_;
};

}  // namespace mui
