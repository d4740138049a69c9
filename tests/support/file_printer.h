// A real printer for tests under Wine: Wine's PostScript driver on a printer whose port hands
// every finished job to printer-spool.sh, which keeps it as a file. A test prints through the
// system as a program does (the printer is the default one), then reads each job back with
// printed-pages.py: its title, the words on each page with their boxes and the horizontal
// rules, in the printer's device units, and a PNG picture of each page kept in the build's
// artifacts folder. The printer lives in the test program's own Wine prefix.
//
// The build defines KV_FILE_PRINTER_PPD, KV_FILE_PRINTER_SPOOL, KV_PRINTED_PAGES_SCRIPT,
// KV_FILE_PRINTER_WORK and KV_PRINT_ARTIFACTS (tests/CMakeLists.txt, kv_use_file_printer).
#pragma once

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kv_test {

// One word as printed, in the printer's device units (x from the left, y from the top of the
// printable area, as the program drew it).
struct Printed_Word {
    int page = 0;
    double x = 0;       // left edge
    double top = 0;     // top of the glyphs' box (a little below the top of the text cell)
    double right = 0;
    double bottom = 0;
    std::string text;
    double ink = 0;              // the share of its box that is not white (more for bold)
    unsigned long colour = 0;    // the mean colour of that ink, 0xRRGGBB
};

struct Printed_Rule {
    int page = 0;
    double y = 0;
    double x1 = 0;
    double x2 = 0;
};

struct Printed_Job {
    std::string failure;  // empty when the job was read
    std::string title;
    int pages = 0;
    std::vector<Printed_Word> words;
    std::vector<Printed_Rule> rules;
    std::string folder;   // where its pictures lie (a Unix path)

    std::vector<const Printed_Word*> WordsOn(int page) const {
        std::vector<const Printed_Word*> found;
        for (const Printed_Word& word : words)
            if (word.page == page) found.push_back(&word);
        return found;
    }
    // The page's lines of text top to bottom: words whose tops lie within a quarter of a
    // line of each other, left to right, joined by one blank.
    std::vector<std::string> Lines(int page, double lineHeight) const {
        std::vector<const Printed_Word*> onPage = WordsOn(page);
        std::stable_sort(onPage.begin(), onPage.end(), [](const Printed_Word* a, const Printed_Word* b) {
            return a->top < b->top;
        });
        std::vector<std::vector<const Printed_Word*>> rows;
        for (const Printed_Word* word : onPage) {
            if (rows.empty() || word->top - rows.back().front()->top > lineHeight / 4) rows.emplace_back();
            rows.back().push_back(word);
        }
        std::vector<std::string> lines;
        for (auto& row : rows) {
            std::stable_sort(row.begin(), row.end(), [](const Printed_Word* a, const Printed_Word* b) {
                return a->x < b->x;
            });
            std::string line;
            for (const Printed_Word* word : row) line += (line.empty() ? "" : " ") + word->text;
            lines.push_back(line);
        }
        return lines;
    }
    // The first word with this text (on the page, or on any page for 0); null when none.
    const Printed_Word* Find(const std::string& text, int page = 0) const {
        for (const Printed_Word& word : words)
            if (word.text == text && (page == 0 || word.page == page)) return &word;
        return nullptr;
    }
    // Every text of the job, page after page, each page's lines joined by newlines.
    std::string Text(double lineHeight) const {
        std::string all;
        for (int page = 1; page <= pages; ++page) {
            for (const std::string& line : Lines(page, lineHeight)) all += line + "\n";
            all += "\f\n";
        }
        return all;
    }
};

// The measures of a printer's device context, to turn points on the paper into device units.
struct Printer_Measures {
    int dpiX = 0, dpiY = 0, offsetX = 0, offsetY = 0, width = 0, height = 0;
};

class File_Printer {
public:
    static constexpr const char* kName = "Tests File Printer";
    static constexpr const char* kDriver = "Wine PostScript Driver";

    // Installs the printer (once in the prefix) as the default printer. `artifactName` names
    // the folder of the build's artifacts where the jobs' pictures go.
    explicit File_Printer(const std::string& artifactName) : m_artifactName(artifactName) {
        m_spool = std::string(KV_FILE_PRINTER_WORK) + "/" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(WindowsPath(KV_FILE_PRINTER_WORK).c_str(), nullptr);
        ::CreateDirectoryA(WindowsPath(m_spool).c_str(), nullptr);
        m_failure = InstallPrinter(m_spool);
        m_firstJob = CountJobs() + 1;
        if (m_failure.empty()) m_measures = Measure();
    }
    File_Printer(const File_Printer&) = delete;
    File_Printer& operator=(const File_Printer&) = delete;

    const std::string& Failure() const { return m_failure; }
    const Printer_Measures& Measures() const { return m_measures; }

    // A device context for the printer, owned by the caller.
    static HDC CreateDC() { return ::CreateDCA(nullptr, kName, nullptr, nullptr); }

    // The jobs printed since this object was made.
    int JobCount() const { return CountJobs() - m_firstJob + 1; }
    // Waits until `count` jobs were printed since this object was made (at most `seconds`).
    bool WaitForJobs(int count, int seconds = 30) const {
        for (int waited = 0; waited < seconds * 20; ++waited) {
            if (JobCount() >= count) return true;
            ::Sleep(50);
        }
        return JobCount() >= count;
    }

    // Job n (from 1) printed since this object was made, read back; its pictures go to
    // <artifacts>/printing/<artifactName>-<n>/page-N.png.
    Printed_Job Read(int n) const {
        Printed_Job job;
        if (!WaitForJobs(n)) {
            job.failure = "the printer received " + std::to_string(JobCount()) + " job(s), not " + std::to_string(n);
            return job;
        }
        char name[32];
        wsprintfA(name, "/job-%03d.ps", m_firstJob + n - 1);
        const std::string source = m_spool + name;
        job.folder = std::string(KV_PRINT_ARTIFACTS) + "/" + m_artifactName + "-" + std::to_string(n);
        MakeFolders(job.folder);
        for (const char* stale : {"/state", "/pages.tsv", "/job.pdf"}) ::DeleteFileA(WindowsPath(job.folder + stale).c_str());
        for (int page = 1; page < 100; ++page)
            if (!::DeleteFileA(WindowsPath(job.folder + "/page-" + std::to_string(page) + ".png").c_str())) break;
        std::string commandLine = "\"" + std::string(KV_PRINTED_PAGES_SCRIPT) + "\" \"" + source + "\" \"" + job.folder + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &process)) {
            job.failure = "cannot run printed-pages.py: this needs Wine, which runs Unix programs, python3, "
                          "ghostscript and poppler-utils";
            return job;
        }
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        std::string state;
        for (int waited = 0; waited < 1200 && state.empty(); ++waited) {
            std::ifstream in(WindowsPath(job.folder + "/state"));
            std::getline(in, state);
            if (state.empty()) ::Sleep(50);
        }
        if (state != "done") {
            job.failure = state.empty() ? "printed-pages.py did not report within 60 s" : state;
            return job;
        }
        std::ifstream in(WindowsPath(job.folder + "/pages.tsv"));
        std::string line;
        const Printer_Measures& m = m_measures;
        auto deviceX = [&m](double points) { return points * m.dpiX / 72.0 - m.offsetX; };
        auto deviceY = [&m](double points) { return points * m.dpiY / 72.0 - m.offsetY; };
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::istringstream split(line);
            for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
            if (fields.empty()) continue;
            if (fields[0] == "T" && fields.size() >= 2) job.title = fields[1];
            else if (fields[0] == "P" && fields.size() >= 2) job.pages = std::max(job.pages, std::stoi(fields[1]));
            else if (fields[0] == "W" && fields.size() >= 7) {
                Printed_Word word;
                word.page = std::stoi(fields[1]);
                word.x = deviceX(std::stod(fields[2]));
                word.top = deviceY(std::stod(fields[3]));
                word.right = deviceX(std::stod(fields[4]));
                word.bottom = deviceY(std::stod(fields[5]));
                word.text = fields[6];
                if (fields.size() >= 9) {
                    word.ink = std::stod(fields[7]);
                    word.colour = std::stoul(fields[8], nullptr, 16);
                }
                job.words.push_back(word);
            } else if (fields[0] == "R" && fields.size() >= 5) {
                Printed_Rule rule;
                rule.page = std::stoi(fields[1]);
                rule.y = deviceY(std::stod(fields[2]));
                rule.x1 = deviceX(std::stod(fields[3]));
                rule.x2 = deviceX(std::stod(fields[4]));
                job.rules.push_back(rule);
            }
        }
        return job;
    }

    static std::string WindowsPath(const std::string& unixPath) {
        std::string path = "Z:" + unixPath;
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }

    // The driver with the tests' printer description, the printer on a port that spools each
    // job into the folder (a Unix path), and the printer made the default: in the Wine prefix
    // of the calling process. An empty text when it is ready. A printer of that name already
    // there is kept as it is, or (replace) made anew on this folder's port.
    static std::string InstallPrinter(const std::string& spoolFolder, bool replace = false) {
        char folder[MAX_PATH] = "";
        DWORD size = sizeof folder;
        if (!::GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), size, &size))
            return "no printer driver folder: error " + std::to_string(::GetLastError());
        ::CreateDirectoryA(folder, nullptr);
        std::string description = std::string(folder) + "\\kvfilepr.ppd";
        if (!::CopyFileA(WindowsPath(KV_FILE_PRINTER_PPD).c_str(), description.c_str(), FALSE))
            return "cannot copy the printer description: error " + std::to_string(::GetLastError());
        DRIVER_INFO_3A driver = {};
        driver.cVersion = 3;
        driver.pName = const_cast<char*>(kDriver);
        driver.pDriverPath = const_cast<char*>("wineps.drv");
        driver.pDataFile = &description[0];
        driver.pConfigFile = const_cast<char*>("wineps.drv");
        if (!::AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&driver)) &&
            ::GetLastError() != ERROR_PRINTER_DRIVER_ALREADY_INSTALLED)
            return "AddPrinterDriver failed: error " + std::to_string(::GetLastError());
        std::string port = "|" + std::string(KV_FILE_PRINTER_SPOOL) + " " + spoolFolder;
        PRINTER_INFO_2A printer = {};
        printer.pPrinterName = const_cast<char*>(kName);
        printer.pPortName = &port[0];
        printer.pDriverName = const_cast<char*>(kDriver);
        printer.pPrintProcessor = const_cast<char*>("WinPrint");
        printer.pDatatype = const_cast<char*>("RAW");
        printer.Attributes = PRINTER_ATTRIBUTE_LOCAL;
        HANDLE handle = ::AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
        if (!handle && replace && ::GetLastError() == ERROR_PRINTER_ALREADY_EXISTS) {
            PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
            HANDLE old = nullptr;
            if (!::OpenPrinterA(const_cast<char*>(kName), &old, &access))
                return "OpenPrinter failed: error " + std::to_string(::GetLastError());
            const bool deleted = ::DeletePrinter(old) != FALSE;
            const DWORD error = ::GetLastError();
            ::ClosePrinter(old);
            if (!deleted) return "DeletePrinter failed: error " + std::to_string(error);
            handle = ::AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
        }
        if (!handle) {
            if (::GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
                return "AddPrinter failed: error " + std::to_string(::GetLastError());
            PRINTER_DEFAULTSA access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
            if (!::OpenPrinterA(const_cast<char*>(kName), &handle, &access))
                return "OpenPrinter failed: error " + std::to_string(::GetLastError());
        }
        ::ClosePrinter(handle);
        if (!::SetDefaultPrinterA(kName)) return "SetDefaultPrinter failed: error " + std::to_string(::GetLastError());
        return std::string();
    }

private:
    static void MakeFolders(const std::string& unixPath) {
        for (size_t slash = unixPath.find('/', 1); slash != std::string::npos; slash = unixPath.find('/', slash + 1))
            ::CreateDirectoryA(WindowsPath(unixPath.substr(0, slash)).c_str(), nullptr);
        ::CreateDirectoryA(WindowsPath(unixPath).c_str(), nullptr);
    }

    int CountJobs() const {
        int count = 0;
        char name[32];
        for (;;) {
            wsprintfA(name, "/job-%03d.ps", count + 1);
            if (::GetFileAttributesA(WindowsPath(m_spool + name).c_str()) == INVALID_FILE_ATTRIBUTES) return count;
            ++count;
        }
    }

    static Printer_Measures Measure() {
        Printer_Measures m;
        if (HDC dc = CreateDC()) {
            m.dpiX = ::GetDeviceCaps(dc, LOGPIXELSX);
            m.dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
            m.offsetX = ::GetDeviceCaps(dc, PHYSICALOFFSETX);
            m.offsetY = ::GetDeviceCaps(dc, PHYSICALOFFSETY);
            m.width = ::GetDeviceCaps(dc, HORZRES);
            m.height = ::GetDeviceCaps(dc, VERTRES);
            ::DeleteDC(dc);
        }
        return m;
    }

    std::string m_artifactName;
    std::string m_spool;
    std::string m_failure;
    int m_firstJob = 1;
    Printer_Measures m_measures;
};

}  // namespace kv_test
