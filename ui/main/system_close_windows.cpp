#include <QGuiApplication>
#include <QSessionManager>

#include "app/log.h"
#include "ui/main/main_wnd.h"
#include "ui/main/system_close.h"

namespace ui {

std::unique_ptr<QObject> CloseOnSystemRequest(CMainWnd& window) {
    auto watch = std::make_unique<QObject>();
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, watch.get(),
                     [&window](QSessionManager&) {
                         app::Log("the session ends, closing\n");
                         window.CloseProgram();
                     });
    return watch;
}

}  // namespace ui
