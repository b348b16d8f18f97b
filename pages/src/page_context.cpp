#include "pages/page_context.h"

#include "toolkit/application.h"
#include "toolkit/window.h"

namespace kestrix {

int32_t retidp(mui::Object *button, long id) {
    button->notifyReturnId(mui::Attr::Pressed, false, mui::Application::instance(), id);
    return 0;
}

WindowAsleep::WindowAsleep(const PageContext &context) : win_(context.win) {
    if (win_) win_->set(mui::Attr::Sleep, true);
}

WindowAsleep::~WindowAsleep() {
    if (win_) win_->set(mui::Attr::Sleep, false);
}

}  // namespace kestrix
