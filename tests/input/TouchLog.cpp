/*
 * Makes the script's settings available to scene files and writes its steps to the info log, which
 * the touch tests compare line by line.
 */
#include "input/TouchLog.h"

#include "engine/core/ClassTable.h"
#include "engine/services/Log.h"

namespace cake::test {

const ClassInfo& TouchLog::classInfo() {
    static const ClassInfo info = ClassTable<TouchLog>("TouchLog")
                                      .field("tag", &TouchLog::tag)
                                      .field("removeSelfAfter", &TouchLog::removeSelfAfter)
                                      .field("hideOnDrag", &TouchLog::hideOnDrag)
                                      .build();
    return info;
}

void TouchLog::note(const std::string& step) {
    log().info((tag.empty() ? object().name() : tag) + ":" + step);
}

void TouchLog::onTouchDrag() {
    note("drag");
    ++drags_;
    // The step is logged before the count is compared, so a limit of 2 leaves exactly two drag
    // lines.
    if (removeSelfAfter > 0 && drags_ == removeSelfAfter) object().removeComponent(*this);
    if (hideOnDrag) object().setActive(false);
}

}  // namespace cake::test
