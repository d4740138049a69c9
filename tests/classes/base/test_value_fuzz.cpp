// Seeded mutation fuzzing of the text-form readers of the portable values and records: what
// a damaged file, registry value or peer can hand them.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "classes/files/fil_obj.h"
#include "classes/records/filfixhd.h"
#include "classes/records/filfixif.h"
#include "classes/gui/gfc_charformat.h"
#include "classes/base/gfc_date_stream.h"
#include "classes/gui/gfc_logfont.h"
#include "classes/base/gfc_span_stream.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/gfc_uint64.h"
#include "classes/base/gfcbuffr.h"
#include "classes/records/gfcmemco.h"
#include "classes/records/gfcregif.h"
#include "frm_test_records.h"
#include "value_fuzz.h"

// The record parts and the file-system name have their text forms as members only.
static std::ostream& operator<<(std::ostream& os, const Fil_FileSystem_Object& name) { return name.Write(os); }
// Both operators stand in the global namespace, beside the class, so that a template in kv_test
// finds them by argument-dependent lookup. Moved into the unnamed namespace below, they would no
// longer be found that way for this type. Being static keeps them to this source.
static std::istream& operator>>(std::istream& is, Fil_FileSystem_Object& name) { return name.Read(is); }

using namespace kv_test;

namespace {

// Puts a date that is not valid into the corpus. Its text has -1 in every part, so mutation also
// starts from that form and not just from real calendar dates.
COleDateTime InvalidDate() {
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    return date;
}

// Sets the status after the parts, so the span carries 1, 2, 3 and 4 together with a null status.
// The text then holds ordinary numbers with a status field other than valid.
COleDateTimeSpan NullSpan() {
    COleDateTimeSpan span(1, 2, 3, 4);
    span.SetStatus(COleDateTimeSpan::null);
    return span;
}

// The copy has no bound: lfFaceName holds LF_FACESIZE (32) characters, the closing NUL included,
// so a face may have at most 31. "Times New Roman", the longest used here, has 15.
Gfc_LogFont Font(const char* face, LONG height, BYTE italic) {
    Gfc_LogFont font;
    font.lfHeight = height;
    font.lfWeight = 700;
    font.lfItalic = italic;
    std::strcpy(font.lfFaceName, face);
    return font;
}

// The same limit of 31 characters holds for szFaceName. The height is in twips, 20 to a point, so
// 160 means 8 points. The colour is a COLORREF, which keeps blue in the high byte: 0x00FF8040 is
// red 64, green 128, blue 255.
Gfc_CharFormat Format(const char* face, LONG height, DWORD effects) {
    Gfc_CharFormat format;
    format.dwMask = 0xF800003F;
    format.dwEffects = effects;
    format.yHeight = height;
    format.crTextColor = 0x00FF8040;
    std::strcpy(format.szFaceName, face);
    return format;
}

// Starts from a fresh header, so whatever else the header holds has the value Fresh gives for
// length 300. The four numbers are then stored as passed, with no check here that they fit
// together.
Fil_Fixed_Len_Header Header(int count, int last, int free, int slots) {
    Fil_Fixed_Len_Header header = Fil_Fixed_Len_Header::Fresh(300, 0);
    header.m_recordCount = count;
    header.m_lastSlot = last;
    header.m_freeHead = free;
    header.m_slotCount = slots;
    return header;
}

// Gives a type's == a name that can go into a std::function, whether the type defines it as a
// member or as a free function.
template <class T>
bool Equal(const T& a, const T& b) {
    return a == b;
}

// Compares by count, so a NUL does not end the comparison: "a\0x" and "a\0y" differ here, while a
// C string comparison calls them equal. Testing the lengths first keeps memcmp inside both texts.
// The length serves as a byte count, which needs one-byte characters.
bool SameString(const CString& a, const CString& b) {
    return a.GetLength() == b.GetLength() &&
           std::memcmp(static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(b), a.GetLength()) == 0;
}

// Ten characters: a NUL, a newline, a quote and the very marks that frame a value. A reader has to
// go by the count, since stopping at the first closing bracket would leave it with "a". Callers
// pass 11, which adds the NUL that std::string keeps after its characters.
const std::string kAwkward = Bytes("a)\0 ,(b\n\"c");

// The registry and fixed-length file parts of a record, made concrete to be read alone.
class Registry_Part : public Gfc_Registry_Interface {
public:
    explicit Registry_Part(const char* hint = "") { SetValueNameHint(hint); }
    // The return type is a reference, so the key has to live in the object; a temporary would be
    // gone before the caller could use it.
    const CString& GetTableKey() override { return m_key; }

private:
    // Nothing in this class assigns it, so the key stays empty.
    CString m_key;
};

class File_Part : public Fil_Fixed_Len_Interface {
public:
    explicit File_Part(int position = -1) { SetPosition(position); }
    // The same length that Header and the fresh headers of the corpus use.
    int GetRecordLength() const override { return 300; }
    CString GetBaseName() const override { return "Part"; }
};

// These four operators can stay in the unnamed namespace because their classes are declared there
// too, and argument-dependent lookup searches the namespace of the class.
std::ostream& operator<<(std::ostream& os, const Registry_Part& part) { return part.Write(os); }
std::istream& operator>>(std::istream& is, Registry_Part& part) { return part.Read(is); }
std::ostream& operator<<(std::ostream& os, const File_Part& part) { return part.Write(os); }
std::istream& operator>>(std::istream& is, File_Part& part) { return part.Read(is); }

}  // namespace

TEST(ValueFuzz, ValueReadersFailCleanlyOrReadBackWhatTheyRead) {
    // Besides ordinary text, the corpus has an empty value, whose text is all framing, and one
    // whose content looks like framing.
    const std::vector<CString> strings = {CString("hello world"), CString(), CString(kAwkward.data(), 11),
                                          CString("x")};
    const std::vector<Gfc_Buffer> buffers = {Gfc_Buffer("abc"), Gfc_Buffer(), Gfc_Buffer(kAwkward.data(), 11)};
    // Year 100 is the earliest that COleDateTime can hold, and 12/31 23:59:59 has every part but
    // the year at its upper limit, so a small change to a digit can cross a limit.
    const std::vector<COleDateTime> dates = {COleDateTime(2001, 3, 5, 9, 7, 3), COleDateTime(1999, 12, 31, 23, 59, 59),
                                             COleDateTime(100, 1, 1, 0, 0, 0), InvalidDate()};
    // All parts of a negative span carry the minus sign. A mutant that loses one of the signs
    // therefore becomes a span of mixed signs, which the reader has to refuse.
    const std::vector<COleDateTimeSpan> spans = {COleDateTimeSpan(1, 2, 3, 4), COleDateTimeSpan(-3, -4, -5, -6),
                                                 COleDateTimeSpan(), NullSpan()};
    // The low half comes first in the constructor, but the high half is written first. 4294967295
    // is the largest half, so raising its last digit already gives a number that does not fit.
    const std::vector<Gfc_uInt64> values = {Gfc_uInt64(0ULL), Gfc_uInt64(4294967295u, 7),
                                            Gfc_uInt64(4294967295u, 4294967295u)};
    const std::vector<Fil_Fixed_Len_Header> headers = {Fil_Fixed_Len_Header::Fresh(300, 0), Header(2, 2, 1, 3),
                                                       Fil_Fixed_Len_Header::Fresh(300, 1000)};
    // The comparisons are spelled as std::function objects because template deduction does not
    // look through the conversion from a plain function or a lambda.
    const std::function<bool(const CString&, const CString&)> sameString = SameString;
    const std::function<bool(const COleDateTimeSpan&, const COleDateTimeSpan&)> sameSpan =
        Equal<COleDateTimeSpan>;
    const std::function<bool(const Gfc_uInt64&, const Gfc_uInt64&)> sameValue = Equal<Gfc_uInt64>;
    const std::function<bool(const Fil_Fixed_Len_Header&, const Fil_Fixed_Len_Header&)> sameHeader =
        Equal<Fil_Fixed_Len_Header>;

    // Each form has its own row because framed and binary texts are parsed differently. Strings
    // have no plain row, since plain reading stops at the first blank and could not give back
    // "hello world"; a plain buffer reads nothing at all. The fourth argument differs from every
    // corpus value: the kept date, for one, ends in second 58 where the corpus has 59.
    EXPECT_TRUE(EachReaderSurvivesMutations({
        ReaderOf("CString framed", kFramed, strings, CString("before"), sameString),
        ReaderOf("CString binary", kBinary, strings, CString("before"), sameString),
        ReaderOf("Gfc_Buffer framed", kFramed, buffers, Gfc_Buffer("before")),
        ReaderOf("Gfc_Buffer binary", kBinary, buffers, Gfc_Buffer("before")),
        ReaderOf("COleDateTime framed", kFramed, dates, COleDateTime(1999, 12, 31, 23, 59, 58)),
        ReaderOf("COleDateTime plain", kPlain, dates, COleDateTime(1999, 12, 31, 23, 59, 58)),
        ReaderOf("COleDateTimeSpan framed", kFramed, spans, COleDateTimeSpan(5, 6, 7, 8), sameSpan),
        ReaderOf("COleDateTimeSpan versioned", kVersioned, spans, COleDateTimeSpan(5, 6, 7, 8), sameSpan),
        ReaderOf("COleDateTimeSpan binary", kBinary, spans, COleDateTimeSpan(5, 6, 7, 8), sameSpan),
        ReaderOf("Gfc_uInt64 framed", kFramed, values, Gfc_uInt64(123, 456), sameValue),
        ReaderOf("Gfc_uInt64 binary", kBinary, values, Gfc_uInt64(123, 456), sameValue),
        ReaderOf("Fil_Fixed_Len_Header", kFramed, headers, Header(9, 8, 7, 10), sameHeader),
    }));
}

TEST(ValueFuzz, FontReadersFailCleanlyOrReadBackWhatTheyRead) {
    // Heights of both signs and zero: LOGFONT takes a negative one as character height, a positive
    // one as cell height and zero as the default.
    const std::vector<Gfc_LogFont> fonts = {Font("Arial", -12, 1), Font("Times New Roman", 20, 0), Font("", 0, 0)};
    const std::vector<Gfc_CharFormat> formats = {Format("MS Sans Serif", 160, 1), Format("", 0, 0)};
    EXPECT_TRUE(EachReaderSurvivesMutations({
        ReaderOf("Gfc_LogFont versioned", kVersioned, fonts, Font("Courier", 9, 0)),
        ReaderOf("Gfc_LogFont framed", kFramed, fonts, Font("Courier", 9, 0)),
        ReaderOf("Gfc_CharFormat versioned", kVersioned, formats, Format("Courier", 9, 2)),
    }));
}

// The whole-store text of the memory store: a damaged list of records merges the records
// read whole before the damage and nothing after it.
TEST(ValueFuzz, StoreTextReaderMergesOnlyWholeRecords) {
    std::vector<std::string> corpus;
    // Builds the texts of stores with 0, 1, 2 and 3 records. The records are named A, B and C and
    // hold i * 7 - 3, that is -3, 4 and 11, so a negative number is among them.
    for (int records = 0; records < 4; ++records) {
        Test_Record prototype;
        Gfc_Memory_Container store(&prototype);
        for (int i = 0; i < records; ++i) {
            Test_Record record(std::string(1, static_cast<char>('A' + i)).c_str(), i * 7 - 3);
            store.Insert(&record);
        }
        std::ostringstream os;
        // Set before writing, because the flags on the stream choose the form. Declared after the
        // stream, it is also destroyed before it.
        ScopedStreamMode mode(os, kFramed);
        store.Write(os);
        corpus.push_back(os.str());
    }
    EXPECT_TRUE(SurvivesMutations(corpus, [](const std::string& mutant) -> ::testing::AssertionResult {
        Test_Record prototype;
        Gfc_Memory_Container store(&prototype);
        Test_Record kept("Kept", 1);
        // Stands in the store before the damaged text is read, under a name that the corpus does
        // not use.
        store.Insert(&kept);
        std::istringstream is(mutant);
        ScopedStreamMode mode(is, kFramed);
        // The state of the stream is not looked at: a mutant may still be a good text or may fail.
        // The checks below have to hold either way.
        store.Read(is);
        // Whatever was merged is a whole record that writes and reads back the same (the test
        // record wants a character after its value).
        for (int i = 0; i < store.GetCount(); ++i) {
            const Test_Record& held = static_cast<const Test_Record&>(*store.GetAt(i));
            const std::string written = WrittenWith(kFramed, held);
            Test_Record again;
            // Name and value are checked separately. The lookup below finds a record by its name
            // alone, so Compare is not relied on to notice a wrong value.
            if (!ReadWith(kFramed, written + ")", again) || again.Compare(held) != 0 || again.value != held.value)
                return ::testing::AssertionFailure() << "held record \"" << EscapedBytes(written) << "\" is not whole";
        }
        // Built without the value 1, as the name is enough to look the record up.
        Test_Record keyKept("Kept");
        if (!store.Contains(&keyKept)) return ::testing::AssertionFailure() << "the record held before is gone";
        return ::testing::AssertionSuccess();
    }));
}

TEST(ValueFuzz, NameAndRecordPartReadersFailCleanlyOrReadBackWhatTheyRead) {
    // A drive path, a network share path and the empty name.
    const std::vector<Fil_FileSystem_Object> names = {Fil_FileSystem_Object("C:\\dir\\file.txt"),
                                                      Fil_FileSystem_Object("\\\\srv\\share\\a.b"),
                                                      Fil_FileSystem_Object("")};
    const std::vector<Registry_Part> registryParts = {Registry_Part("17"), Registry_Part("")};
    // 2147483647 is the largest int, so one more digit, or a higher last one, no longer fits. -1
    // is the default position of File_Part.
    const std::vector<File_Part> fileParts = {File_Part(50), File_Part(-1), File_Part(2147483647)};
    // The two record parts are written and read with the line flag added to the framed form; the
    // name above them goes without it.
    const Stm_Flags recordLines = kFramed | Stm_Flag_Lines;
    EXPECT_TRUE(EachReaderSurvivesMutations({
        ReaderOf("Fil_FileSystem_Object", kFramed, names, Fil_FileSystem_Object("D:\\before.txt"),
                 std::function<bool(const Fil_FileSystem_Object&, const Fil_FileSystem_Object&)>(
                     [](const Fil_FileSystem_Object& a, const Fil_FileSystem_Object& b) { return a == b; })),
        ReaderOf("Gfc_Registry_Interface", recordLines, registryParts, Registry_Part("before")),
        ReaderOf("Fil_Fixed_Len_Interface", recordLines, fileParts, File_Part(350)),
    }));
}
