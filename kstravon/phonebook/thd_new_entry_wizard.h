// Thd_New_Entry_Wizard: the thread of the new-entry wizard (the program started with "/n"). It
// holds a reference on answer mode while it runs, so the program stays while the wizard is
// open. The wizard starts from the template; Finish with the choice to add an entry stores it
// (an entry of the same name is updated), and the first entry of the phonebook brings the
// first-steps box for it. Then the thread ends.
#pragma once

#include "classes/win32/base/thd_work.h"

class Thd_New_Entry_Wizard : public Thd_Worker {
public:
    Thd_New_Entry_Wizard();

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    // Nothing stops a wizard the user is filling in.
    void Stop() override {}

private:
    bool m_holdsAnswerMode = false;
};
