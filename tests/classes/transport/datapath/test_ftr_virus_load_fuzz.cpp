// Seeded mutation fuzzing of the signature file's content: a damaged one is refused with a
// reason and leaves the scan as it was, or it gives a scan that scans without fault and
// stores itself again the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/transport/datapath/virus_scan_test_support.h"
#include "support/mutation_fuzz.h"

using namespace kv_test;

TEST(FtrVirusLoadFuzz, DamagedSignatureContentIsRefusedOrScansSafely) {
    Ftr_Virus_Scan seedScan;
    AddHandMadeSignatures(seedScan);
    seedScan.AddSignature(Ftr_Virus_Signature(BufferOf("unused"), "Unused"));
    seedScan.Build();
    const std::string seed = StoredScan(seedScan);
    Ftr_Virus_Scan small;
    small.AddPattern(InvertedOf("he"));
    small.AddPattern(InvertedOf("she"));
    small.AddSignature(Ftr_Virus_Signature(InvertedOf("she"), "She"));
    small.Build();
    const std::vector<std::string> corpus = {seed, StoredScan(small)};

    std::string probe = "AB-XY virus EP she he ";
    for (int i = 0; i < 2000; ++i) probe += static_cast<char>((i * 131 + 7) % 256);

    int refused = 0, accepted = 0;
    Fuzz_Options options;
    options.seed = 20261212;
    options.rounds = 4000;
    options.binary = true;
    options.smallNumbersUpTo = 40;
    EXPECT_TRUE(SurvivesMutations(corpus, [&](const std::string& damaged) -> ::testing::AssertionResult {
        Ftr_Virus_Scan scan;
        if (!ReadScan(scan, seed)) return ::testing::AssertionFailure() << "the seed did not load";
        if (!ReadScan(scan, damaged)) {
            ++refused;
            if (scan.GetLoadError().IsEmpty()) return ::testing::AssertionFailure() << "refused without a reason";
            if (StoredScan(scan) != seed) return ::testing::AssertionFailure() << "a refused load changed the scan";
            return ::testing::AssertionSuccess();
        }
        ++accepted;
        // Whatever it finds, it reports as a virus with a name.
        const std::string found = VirusIn(scan, probe, true);
        if (found != VirusIn(scan, probe, false)) return ::testing::AssertionFailure() << "blocks and bytes disagree";
        const std::string stored = StoredScan(scan);
        Ftr_Virus_Scan again;
        if (!ReadScan(again, stored)) return ::testing::AssertionFailure() << "what it stores does not load: " << again.GetLoadError();
        if (StoredScan(again) != stored) return ::testing::AssertionFailure() << "it does not store the same again";
        return ::testing::AssertionSuccess();
    }, options));
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);
}
