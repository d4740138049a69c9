// The services the program's start installs: the program's print service takes the place of
// the framework's, so that a view's preview opens in the preview window.
#include <gtest/gtest.h>

#include <afxext.h>

#include "classes/win32/gui/printing/gfc_print_preview.h"
#include "startup/kv_program_services.h"

namespace {

TEST(ProgramServices, TheProgramsStartInstallsThePrintServiceWithItsPreview) {
    KvPrintService* framework = KvGetPrintService();
    ASSERT_FALSE(Gfc_PrintServiceInstalled()) << "nothing installed it before the start";
    Kv_InstallProgramServices();
    EXPECT_TRUE(Gfc_PrintServiceInstalled());
    EXPECT_NE(framework, KvGetPrintService()) << "the framework's service (no preview) was replaced";
    KvPrintService* installed = KvGetPrintService();
    Kv_InstallProgramServices();
    EXPECT_EQ(installed, KvGetPrintService()) << "a second start step changes nothing";
}

}  // namespace
