// What a page's option gadgets hold, row by row of its table, and the option
// text they make: the tool's name, then what each row adds, in the table's
// order. Pure: the page reads its gadgets into the values; tests give their
// own.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pages/option_row.h"
#include "runner/quote.h"

namespace kestrix {

class OptionValues {
public:
    // A number (slider, cycle entry, checkmark, integer field) or a text.
    using Value = std::variant<long, std::string>;

    // Every option at the value its gadget starts with.
    explicit OptionValues(std::span<const OptionRow> rows);

    std::span<const OptionRow> rows() const { return rows_; }
    const Value &at(size_t row) const { return values_.at(row); }
    void set(size_t row, Value value) { values_.at(row) = std::move(value); }

    // By the gadget's name (a name the table does not hold: std::out_of_range).
    long number(std::string_view name) const;
    bool on(std::string_view name) const { return number(name) != 0; }
    const std::string &text(std::string_view name) const;
    OptionValues &set(std::string_view name, Value value);

private:
    std::span<const OptionRow> rows_;
    std::vector<Value> values_;
};

ShellText optionText(Literal tool, const OptionValues &values);

}  // namespace kestrix
