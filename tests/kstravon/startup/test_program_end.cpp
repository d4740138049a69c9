// The program's end: the step it runs after its last window thread (the mail session's
// log-off), and the real step installed by the program's start. The log-off itself is the
// mail service's (tested against the stand-in Simple MAPI library).
#include <gtest/gtest.h>

#include "startup/kv_program_end.h"

namespace {

TEST(ProgramEnd, TheProgramsStartInstallsTheMailLogOff) {
    const Kv_Program_End_Step before = Kv_SetMailLogOffStep(nullptr);
    Kv_InstallProgramEndSteps();
    const Kv_Program_End_Step installed = Kv_SetMailLogOffStep(before);
    using Step_Function = void (*)();
    ASSERT_NE(nullptr, installed.target<Step_Function>());
    EXPECT_EQ(&Kv_LogOffKeptMailSession, *installed.target<Step_Function>());
}

TEST(ProgramEnd, TheEndRunsTheInstalledStepOnceAndNothingWithoutOne) {
    int runs = 0;
    const Kv_Program_End_Step before = Kv_SetMailLogOffStep([&] { ++runs; });
    Kv_RunProgramEndSteps();
    EXPECT_EQ(1, runs);
    Kv_SetMailLogOffStep(nullptr);
    Kv_RunProgramEndSteps();
    EXPECT_EQ(1, runs);
    Kv_SetMailLogOffStep(before);
}

}  // namespace
