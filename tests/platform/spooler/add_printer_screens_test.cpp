// The platform's Add Printer wizard page by page, in English and Japanese, read
// from the terminal front end at the common terminal sizes (support/screen_check.h):
// every text whole, no two controls on the same cells, nothing over a frame. On a
// damaged registry its port page says why no port can be listed, in the user's
// language.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "framework/message_box.h"
#include "kernel/machine_root.h"
#include "kernel/version.h"
#include "spooler/add_printer/add_printer_ids.h"
#include "spooler/add_printer/add_printer_pages.h"
#include "spooler/spooler.h"
#include "support/damaged_registry.h"
#include "support/screen_check.h"
#include "support/temp_root.h"
#include "ui/headless_driver.h"

namespace vek::test {
namespace {

using vek::ui::HeadlessDriver;

class AddPrinterScreens : public testing::TestWithParam<LANGID> {};

// The wizard on a user-interface thread of its own, as the program runs it.
class AddPrinterRun {
 public:
  AddPrinterRun() {
    spooler::RegisterAddPrinterResources();
    m_ui = std::thread([this] {
      spooler::NewPrinter printer;
      spooler::CAddPrinterPage welcome(spooler::IDD_ADD_PRINTER_WELCOME, printer, PSWIZB_NEXT);
      spooler::CLocalPrinterPage local(printer);
      spooler::CPrinterPortPage port(printer);
      spooler::CPrinterModelPage model(printer);
      spooler::CTestPagePage test(printer);
      CPropertySheet sheet("Add Printer Wizard");
      for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&welcome, &local, &port, &model, &test})
        sheet.AddPage(page);
      sheet.SetWizardMode();
      sheet.DoModal();
      m_done = true;
    });
    HeadlessDriver::WaitFor([&] { return driver.ActiveWindow() != nullptr; });
    driver.Settle();
  }
  ~AddPrinterRun() {
    driver.Cancel();
    EXPECT_TRUE(HeadlessDriver::WaitFor([&] { return m_done.load(); }));
    m_ui.join();
  }
  HeadlessDriver driver;

 private:
  std::atomic<bool> m_done{false};
  std::thread m_ui;
};

TEST_P(AddPrinterScreens, EveryPageReadsWhole) {
  vek::SetLanguage(GetParam(), GetParam());
  TempRoot root;
  std::string error;
  ASSERT_EQ(ERROR_SUCCESS, spooler::SetUpMachine({}, &error)) << error;
  {
    AddPrinterRun run;
    for (const char* page : {"the welcome page", "local or network", "the port", "the model and name", "the test page"}) {
      for (const std::string& problem : ScreenProblems(run.driver.ActiveWindow(), std::string("Add Printer, ") + page))
        ADD_FAILURE() << problem;
      if (std::string(page) != "the test page") run.driver.Next();
    }
  }
  spooler::Shutdown();
  vek::ResetOsVersionAndLanguage();
}

TEST_P(AddPrinterScreens, APortListThatCannotBeReadIsToldInTheUsersLanguage) {
  const bool japanese = PRIMARYLANGID(GetParam()) == LANG_JAPANESE;
  TempRoot other;
  TempDir machine;
  SetMachineRoot(machine.path());
  std::string error;
  ASSERT_EQ(ERROR_SUCCESS, spooler::SetUpMachine({}, &error)) << error;
  spooler::Shutdown();
  SetMachineRoot(other.path());  // the process lets go of the database
  DamageRegistry(machine.path(), Damage::Empty);
  SetMachineRoot(machine.path());
  vek::SetLanguage(GetParam(), GetParam());
  vek::framework::ClearMessageBoxLog();
  {
    AddPrinterRun run;
    run.driver.Next();
    run.driver.Next();
    run.driver.Next();  // no port to take
    const auto boxes = vek::framework::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string file = machine.path() + "/registry.db";
    EXPECT_EQ(boxes[0].text, japanese ? "ポートの一覧を読み込めません: " + file + " は空で、レジストリのデータベースが入っていません。"
                                      : "The ports cannot be listed: " + file + " is empty: it holds no registry database.");
  }
  spooler::Shutdown();
  SetMachineRoot(other.path());
  vek::ResetOsVersionAndLanguage();
}

INSTANTIATE_TEST_SUITE_P(Languages, AddPrinterScreens, testing::ValuesIn(kScreenLanguages),
                         [](const testing::TestParamInfo<LANGID>& info) { return LanguageName(info.param); });

}  // namespace
}  // namespace vek::test
