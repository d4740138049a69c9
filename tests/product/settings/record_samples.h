// Sample records of the settings and their text forms, written out by hand from the records'
// layouts, for the byte-exact tests and as the corpus of the damage and fuzz tests. Each sample
// says how its record refuses a version it does not know.
#pragma once

#include <afx.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classes/records/gfccont.h"
#include "classes/base/stm_flags.h"

namespace kv_test {

enum class Version_Refusal {
    Database10,  // Exc_Database code 10
    Database0,   // Exc_Database code 0, "Unsupported version."
    FailsStream, // the stream fails
};

struct Record_Sample {
    const char* name;
    std::function<std::unique_ptr<Gfc_Contained>()> make;
    Stm_Flags flags;
    std::string text;
    Version_Refusal refusal;
};

// Every sample, defaults and filled-in records of each record type, under the registry store's
// flags and, where a record ends its line, with line ends too.
const std::vector<Record_Sample>& RecordSamples();

// A filled-in record that differs from the default in every stored field, for tests that need
// one record of a type to change and compare.
std::unique_ptr<Gfc_Contained> SampleRecordOf(const char* name);

}  // namespace kv_test
