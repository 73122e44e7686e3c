#include "framework/front_end.h"

#include <atomic>

#include "framework/message_api.h"

namespace vek::framework {
namespace {
std::atomic<FrontEnd*> g_frontEnd{nullptr};
std::atomic<bool> g_drivenHeadless{false};
}

void SetFrontEnd(FrontEnd* frontEnd) {
  g_frontEnd = frontEnd;
  if (frontEnd) {
    SetMessageBoxHandler([](const MessageBoxRecord& box) {
      FrontEnd* current = g_frontEnd.load();
      return current ? current->ShowMessageBox(box) : DefaultMessageBoxAnswer(box.type);
    });
  } else {
    SetMessageBoxHandler(nullptr);
  }
}

FrontEnd* CurrentFrontEnd() { return g_frontEnd.load(); }

bool ModalWindowsReachSomeone() { return g_frontEnd.load() != nullptr || g_drivenHeadless.load(); }

void SetWindowsDrivenHeadless(bool driven) { g_drivenHeadless = driven; }

void WaitForModalInput() {
  if (FrontEnd* frontEnd = g_frontEnd.load()) {
    frontEnd->WaitForInput();
    return;
  }
  MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
}

void RefreshFrontEnd() {
  if (FrontEnd* frontEnd = g_frontEnd.load()) frontEnd->Refresh();
}

}  // namespace vek::framework
