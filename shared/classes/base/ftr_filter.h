// The filter chain: every byte moved between a stream and a file, a connection, a link
// channel or a registry value passes through a chain of stages. A push stage takes data
// written into it and passes its output on to its push next; a pull stage fills a reader's
// buffer, pulling its own input from its pull next.
//
// Stages do not own their next stages: whoever builds a chain owns every stage in it and
// destroys them after use. Stages hold no locks; a chain is driven by the thread that owns
// the stream on top of it.
#pragma once

class Ftr_PushFilter;
class Ftr_PullFilter;
class Gfc_Buffer;

// The part every stage shares once, however it is reached.
class Ftr_Base_Filter {
public:
    Ftr_Base_Filter() : m_bypass(0) {}
    virtual ~Ftr_Base_Filter() = default;
    Ftr_Base_Filter(const Ftr_Base_Filter&) = delete;
    Ftr_Base_Filter& operator=(const Ftr_Base_Filter&) = delete;

    // Back to the initial state; with propagate nonzero the next stages are reset as well.
    virtual void Reset(const int& propagate) = 0;
    // Hands on whatever the stage holds. Commit asks end stages to force their data to the
    // medium; with propagate nonzero the next stages are flushed with the same flags.
    virtual void Flush(const int& commit, const int& propagate) = 0;

    // Nonzero: the stage passes data through untouched, or, at the end of a chain, does
    // nothing of its own.
    int GetBypass() const { return m_bypass; }
    void SetBypass(int bypass) { m_bypass = bypass; }

private:
    int m_bypass;
};

class Ftr_PushFilter : public virtual Ftr_Base_Filter {
public:
    Ftr_PushFilter() : m_pushNext(nullptr) {}
    explicit Ftr_PushFilter(Ftr_PushFilter* pushNext) : m_pushNext(pushNext) {}

    // Processes length bytes and passes the result on; returns the number of bytes taken.
    virtual int Write(const void* data, int length) = 0;
    // Write of the buffer's bytes.
    int Write(const Gfc_Buffer& data);

    Ftr_PushFilter* GetPushNext() const { return m_pushNext; }
    void SetPushNext(Ftr_PushFilter* next) { m_pushNext = next; }

private:
    Ftr_PushFilter* m_pushNext;
};

class Ftr_PullFilter : public virtual Ftr_Base_Filter {
public:
    Ftr_PullFilter() : m_pullNext(nullptr) {}
    explicit Ftr_PullFilter(Ftr_PullFilter* pullNext) : m_pullNext(pullNext) {}

    // Fills up to maximum bytes; returns the count, 0 at the end of the data.
    virtual int Read(void* buffer, int maximum) = 0;

    Ftr_PullFilter* GetPullNext() const { return m_pullNext; }
    void SetPullNext(Ftr_PullFilter* next) { m_pullNext = next; }

private:
    Ftr_PullFilter* m_pullNext;
};

// A stage usable in both directions; the base of every two-way stage. Its own Reset and
// Flush do nothing but pass the call on.
class Ftr_Filter : public Ftr_PushFilter, public Ftr_PullFilter {
public:
    Ftr_Filter() = default;
    explicit Ftr_Filter(Ftr_PushFilter* pushNext) : Ftr_PushFilter(pushNext) {}
    explicit Ftr_Filter(Ftr_PullFilter* pullNext) : Ftr_PullFilter(pullNext) {}

    // Passed on to the push next, then to the pull next. A stage that is both (a two-way
    // stage in the middle of a chain) is reached once, so a call travels down a chain
    // visiting every stage exactly once.
    void Reset(const int& propagate) override;
    void Flush(const int& commit, const int& propagate) override;

    using Ftr_PushFilter::Write;
    using Ftr_PullFilter::Read;
    // Reads up to length bytes into the buffer, whose length becomes the count read.
    int Read(Gfc_Buffer& buffer, int length);

protected:
    // What a bypassed stage does with data: written data goes on to the push next unchanged
    // (all of it counts as taken when there is none); reads come from the pull next (0, the
    // end of the data, when there is none).
    int PassToPushNext(const void* data, int length);
    int PassFromPullNext(void* buffer, int maximum);
};
