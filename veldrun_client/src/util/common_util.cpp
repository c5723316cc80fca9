/*
 * Measures the widget's top-level window, not the widget; null answers false.
 */
#include "veldrun_client/src/util/common_util.h"

#include <QWidget>

namespace veldrun {

bool CommonUtil::isWidthScreen(const QWidget* widget)
{
    return widget != nullptr && isWidthScreen(widget->window()->width());
}

} // namespace veldrun
