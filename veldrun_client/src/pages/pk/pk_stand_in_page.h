#pragma once
// Stands in for a PK page that is not built yet: the app bar with its title
// and a back arrow (also Esc), and the title again in the middle.

#include "veldrun_client/src/pages/auth/auth_pages.h"

#include <QWidget>

namespace veldrun {

class PageContext;

class PkStandInPage : public QWidget {
    Q_OBJECT
public:
    PkStandInPage(const PageContext& context, Message title, QWidget* parent = nullptr);
};

} // namespace veldrun
