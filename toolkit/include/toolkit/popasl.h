// A file field: a text field and a button that opens a file requester; the
// chosen path goes into the field as if typed.
#pragma once

#include <string>

#include "toolkit/string_field.h"

class QToolButton;

namespace mui {

class Popasl : public String {
public:
    struct Description {
        String::Description field;
        std::string title;      // the requester's title
        bool saveMode = false;  // asks for a file to write
    };
    explicit Popasl(const Description &desc);
    QToolButton *button() const { return button_; }
    // Opens the requester now (the button does this).
    void openRequester();

private:
    struct Parts;
    static Parts makeParts();
    Popasl(const Description &desc, const Parts &parts);
    std::string title_;
    bool saveMode_;
    QToolButton *button_;
};

// The file requester the toolkit shows: no icon files (*.info), a title, and
// optionally the save mode. Returns the chosen paths (empty when cancelled).
struct FileRequest {
    std::string title;
    std::string drawer;
    std::string file;
    // Shell-style, e.g. "*.jpg" ("#?" stands for "*"). Given, the requester
    // has a pattern gadget that shows it and that the user may edit.
    std::string pattern;
    bool saveMode = false;
    bool multiSelect = false;
    int width = 0, height = 0;
};
struct FileAnswer {
    bool chosen = false;
    std::string drawer;                // the folder the user ended in, with "/"
    std::string pattern;               // the pattern as the user left it
    std::vector<std::string> files;    // names in that folder, as chosen
};
FileAnswer requestFiles(QWidget *parent, const FileRequest &request);

}  // namespace mui
