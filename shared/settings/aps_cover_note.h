// Aps_Cover_Note: a short formatted note that goes with a delivery (a cover note) or alone (a
// note), or that came from the other side. An entry keeps its pending note in the fixed-length
// record file "Note_For_<entry>.Dat"; the cover-note requests carry the record in its text form.
//
// Text form: < 1 >(text ,content ,)<line end>
// the text as a framed string, the content (the rich text saved from the note's edit control)
// as a framed buffer "(" length " ," bytes ")". The mode is not stored: a note read back has
// mode 1 until its owner sets another. Reading takes version 1 only (Exc_Database code 10
// otherwise) and at most kMaxTextLength characters of text and kMaxContentLength bytes of
// content (a note from a peer or a damaged file may claim any length); a damaged text fails the
// stream and leaves the note as it was.
//
// All notes compare equal: a note file holds an entry's one pending note.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "classes/records/filfixif.h"
#include "classes/records/frmstore.h"
#include "classes/base/gfcbuffr.h"
#include "settings/aps_record.h"
#include "settings/aps_table.h"

class Aps_Cover_Note : public Aps_Record<Aps_Cover_Note>, public Fil_Fixed_Len_Interface {
public:
    static constexpr int kVersion = 1;
    // The note dialog refuses more content than this (rich text, bytes).
    static constexpr int kMaxContentLength = 10000;
    // The text is the note's name (the entry's); far longer than any entry name.
    static constexpr int kMaxTextLength = 255;
    static constexpr const char* kBaseName = "Note_For";

    enum Mode { CoverNoteTo = 1, NoteTo = 2, CoverNoteFrom = 3, NoteFrom = 4 };

    explicit Aps_Cover_Note(const CString& text = CString());
    Aps_Cover_Note(const Aps_Cover_Note& other) = default;
    Aps_Cover_Note& operator=(const Aps_Cover_Note& other) = default;
    ~Aps_Cover_Note() override = default;

    // One override serves the record and its file side.
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    int Compare(const Gfc_Contained& other) const override;

    // The slot holds the largest note the record accepts (see SlotLength).
    int GetRecordLength() const override;
    CString GetBaseName() const override { return kBaseName; }

    const CString& getText() const { return m_text; }
    void setText(const CString& text) { m_text = text; }
    const Gfc_Buffer& getContent() const { return m_content; }
    void setContent(const Gfc_Buffer& content) { m_content = content; }
    int getMode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }

    // Whether the note is small enough to store and send: text and content within their limits.
    bool Fits() const;
    // The note dialog's caption: the mode's words, one blank and the entry's name ("Cover Note
    // to Ann", "Note to Ann"); an unknown mode counts as 1.
    CString getCaption(const CString& entryName) const;
    // The bytes of a slot that holds the largest note: the slot status, " ,", and the record's
    // text with the longest text and content and the longest length numbers.
    static int SlotLength();

private:
    CString m_text;
    Gfc_Buffer m_content;
    int m_mode = CoverNoteTo;
};

// The entry's pending note ("Note_For_<entry>.Dat"; qualifier: the entry's name). A note that
// does not fit (Aps_Cover_Note::Fits) is refused with Exc_Bad_Parameter before anything is
// stored.
class Aps_Cover_Note_Container
    : public Aps_Table<Aps_Cover_Note_Container, Aps_Cover_Note, Frm_Storage_Fixed_Len_File> {
public:
    Aps_Cover_Note* Insert(Aps_Cover_Note* note) override;
    Aps_Cover_Note* Update(Aps_Cover_Note* note) override;
    using Frm_Container<Aps_Cover_Note>::Insert;
    using Frm_Container<Aps_Cover_Note>::Update;
};
