// Thd_New_Entry_Wizard: the thread of the new-entry wizard. It holds a reference on answer
// mode while it runs, so the program stays while the wizard is open.
#pragma once

#include "classes/win32/base/thd_work.h"

class Thd_New_Entry_Wizard : public Thd_Worker {
public:
    Thd_New_Entry_Wizard();

    BOOL InitInstance() override;
    // The wizard's pages arrive with the entry's property pages; until then the thread ends
    // at once.
    int Run() override;
    int ExitInstance() override;
    // Nothing stops a wizard the user is filling in.
    void Stop() override {}

private:
    bool m_holdsAnswerMode = false;
};
