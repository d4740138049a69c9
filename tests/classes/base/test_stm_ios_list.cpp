/*
 * Checks the list that maps a stream to its mode flags through static calls: Add makes an entry,
 * SetFlags changes an existing one, GetFlags answers 0 when there is none, and Remove drops one
 * entry. The list outlives each test, so tests take Count() first, compare against it later, and
 * remove what they added. Some cases go through the stream manipulators to show that these obey
 * the same entries, and the last one uses the list from eight threads at once.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"

TEST(StmIosList, UnregisteredStreamHasNoFlags) {
    std::ostringstream os;
    EXPECT_EQ(0u, Stm_Ios_List::GetFlags(os));
    Stm_Ios_List::Remove(os);  // nothing to remove: harmless
    EXPECT_EQ(0u, Stm_Ios_List::GetFlags(os));
}

TEST(StmIosList, AddSetAndRemove) {
    std::ostringstream a, b;
    const std::size_t before = Stm_Ios_List::Count();
    Stm_Ios_List::Add(a, Stm_Flag_Delimiters);
    Stm_Ios_List::Add(b, Stm_Flag_Lines);
    EXPECT_EQ(before + 2, Stm_Ios_List::Count());
    EXPECT_EQ(Stm_Flag_Delimiters, Stm_Ios_List::GetFlags(a));
    EXPECT_EQ(Stm_Flag_Lines, Stm_Ios_List::GetFlags(b));
    // Asking for a again after b catches a lookup that repeats its previous answer without
    // comparing the stream.
    EXPECT_EQ(Stm_Flag_Delimiters, Stm_Ios_List::GetFlags(a));

    // A change shows at once, also for the stream asked about last.
    Stm_Ios_List::SetFlags(a, Stm_Flag_Versioned);
    EXPECT_EQ(Stm_Flag_Versioned, Stm_Ios_List::GetFlags(a));
    EXPECT_EQ(Stm_Flag_Lines, Stm_Ios_List::GetFlags(b));

    Stm_Ios_List::Remove(a);
    EXPECT_EQ(0u, Stm_Ios_List::GetFlags(a));
    EXPECT_EQ(Stm_Flag_Lines, Stm_Ios_List::GetFlags(b));
    Stm_Ios_List::Remove(b);
    EXPECT_EQ(0u, Stm_Ios_List::GetFlags(b));
    EXPECT_EQ(before, Stm_Ios_List::Count());
}

TEST(StmIosList, SetFlagsNeverRegisters) {
    std::ostringstream os;
    const std::size_t before = Stm_Ios_List::Count();
    Stm_Ios_List::SetFlags(os, Stm_Flag_Delimiters);
    EXPECT_EQ(0u, Stm_Ios_List::GetFlags(os));
    EXPECT_EQ(before, Stm_Ios_List::Count());

    // Nor does the manipulator: the stream stays unregistered and plain.
    os << Stm_Set_Stream_Mode(Stm_Flag_Delimiters) << Stm_OutOpen << 1 << Stm_OutClose;
    EXPECT_EQ("1", os.str());
    EXPECT_EQ(0u, Stm_Ios_List::GetFlags(os));
    EXPECT_EQ(before, Stm_Ios_List::Count());
}

TEST(StmIosList, RegisterStreamThenSetItsMode) {
    std::ostringstream os;
    const std::size_t before = Stm_Ios_List::Count();
    // Registering starts with flags 0, so this first Stm_OutOpen writes nothing. That is why the
    // text below is "()" and not "(()".
    os << Stm_Register_Stream << Stm_OutOpen;
    EXPECT_EQ(before + 1, Stm_Ios_List::Count());
    EXPECT_EQ(0u, Stm_Ios_List::GetFlags(os));
    os << Stm_Set_Stream_Mode(Stm_Flag_Delimiters) << Stm_OutOpen << Stm_NoOp << Stm_OutClose;
    EXPECT_EQ("()", os.str());
    EXPECT_EQ(Stm_Flag_Delimiters, Stm_Ios_List::GetFlags(os));
    Stm_Ios_List::Remove(os);

    std::istringstream is("(");
    is >> Stm_Register_Stream >> Stm_Set_Stream_Mode(Stm_Flag_Delimiters) >> Stm_InOpen;
    // good() is stricter than !fail(): the reader takes the single "(" without looking past it, so
    // not even eofbit is set.
    EXPECT_TRUE(is.good());
    EXPECT_EQ(Stm_Flag_Delimiters, Stm_Ios_List::GetFlags(is));
    Stm_Ios_List::Remove(is);
    EXPECT_EQ(before, Stm_Ios_List::Count());
}

TEST(StmIosList, BothSidesOfAnIostreamAreOneStream) {
    std::stringstream io;
    // Both references lead to the one std::ios base that std::stringstream inherits virtually, so
    // an entry added through either side is found and removed through the other.
    std::ostream& out = io;
    std::istream& in = io;
    Stm_Ios_List::Add(out, Stm_Flag_Delimiters);
    EXPECT_EQ(Stm_Flag_Delimiters, Stm_Ios_List::GetFlags(in));
    out << Stm_OutOpen << 5 << Stm_OutClose;
    int value = 0;
    in >> Stm_InOpen >> value >> Stm_InClose;
    EXPECT_TRUE(in.good());
    EXPECT_EQ(5, value);
    Stm_Ios_List::Remove(in);
    EXPECT_EQ(0u, Stm_Ios_List::GetFlags(out));
}

TEST(StmIosList, FirstOfTwoEntriesForOneStreamAnswers) {
    std::ostringstream os;
    Stm_Ios_List::Add(os, Stm_Flag_Lines);
    Stm_Ios_List::Add(os, Stm_Flag_Labels);
    EXPECT_EQ(Stm_Flag_Lines, Stm_Ios_List::GetFlags(os));
    // Only the first entry changes. The second keeps Stm_Flag_Labels, which shows again after the
    // first Remove.
    Stm_Ios_List::SetFlags(os, Stm_Flag_Columns);
    EXPECT_EQ(Stm_Flag_Columns, Stm_Ios_List::GetFlags(os));
    // Removing the first uncovers the second, even right after the first was looked up.
    Stm_Ios_List::Remove(os);
    EXPECT_EQ(Stm_Flag_Labels, Stm_Ios_List::GetFlags(os));
    Stm_Ios_List::Remove(os);
    EXPECT_EQ(0u, Stm_Ios_List::GetFlags(os));
}

TEST(StmIosList, ConcurrentThreadsEachSeeTheirOwnFlags) {
    const std::size_t before = Stm_Ios_List::Count();
    std::ostringstream shared;
    Stm_Ios_List::Add(shared, Stm_Flag_Comm);
    const int kThreads = 8, kRounds = 2000;
    // Each thread writes only its own element, so the counters need no lock. They are read after
    // the joins.
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Gives every thread a different bit, from 0x1000 for thread 0 to 0x80000 for thread
            // 7, so flags taken from another thread's entry cannot pass as its own.
            const Stm_Flags mine = 0x1000u << t;
            for (int round = 0; round < kRounds; ++round) {
                // A new stream each round may get the address of the one just destroyed, so an
                // answer remembered from an earlier round would be counted as a fault.
                std::ostringstream os;
                Stm_Ios_List::Add(os, mine);
                if (Stm_Ios_List::GetFlags(os) != mine) ++faults[t];
                if (Stm_Ios_List::GetFlags(shared) != Stm_Flag_Comm) ++faults[t];
                Stm_Ios_List::SetFlags(os, mine | Stm_Flag_Lines);
                if (Stm_Ios_List::GetFlags(os) != (mine | Stm_Flag_Lines)) ++faults[t];
                Stm_Ios_List::Remove(os);
                if (Stm_Ios_List::GetFlags(os) != 0) ++faults[t];
            }
        });
    }
    // All threads must end before the counters are read and before shared is removed, since every
    // round still looks it up.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(0, faults[t]) << "thread " << t;
    Stm_Ios_List::Remove(shared);
    EXPECT_EQ(before, Stm_Ios_List::Count());
}
