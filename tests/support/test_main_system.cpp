// The main of a test program of the whole class library: it registers what a program
// registers while it starts, the record stores of the system's media and the library's
// request classes.
#include "classes/transport/transfer/request_registration.h"
#include "classes/win32/records/frm_system_stores.h"
#include "support/test_run.h"

int main(int argc, char** argv) {
    Frm_RegisterSystemStores();
    Request_RegisterClassLibraryRequests();
    return kv_test::RunAllTests(argc, argv);
}
