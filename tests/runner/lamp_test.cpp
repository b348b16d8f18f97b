// The status lamp operations light the lamp in its class's colours.
#include <QImage>
#include <QWidget>

#include "gui_fixture.h"
#include "toolkit/status_lamp.h"
#include "toolkit/lamp.h"

namespace {

using namespace runner_test;

// Passes one lamp on screen through the three operations and checks both the colour number it
// stores and the pixel it draws. The steps share the lamp, so each starts from the colour the
// previous one left.
class StatusLamp : public GuiTest {};

QColor centre(mui::Lamp &lamp) {
    QImage image = lamp.widget()->grab().toImage();
    return image.pixelColor(image.width() / 2 + 1, image.height() / 2 + 1);
}

TEST_F(StatusLamp, ProcessingOffAndConnecting) {
    mui::Lamp lamp;
    lamp.widget()->show();
    struct Step {
        int32_t (*operation)(mui::Object *);
        long color;
    } steps[] = {{kestrix::proc_StartProcess, 5}, {kestrix::proc_Connecting, 7}, {kestrix::proc_EndProcess, 0}};
    // Taken before any operation, so a new lamp must look the same as one set to colour 0.
    QColor off = centre(lamp);
    for (const Step &s : steps) {
        EXPECT_EQ(s.operation(&lamp), 0);
        EXPECT_EQ(lamp.getNumber(mui::Attr::Color), s.color);
        QColor shown = centre(lamp);
        // Works in both directions: 5 and 7 must differ from the unlit lamp, and 0 must bring its
        // look back.
        EXPECT_EQ(shown == off, s.color == 0) << s.color;
    }
    // The loop compares only with the unlit lamp, so the two lit colours are told apart here.
    EXPECT_NE(mui::Lamp::colorOf(5), mui::Lamp::colorOf(7));
    EXPECT_EQ(kestrix::proc_StartProcess(nullptr), 0);  // no lamp, no harm
}

}  // namespace
