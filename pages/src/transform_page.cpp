#include "pages/transform_page.h"

#include <array>

#include "batch_runner.h"
#include "pages/page_gadgets.h"
#include "toolkit/gadgets.h"
#include "toolkit/window.h"

namespace kestrix {

void TransformPage::connectOptions() {
    using mui::Attr;
    mui::Checkmark *check_CopyMarkers = checkmark("check_CopyMarkers"), *check_Flip = checkmark("check_Flip"),
                   *check_Rotate = checkmark("check_Rotate"), *check_CropInters = checkmark("check_CropInters"),
                   *check_Transpose = checkmark("check_Transpose"), *check_Transverse = checkmark("check_Transverse");
    mui::Cycle *cycle_CopyMarkers = cycle("cycle_CopyMarkers"), *cycle_FlipJpeg = cycle("cycle_FlipJpeg"),
               *cycle_RotateJpeg = cycle("cycle_RotateJpeg");
    mui::String *str_IntegerW = field("str_IntegerW"), *str_IntegerH = field("str_IntegerH"),
                *str_IntegerX = field("str_IntegerX"), *str_IntegerY = field("str_IntegerY");
    // "Disabled when the value is off" and "... is on", each rule on every
    // change of its checkmark; a target ends as the last rule left it.
    auto offDisables = [](mui::Checkmark *source, std::initializer_list<mui::Object *> targets) {
        for (mui::Object *target : targets) source->notifySetToNotNew(Attr::Selected, target, Attr::Disabled);
    };
    auto onDisables = [](mui::Checkmark *source, std::initializer_list<mui::Object *> targets) {
        for (mui::Object *target : targets) source->notifySetToNew(Attr::Selected, target, Attr::Disabled);
    };
    offDisables(check_CopyMarkers, {cycle_CopyMarkers});
    offDisables(check_CropInters, {str_IntegerW, str_IntegerH, str_IntegerX, str_IntegerY});

    // Return in a crop field moves on to the next one, the last back to the
    // first.
    const std::array<mui::String *, 4> chain = {str_IntegerW, str_IntegerH, str_IntegerX, str_IntegerY};
    for (size_t i = 0; i < chain.size(); ++i) {
        mui::String *next = chain[(i + 1) % chain.size()];
        chain[i]->notify(Attr::Acknowledge, [this, next](const mui::Value &) {
            if (mui::Window *win = frame.context().win) win->setActiveObject(next);
        });
    }

    onDisables(check_CropInters, {check_Rotate, cycle_RotateJpeg, check_Transpose, check_Transverse});
    onDisables(check_Transpose, {check_Transverse});
    onDisables(check_Transverse, {check_Transpose});
    for (mui::Object *target :
         std::initializer_list<mui::Object *>{check_Rotate, check_Flip, cycle_FlipJpeg, cycle_RotateJpeg, check_CropInters}) {
        onDisables(check_Transpose, {target});
        onDisables(check_Transverse, {target});
    }
    offDisables(check_Rotate, {cycle_RotateJpeg});
    onDisables(check_Rotate, {check_Flip});
    offDisables(check_Flip, {cycle_FlipJpeg});
    onDisables(check_Flip, {check_Rotate});

    for (mui::Object *idle : std::initializer_list<mui::Object *>{cycle_CopyMarkers, cycle_RotateJpeg, cycle_FlipJpeg,
                                                                  str_IntegerW, str_IntegerH, str_IntegerX, str_IntegerY})
        idle->set(Attr::Disabled, true);
}

void TransformPage::runSingle() {
    // jpegtran reads its whole source before it opens the destination, so a
    // destination that is the source is transformed in place.
    frame.runToOutfile(optionText());
}

void TransformPage::runBatch() {
    BatchJob job;
    job.options = optionText();
    job.output = [](const std::string &path) { return path + "_jpegtran.JPEG"; };
    job.command = outfileCommand;
    kestrix::runBatch(frame, frame.con_Async(), frame.status, job);
}

}  // namespace kestrix
