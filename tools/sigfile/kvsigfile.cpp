// kvsigfile LIST OUTPUT: makes a virus signature file (CORVAL.DAT) from a signature list
// (sig_list.h describes the list).
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/sigfile/sig_list.h"

// Exit status 2 means wrong usage, 1 a failed read or write, 0 success. The list is read and built
// completely before the output is opened, so a faulty list leaves an existing output file as it
// was. The same scan object carries the signatures from the one step to the other.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvsigfile LIST OUTPUT\n  makes the virus signature file OUTPUT from LIST\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "kvsigfile: cannot read %s\n", argv[1]);
        return 1;
    }
    Ftr_Virus_Scan scan;
    std::string error;
    if (!Sig_ReadList(list, scan, error)) {
        std::fprintf(stderr, "kvsigfile: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!Sig_WriteSignatureFile(scan, argv[2], error)) {
        std::fprintf(stderr, "kvsigfile: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %d signatures\n", argv[2], scan.GetSignatureCount());
    return 0;
}
