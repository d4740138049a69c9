// Exc_Exception: the root of the system's own failures. Every failure is a heap object thrown
// by pointer; it records where it was raised and where it was finally caught, describes itself
// for a message box, and writes itself as a labelled record into the exception log.
#pragma once

#include <afxdisp.h>
#include <istream>
#include <ostream>

#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"

class Exc_Exception : public CException {
    DECLARE_DYNAMIC(Exc_Exception)
public:
    Exc_Exception();
    Exc_Exception(const Exc_Exception& other);
    Exc_Exception& operator=(const Exc_Exception& other);
    ~Exc_Exception() override;

    // Message-box text: "\nUnhandled Exception Encountered\n\n" and the report text.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
    int ReportError(UINT nType = MB_OK, UINT nMessageID = 0) override;

    // The label of the record's date field (the log tells repeated records apart by all
    // but that line).
    static constexpr char kDateLabel[] = "Date";
    // The column of the base part's labels.
    static constexpr int kBaseLabelWidth = 16;

    // The record form: the most derived class's fields first, this base part last.
    virtual std::istream& ReadFrom(std::istream& is);
    virtual std::ostream& WriteTo(std::ostream& os) const;
    virtual const char* GetClassName() const;
    // The description; with crlf set, every line feed gets a carriage return before it.
    virtual CString GetReportText(const int& crlf) const;
    virtual CString GetDescription() const;

    // Process-wide: the name of this program, which every exception raised here takes as
    // its process field, and the log.
    static void SetProcessName(const CString& name);
    static CString GetProcessName();
    // Makes the stream the exception log (null switches logging off) and returns the previous
    // one. The owner of a log stream switches it off before closing it, so no record is
    // written to a closed stream.
    static std::ostream* SetLogStream(std::ostream* log);
    static bool IsLogging();

    // Throw site, filled by the thrower before the throw (see EXC_THROW).
    void SetThrowPlace(const char* file, int line, const CString& threadName);
    // Catch site: under the exception's own lock, records where it was caught and writes it to
    // the log when one is set. Records of several threads never interleave.
    void LogCatch(const char* file, int line);

    // The process field, written as the first field of the record: the process name when
    // the exception was made, or the one a record read into it carried (a peer's record
    // names the peer; reading never renames this program).
    const CString& GetRecordedProcessName() const { return m_processName; }
    const COleDateTime& GetDate() const { return m_date; }
    const CString& GetThrowFile() const { return m_throwFile; }
    const CString& GetCatchFile() const { return m_catchFile; }
    int GetThrowLine() const { return m_throwLine; }
    int GetCatchLine() const { return m_catchLine; }
    const CString& GetThreadName() const { return m_threadName; }
    void SetDate(const COleDateTime& date) { m_date = date; }
    Osc_CriticalSection& GetLock() { return m_lock; }

protected:
    // Writes one labelled field of a class's own part: label in its column (field-label flag),
    // ": " (label-end flag), the value, then " ," (delimiter flag) and line ends (line flag).
    template <class T>
    static void WriteField(std::ostream& os, const char* label, int width, const T& value,
                           bool separator, int lineEnds);
    template <class T>
    static void ReadField(std::istream& is, int width, T& value, bool separator, int lineEnds);
    template <class Self>
    static void WriteOwnPart(std::ostream& os, const Self& self, int width, bool separatorAfterLast);
    template <class Self>
    static void ReadOwnPart(std::istream& is, Self& self, int width, bool separatorAfterLast);
    static void WriteLabel(std::ostream& os, const char* label, int width);
    static void ReadLabel(std::istream& is, int width);
    static void WriteEnd(std::ostream& os, bool separator, int lineEnds);
    static void ReadEnd(std::istream& is, bool separator, int lineEnds);

private:
    CString m_processName;
    COleDateTime m_date;
    CString m_throwFile;
    CString m_catchFile;
    int m_throwLine;
    int m_catchLine;
    CString m_threadName;
    Osc_CriticalSection m_lock;
};

std::ostream& operator<<(std::ostream& os, const Exc_Exception& e);

// Field writers of the record form, shared by every exception class.
#include "classes/base/stm_manip.h"
#include "classes/base/exc_field.inl"

// The name of the calling thread, recorded in every exception it raises: what the installed
// source answers. The thread framework installs its own source when its first thread object
// is made (classes/win32/base/thd_base.h); until then, and in a program without it, every
// thread is the main thread.
const CString& Exc_CurrentThreadName();
// "Main Thread": the name of a thread that is no thread object of the framework's.
const CString& Exc_MainThreadName();
// Answers the calling thread's name; the reference stays valid while the thread runs.
using Exc_ThreadNameSource = const CString& (*)();
// Installs the source of thread names (null: every thread is the main thread again) and
// returns the previous one. Any thread may install it, at any time.
Exc_ThreadNameSource Exc_SetThreadNameSource(Exc_ThreadNameSource source);
Osc_Hook<Exc_ThreadNameSource>& Exc_ThreadNameSourceHook();

// Throws a freshly allocated exception by pointer, typed as its own class, after recording
// the source file, line and the raising thread's name:  EXC_THROW(new Exc_Null_Ptr);
template <class T>
[[noreturn]] void Exc_Throw(T* e, const char* file, int line) {
    if (e->IsKindOf(RUNTIME_CLASS(Exc_Exception)))
        static_cast<Exc_Exception*>(static_cast<CException*>(e))->SetThrowPlace(file, line, Exc_CurrentThreadName());
    throw e;
}
#define EXC_THROW(e) Exc_Throw((e), __FILE__, __LINE__)

// Ends an exception's life at its final handler: shows it when asked, logs it with the
// handler's place when the log is set and it is one of ours, and deletes it.
void Exc_EndException(CException* e, const char* file, int line);
void Exc_ReportAndEndException(CException* e, UINT boxType, const char* file, int line);
#define EXC_END(e) Exc_EndException((e), __FILE__, __LINE__)
#define EXC_REPORT_AND_END(e, boxType) Exc_ReportAndEndException((e), (boxType), __FILE__, __LINE__)
