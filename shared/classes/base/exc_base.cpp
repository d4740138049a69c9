/*
 * Gives each exception its process name, time, throw place and catch place, and turns them into a
 * message box text or a labelled record. EXC_THROW fills in the throw place; the final handler
 * calls Exc_EndException, which logs the exception through LogCatch when a log is set and then
 * deletes it. The process name and log pointer are shared by all threads and guarded by one lock.
 * Derived classes add their own fields by overriding WriteTo and ReadFrom, which must agree on
 * field order.
 */
#include "classes/base/exc_base.h"

#include <afxwin.h>

#include <sstream>
#include <string>

#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"

IMPLEMENT_DYNAMIC(Exc_Exception, CException)

namespace {

const char kUnhandledHeading[] = "\nUnhandled Exception Encountered\n\n";

// Process-wide data, built on first use so that no order of static construction matters.
struct ExceptionGlobals {
    Osc_CriticalSection lock;  // also held for every record written to log
    CString processName OSC_GUARDED_BY(lock){"Some Program"};
    std::ostream* log OSC_GUARDED_BY(lock) = nullptr;
};

ExceptionGlobals& Globals() {
    static ExceptionGlobals* globals = new ExceptionGlobals;  // outlives every static object
    return *globals;
}

// Null until a thread framework installs its source.
Osc_Hook<Exc_ThreadNameSource> g_threadNameSource;

}  // namespace

const CString& Exc_MainThreadName() {
    static const CString* mainThread = new CString("Main Thread");  // outlives every static object
    return *mainThread;
}

const CString& Exc_CurrentThreadName() {
    // The source is fetched once into a local, so another thread replacing it cannot change the
    // pointer between the test and the call.
    const Exc_ThreadNameSource source = g_threadNameSource.Get();
    return source ? source() : Exc_MainThreadName();
}

Exc_ThreadNameSource Exc_SetThreadNameSource(Exc_ThreadNameSource source) { return g_threadNameSource.Set(source); }

Osc_Hook<Exc_ThreadNameSource>& Exc_ThreadNameSourceHook() { return g_threadNameSource; }

// The places and thread name are placeholders until SetThrowPlace and LogCatch replace them. TRUE
// tells MFC that Delete may free the object, so it must come from new.
Exc_Exception::Exc_Exception()
    : CException(TRUE),
      m_processName(GetProcessName()),
      m_date(COleDateTime::GetCurrentTime()),
      m_throwFile("Some File"),
      m_catchFile("Some File"),
      m_throwLine(0),
      m_catchLine(0),
      m_threadName(Exc_MainThreadName()) {}

// The lock is not copied: the new object gets its own, and holding one does not block use of the
// other.
Exc_Exception::Exc_Exception(const Exc_Exception& other)
    : CException(TRUE),
      m_processName(other.m_processName),
      m_date(other.m_date),
      m_throwFile(other.m_throwFile),
      m_catchFile(other.m_catchFile),
      m_throwLine(other.m_throwLine),
      m_catchLine(other.m_catchLine),
      m_threadName(other.m_threadName) {}

Exc_Exception& Exc_Exception::operator=(const Exc_Exception& other) {
    if (this != &other) {
        m_processName = other.m_processName;
        m_date = other.m_date;
        m_throwFile = other.m_throwFile;
        m_catchFile = other.m_catchFile;
        m_throwLine = other.m_throwLine;
        m_catchLine = other.m_catchLine;
        m_threadName = other.m_threadName;
    }
    return *this;
}

Exc_Exception::~Exc_Exception() = default;

void Exc_Exception::SetProcessName(const CString& name) {
    Osc_Lock lock(Globals().lock);
    Globals().processName = name;
}

// Returns a copy made while the lock is held; a reference could be read while SetProcessName
// changes the string.
CString Exc_Exception::GetProcessName() {
    Osc_Lock lock(Globals().lock);
    return Globals().processName;
}

// Waits for a record being written, because LogCatch holds the same lock through its flush. Once
// this returns, LogCatch no longer uses the previous stream, and its owner can close it.
std::ostream* Exc_Exception::SetLogStream(std::ostream* log) {
    Osc_Lock lock(Globals().lock);
    std::ostream* previous = Globals().log;
    Globals().log = log;
    return previous;
}

bool Exc_Exception::IsLogging() {
    Osc_Lock lock(Globals().lock);
    return Globals().log != nullptr;
}

void Exc_Exception::SetThrowPlace(const char* file, int line, const CString& threadName) {
    m_throwFile = file;
    m_throwLine = line;
    m_threadName = threadName;
}

void Exc_Exception::LogCatch(const char* file, int line) {
    // The exception's own lock is taken before the global one; code needing both must keep this
    // order, or two threads could wait for each other.
    Osc_Lock own(m_lock);
    Osc_Lock global(Globals().lock);
    // Without a log the catch file and line keep their earlier values.
    if (!Globals().log) return;
    m_catchFile = file;
    m_catchLine = line;
    // The record is made whole first, in the log's form, and reaches the log in one write
    // and one flush: the line ends of the record's own form flush the stream they go to, and
    // a log that keeps whole records (Exc_Log_File) must see where a record ends.
    std::ostringstream record;
    // The record stream needs the log's flags because WriteTo chooses its form by them. The entry
    // is removed on both the normal and the throwing path, before the local stream is destroyed.
    Stm_Ios_List::Add(record, Stm_Ios_List::GetFlags(*Globals().log));
    try {
        WriteTo(record);
    } catch (...) {
        Stm_Ios_List::Remove(record);
        throw;
    }
    Stm_Ios_List::Remove(record);
    *Globals().log << record.str();
    Globals().log->flush();
}

const char* Exc_Exception::GetClassName() const { return "Exc_Exception"; }

CString Exc_Exception::GetDescription() const { return "Base Exception"; }

CString Exc_Exception::GetReportText(const int& crlf) const {
    CString description = GetDescription();
    if (!crlf) return description;
    CString text;
    for (int i = 0; i < description.GetLength(); ++i) {
        // With crlf set, "a\nb" becomes "a\r\nb"; the other characters are copied unchanged.
        if (description[i] == '\n') text += '\r';
        text += description[i];
    }
    return text;
}

BOOL Exc_Exception::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT) {
    CString text = CString(kUnhandledHeading) + GetReportText(0);
    // A missing buffer still counts as success. Otherwise at most nMaxError - 1 characters are
    // copied, followed by a terminator.
    if (!lpszError || nMaxError == 0) return TRUE;
    lstrcpynA(lpszError, text, static_cast<int>(nMaxError));
    return TRUE;
}

int Exc_Exception::ReportError(UINT nType, UINT) {
    char text[1024];
    UINT helpContext = 0;
    // The call is virtual, so a class such as Exc_Application shows its own text without the
    // heading. The help context stays 0 unless an override sets it.
    GetErrorMessage(text, 1000, &helpContext);
    return AfxMessageBox(text, nType, helpContext);
}

void Exc_Exception::WriteLabel(std::ostream& os, const char* label, int width) {
    os << Stm_OutColumn(label, width) << Stm_OutLabelEnd;
}

void Exc_Exception::ReadLabel(std::istream& is, int width) {
    is >> Stm_InSkipLine(width) >> Stm_InLabelEnd;
}

void Exc_Exception::WriteEnd(std::ostream& os, bool separator, int lineEnds) {
    if (separator) os << Stm_OutSeparator;
    for (int i = 0; i < lineEnds; ++i) os << Stm_OutLineEnd;
}

void Exc_Exception::ReadEnd(std::istream& is, bool separator, int lineEnds) {
    if (separator) is >> Stm_InSeparator;
    for (int i = 0; i < lineEnds; ++i) is >> Stm_InLineEnd;
}

// Separators and line end counts must match ReadFrom field by field. A count of 2 leaves a blank
// line after a group when line ends are on, and the last field has no separator because the
// closing mark follows it.
std::ostream& Exc_Exception::WriteTo(std::ostream& os) const {
    os << Stm_OutOpen;
    WriteField(os, "Process", kBaseLabelWidth, m_processName, true, 1);
    WriteField(os, "Thread", kBaseLabelWidth, m_threadName, true, 1);
    WriteField(os, kDateLabel, kBaseLabelWidth, m_date, true, 1);
    WriteField(os, "Exception", kBaseLabelWidth, GetClassName(), true, 2);
    WriteField(os, "Throw File", kBaseLabelWidth, m_throwFile, true, 1);
    WriteField(os, "Throw Line", kBaseLabelWidth, m_throwLine, true, 2);
    WriteField(os, "Catch File", kBaseLabelWidth, m_catchFile, true, 1);
    WriteField(os, "Catch Line", kBaseLabelWidth, m_catchLine, false, 2);
    os << Stm_OutClose;
    return os;
}

// Labels are skipped by width and their names are not passed in, so position alone decides which
// member receives a value.
std::istream& Exc_Exception::ReadFrom(std::istream& is) {
    is >> Stm_InOpen;
    ReadField(is, kBaseLabelWidth, m_processName, true, 1);
    ReadField(is, kBaseLabelWidth, m_threadName, true, 1);
    ReadField(is, kBaseLabelWidth, m_date, true, 1);
    // The class name is read as one word and dropped: a record of another class reads too.
    std::string className;
    ReadField(is, kBaseLabelWidth, className, true, 2);
    ReadField(is, kBaseLabelWidth, m_throwFile, true, 1);
    ReadField(is, kBaseLabelWidth, m_throwLine, true, 2);
    ReadField(is, kBaseLabelWidth, m_catchFile, true, 1);
    ReadField(is, kBaseLabelWidth, m_catchLine, false, 2);
    is >> Stm_InClose;
    return is;
}

std::ostream& operator<<(std::ostream& os, const Exc_Exception& e) { return e.WriteTo(os); }

void Exc_EndException(CException* e, const char* file, int line) {
    if (!e) return;
    // The kind test must come before the cast, since MFC's own exceptions also arrive here.
    // LogCatch tests the log again under the lock, because it may be switched off after IsLogging
    // returns.
    if (Exc_Exception::IsLogging() && e->IsKindOf(RUNTIME_CLASS(Exc_Exception)))
        static_cast<Exc_Exception*>(e)->LogCatch(file, line);
    e->Delete();
}

void Exc_ReportAndEndException(CException* e, UINT boxType, const char* file, int line) {
    if (!e) return;
    // Reporting comes first because Exc_EndException deletes the exception.
    e->ReportError(boxType, 0);
    Exc_EndException(e, file, line);
}
