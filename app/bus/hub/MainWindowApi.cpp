/*
 * Holds the main window pointer in an atomic for use across threads; null until set.
 */
#include "app/bus/hub/MainWindowApi.h"

#include <atomic>

namespace hub {
namespace {

std::atomic<IMainWindow*> g_mainWindow{nullptr};

}  // namespace

void SetMainWindow(IMainWindow* window)
{
    g_mainWindow.store(window);
}

IMainWindow* GetMainWindow()
{
    return g_mainWindow.load();
}

}  // namespace hub
