// The main of a test program of the class library's portable half: it registers the
// library's request classes, as a program does before it starts a link.
#include "classes/transport/transfer/request_registration.h"
#include "support/test_run.h"

int main(int argc, char** argv) {
    Request_RegisterClassLibraryRequests();
    return kv_test::RunAllTests(argc, argv);
}
