/*
 * Writes, reads and captions a short note, and guards the container that keeps it. Write and Read
 * mirror one text form, so a change in order or framing has to be made in both, and SlotLength has
 * to follow because it adds up the same layout piece by piece. The container's Insert and Update
 * check the size limits before the base class runs, so a refused note does not reach it.
 */
#include "settings/aps_cover_note.h"

#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "settings/aps_record_io.h"

namespace {

// The captions' words by mode, as the program has always shown them.
const char* CaptionWords(int mode) {
    switch (mode) {
    case Aps_Cover_Note::NoteTo:
        return "Note to  ";
    case Aps_Cover_Note::CoverNoteFrom:
        return "Cover Note from  ";
    case Aps_Cover_Note::NoteFrom:
        return "Note from ";
    default:
        return "Cover Note to ";
    }
}

void RefuseIfTooLarge(const Aps_Cover_Note* note, const char* method) {
    // A null note skips the check and goes on to the base class. The limits are inclusive: 10000
    // bytes of content fit, 10001 throw.
    if (note && !note->Fits()) {
        CString description;
        description.Format("The size of notes is limited to %d characters, this note has %d.",
                           Aps_Cover_Note::kMaxContentLength, note->getContent().GetLength());
        EXC_THROW(new Exc_Bad_Parameter("Aps_Cover_Note_Container", method, "note", description));
    }
}

}  // namespace

Aps_Cover_Note::Aps_Cover_Note(const CString& text) : m_text(text) {}

std::ostream& Aps_Cover_Note::Write(std::ostream& os) const {
    return os << Stm_OutVersion(kVersion) << Stm_OutOpen << m_text << Stm_OutSeparator << m_content
              << Stm_OutSeparator << Stm_OutClose << Stm_OutLineEnd;
}

std::istream& Aps_Cover_Note::Read(std::istream& is) {
    if (!Aps_ReadKnownVersion(is, kVersion, "Aps_Cover_Note")) return is;
    CString text;
    Gfc_Buffer content;
    is >> Stm_InOpen;
    Gfc_ReadString(is, text, kMaxTextLength) >> Stm_InSeparator;
    Gfc_ReadBuffer(is, content, kMaxContentLength) >> Stm_InSeparator >> Stm_InClose >> Stm_InLineEnd;
    // Both fields went into locals, so leaving here keeps the old text, content and mode together.
    if (!is) return is;
    m_text = text;
    m_content = content;
    m_mode = CoverNoteTo;
    return is;
}

int Aps_Cover_Note::Compare(const Gfc_Contained&) const { return 0; }

int Aps_Cover_Note::GetRecordLength() const { return SlotLength(); }

bool Aps_Cover_Note::Fits() const {
    return m_text.GetLength() <= kMaxTextLength && m_content.GetLength() <= kMaxContentLength;
}

CString Aps_Cover_Note::getCaption(const CString& entryName) const {
    // Some of the words end in two blanks: one blank stands before the name.
    CString words(CaptionWords(m_mode));
    words.TrimRight();
    return words + " " + entryName;
}

int Aps_Cover_Note::SlotLength() {
    // "-2 ," "< 1 >" "(" "(255 ,0 ," text ")" " ," "(10000 ," content ")" " ," ")" "\n"
    const int status = 4;
    const int version = 5;
    const int text = 1 + static_cast<int>(std::to_string(kMaxTextLength).size()) + 5 + kMaxTextLength + 1;
    const int content = 1 + static_cast<int>(std::to_string(kMaxContentLength).size()) + 2 + kMaxContentLength + 1;
    // With limits of 255 and 10000, text is 1+3+5+255+1 = 265 and content is 1+5+2+10000+1 =
    // 10009, so the slot takes 4+5+1+265+2+10009+2+1+1 = 10290 bytes. Changing a limit changes the
    // record length too.
    return status + version + 1 + text + 2 + content + 2 + 1 + 1;
}

Aps_Cover_Note* Aps_Cover_Note_Container::Insert(Aps_Cover_Note* note) {
    RefuseIfTooLarge(note, "Insert");
    return Frm_Container<Aps_Cover_Note>::Insert(note);
}

Aps_Cover_Note* Aps_Cover_Note_Container::Update(Aps_Cover_Note* note) {
    RefuseIfTooLarge(note, "Update");
    return Frm_Container<Aps_Cover_Note>::Update(note);
}
