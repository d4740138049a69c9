/*
 * Connects the name box's EN_CHANGE and the posted probe message to the dialog's handlers.
 */
#include "exchange_dialog.h"

namespace kv_test {

BEGIN_MESSAGE_MAP(ExchangeDialog, CDialog)
    ON_EN_CHANGE(IDC_TEST_NAME, OnNameChange)
    ON_MESSAGE(kProbeMessage, OnProbe)
END_MESSAGE_MAP()

}  // namespace kv_test
