#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

#include "app/log.h"
#include "ui/main/main_wnd.h"
#include "ui/main/system_close.h"

namespace ui {
namespace {

// The handler only writes a byte that the event loop reads.
int gSignalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    ssize_t ignored = ::write(gSignalPipe[1], &byte, 1);
    (void)ignored;
}

}  // namespace

std::unique_ptr<QObject> CloseOnSystemRequest(CMainWnd& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) {
        return nullptr;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    auto notifier = std::make_unique<QSocketNotifier>(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [&window] {
        char byte = 0;
        ssize_t ignored = ::read(gSignalPipe[0], &byte, 1);
        (void)ignored;
        app::Log("signal received, closing\n");
        window.CloseProgram();
    });
    return notifier;
}

}  // namespace ui
