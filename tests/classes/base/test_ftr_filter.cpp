#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classes/base/ftr_filter.h"

namespace {

// A two-way stage that notes every reset and flush it receives, then passes it on as every
// stage does.
class NotingStage : public Ftr_Filter {
public:
    NotingStage(const char* name, std::vector<std::string>& notes) : m_name(name), m_notes(notes) {}

    int Write(const void*, int length) override { return length; }
    int Read(void*, int) override { return 0; }
    void Reset(const int& propagate) override {
        m_notes.push_back(m_name + " reset " + std::to_string(propagate));
        Ftr_Filter::Reset(propagate);
    }
    void Flush(const int& commit, const int& propagate) override {
        m_notes.push_back(m_name + " flush " + std::to_string(commit) + std::to_string(propagate));
        Ftr_Filter::Flush(commit, propagate);
    }

private:
    std::string m_name;
    std::vector<std::string>& m_notes;
};

// A push-only end stage, like a sink that cannot be read.
class PushOnlySink : public Ftr_PushFilter {
public:
    explicit PushOnlySink(std::vector<std::string>& notes) : m_notes(notes) {}
    int Write(const void*, int length) override { return length; }
    void Reset(const int&) override { m_notes.push_back("sink reset"); }
    void Flush(const int&, const int&) override { m_notes.push_back("sink flush"); }

private:
    std::vector<std::string>& m_notes;
};

using Notes = std::vector<std::string>;

}  // namespace

TEST(FtrFilter, NewStagesHaveNoNextStagesAndNoBypass) {
    Notes notes;
    NotingStage stage("a", notes);
    EXPECT_EQ(nullptr, stage.GetPushNext());
    EXPECT_EQ(nullptr, stage.GetPullNext());
    EXPECT_EQ(0, stage.GetBypass());
    stage.SetBypass(1);
    EXPECT_EQ(1, stage.GetBypass());
    // With nothing attached a flush and a reset end at the stage itself.
    stage.Flush(1, 1);
    stage.Reset(1);
    EXPECT_EQ((Notes{"a flush 11", "a reset 1"}), notes);
}

TEST(FtrFilter, PropagationFollowsThePushSideThenThePullSide) {
    Notes notes;
    NotingStage top("top", notes), pushed("pushed", notes), pulled("pulled", notes);
    NotingStage pushedEnd("pushed end", notes), pulledEnd("pulled end", notes);
    top.SetPushNext(&pushed);
    top.SetPullNext(&pulled);
    pushed.SetPushNext(&pushedEnd);
    pulled.SetPullNext(&pulledEnd);

    top.Flush(0, 1);
    EXPECT_EQ((Notes{"top flush 01", "pushed flush 01", "pushed end flush 01", "pulled flush 01",
                     "pulled end flush 01"}),
              notes);
    notes.clear();
    top.Reset(1);
    EXPECT_EQ((Notes{"top reset 1", "pushed reset 1", "pushed end reset 1", "pulled reset 1",
                     "pulled end reset 1"}),
              notes);
}

TEST(FtrFilter, WithoutPropagateTheNextStagesAreLeftAlone) {
    Notes notes;
    NotingStage top("top", notes), next("next", notes);
    top.SetPushNext(&next);
    top.SetPullNext(&next);
    top.Flush(1, 0);
    top.Reset(0);
    EXPECT_EQ((Notes{"top flush 10", "top reset 0"}), notes);
}

TEST(FtrFilter, AStageThatIsBothNextStagesIsReachedOnce) {
    // stream -> a -> b -> c, each stage writing to and reading from the one below it: a call
    // must travel down the chain once, not double at every level.
    Notes notes;
    NotingStage a("a", notes), b("b", notes), c("c", notes);
    a.SetPushNext(&b);
    a.SetPullNext(&b);
    b.SetPushNext(&c);
    b.SetPullNext(&c);
    a.Flush(0, 1);
    EXPECT_EQ((Notes{"a flush 01", "b flush 01", "c flush 01"}), notes);
    notes.clear();
    a.Reset(1);
    EXPECT_EQ((Notes{"a reset 1", "b reset 1", "c reset 1"}), notes);
}

TEST(FtrFilter, ConstructorsAttachOneSide) {
    Notes notes;
    PushOnlySink sink(notes);
    NotingStage source("source", notes);
    struct Plain : Ftr_Filter {
        using Ftr_Filter::Ftr_Filter;
        int Write(const void*, int length) override { return length; }
        int Read(void*, int) override { return 0; }
    };
    Plain pushing(static_cast<Ftr_PushFilter*>(&sink));
    Plain pulling(static_cast<Ftr_PullFilter*>(&source));
    EXPECT_EQ(&sink, pushing.GetPushNext());
    EXPECT_EQ(nullptr, pushing.GetPullNext());
    EXPECT_EQ(nullptr, pulling.GetPushNext());
    EXPECT_EQ(&source, pulling.GetPullNext());

    pushing.Flush(1, 1);
    pulling.Reset(1);
    EXPECT_EQ((Notes{"sink flush", "source reset 1"}), notes);
}

// Chains as the system builds them: a flush or reset from the top reaches every stage below
// exactly once, in push-then-pull order, with the flags it was given; a bypassed stage still
// passes the call on.
TEST(FtrFilter, FlushAndResetReachEveryStageOfEachChainOnce) {
    struct Case {
        const char* chain;
        // Links from each stage: push next and pull next, by index (-1 none); stage 0 is the top.
        std::vector<std::pair<int, int>> links;
        int bypassed;  // index of a bypassed stage, or -1
        Notes flushes;
    };
    const Case cases[] = {
        {"connection stream: top -> crypt -> communicator", {{1, 1}, {2, 2}, {-1, -1}}, 1,
         {"s0 flush 11", "s1 flush 11", "s2 flush 11"}},
        {"file send, pulled: top <- compression <- storage", {{-1, 1}, {-1, 2}, {-1, -1}}, -1,
         {"s0 flush 11", "s1 flush 11", "s2 flush 11"}},
        {"file receive, pushed: top -> compression -> virus -> storage", {{1, -1}, {2, -1}, {3, -1}, {-1, -1}}, 2,
         {"s0 flush 11", "s1 flush 11", "s2 flush 11", "s3 flush 11"}},
        {"split: pushes one way, pulls another", {{1, 2}, {3, -1}, {-1, -1}, {-1, -1}}, -1,
         {"s0 flush 11", "s1 flush 11", "s3 flush 11", "s2 flush 11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chain);
        Notes notes;
        std::vector<std::unique_ptr<NotingStage>> stages;
        for (std::size_t i = 0; i < c.links.size(); ++i)
            stages.push_back(std::make_unique<NotingStage>(("s" + std::to_string(i)).c_str(), notes));
        for (std::size_t i = 0; i < c.links.size(); ++i) {
            if (c.links[i].first >= 0) stages[i]->SetPushNext(stages[c.links[i].first].get());
            if (c.links[i].second >= 0) stages[i]->SetPullNext(stages[c.links[i].second].get());
        }
        if (c.bypassed >= 0) stages[c.bypassed]->SetBypass(1);

        stages[0]->Flush(1, 1);
        EXPECT_EQ(c.flushes, notes);
        notes.clear();
        stages[0]->Reset(1);
        Notes resets;
        for (std::string note : c.flushes) resets.push_back(note.replace(note.find("flush 11"), 8, "reset 1"));
        EXPECT_EQ(resets, notes);
        notes.clear();
        stages[0]->Flush(1, 0);
        stages[0]->Reset(0);
        EXPECT_EQ((Notes{"s0 flush 10", "s0 reset 0"}), notes);
    }
}
