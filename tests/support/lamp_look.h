// What a lamp shows on screen: the colour of its light.
#pragma once

#include <QImage>
#include <QWidget>

#include "toolkit/lamp.h"

namespace test_support {

// Whether the lamp's light looks as that of a lamp of that colour number
// (its middle: the edge shows what lies behind the lamp).
inline bool lampLooks(const mui::Object &lamp, long color) {
    mui::Lamp like;
    like.set(mui::Attr::Color, color);
    auto middle = [](QWidget *w) {
        const QImage image = w->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    return lamp.widget() && middle(lamp.widget()) == middle(like.widget());
}

}  // namespace test_support
