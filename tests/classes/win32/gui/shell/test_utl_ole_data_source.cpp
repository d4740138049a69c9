// The data of a drag, byte for byte: the file list (CF_HDROP) holds the files only, the text
// (CF_TEXT) every item; each format is offered once something of its kind was added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/win32/gui/dragdrop/utl_ole_data_source.h"

#include <shellapi.h>

namespace {

// The bytes of a format as a drop target reads them; "<none>" when it is not offered.
std::string Rendered(Utl_Ole_Data_Source& source, CLIPFORMAT format) {
    COleDataObject data;
    // By default Attach makes data release the pointer when it is done, hence TRUE here;
    // OfferedFormats releases no data object and passes FALSE.
    data.Attach(source.GetDataSource().GetDataObject(TRUE));
    HGLOBAL hGlobal = data.GetGlobalData(format);
    if (!hGlobal) return "<none>";
    // Takes the size from the block and keeps embedded zeros, so bytes beyond the expected end
    // would show up in a comparison.
    const std::string bytes(static_cast<const char*>(::GlobalLock(hGlobal)), ::GlobalSize(hGlobal));
    ::GlobalUnlock(hGlobal);
    ::GlobalFree(hGlobal);
    return bytes;
}

// The DROPFILES header the file list starts with: list at offset 20, point 0,0, ANSI.
std::string FileListHeader() {
    const unsigned char header[20] = {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return std::string(reinterpret_cast<const char*>(header), sizeof header);
}

std::vector<CLIPFORMAT> OfferedFormats(Utl_Ole_Data_Source& source) {
    IEnumFORMATETC* formats = nullptr;
    std::vector<CLIPFORMAT> offered;
    if (source.GetDataSource().GetDataObject(FALSE)->EnumFormatEtc(DATADIR_GET, &formats) != S_OK) return offered;
    FORMATETC format;
    while (formats->Next(1, &format, nullptr) == S_OK) offered.push_back(format.cfFormat);
    formats->Release();
    return offered;
}

}  // namespace

TEST(DragData, FilesAndATextRenderByteForByte) {
    Utl_Ole_Data_Source source;
    // addFile returns the number of files so far.
    EXPECT_EQ(1, source.addFile("C:\\a.txt"));
    EXPECT_EQ(2, source.addFile("C:\\b.txt"));
    source.addText("hi");
    source.render();

    // Each name ends in a zero and one more zero closes the list: 8 + 1 + 8 + 1 + 1 = 19 after the
    // header. The text has no header and adds hi: 9 + 9 + 2 + 1 + 1 = 22.
    const std::string files = FileListHeader() + std::string("C:\\a.txt\0C:\\b.txt\0\0", 19);
    EXPECT_EQ(files, Rendered(source, CF_HDROP)) << "the text is no file name";
    EXPECT_EQ(std::string("C:\\a.txt\0C:\\b.txt\0hi\0\0", 22), Rendered(source, CF_TEXT));
    const std::vector<CLIPFORMAT> order = {CF_HDROP, CF_TEXT};
    EXPECT_EQ(order, OfferedFormats(source));
}

TEST(DragData, TheShellReadsTheFileList) {
    Utl_Ole_Data_Source source;
    source.addFile("C:\\folder\\first file.txt");
    source.addText("not a file");
    source.addFile("D:\\second");
    source.render();
    COleDataObject data;
    data.Attach(source.GetDataSource().GetDataObject(TRUE));
    // The caller owns this handle, so it is freed at the end, after the shell has read the names.
    HGLOBAL hDrop = data.GetGlobalData(CF_HDROP);
    ASSERT_NE(nullptr, hDrop);
    char name[MAX_PATH];
    // Index 0xFFFFFFFF asks for the number of files; the text added between the two must not shift
    // their indexes.
    ASSERT_EQ(2u, ::DragQueryFileA(static_cast<HDROP>(hDrop), 0xFFFFFFFF, nullptr, 0));
    ::DragQueryFileA(static_cast<HDROP>(hDrop), 0, name, MAX_PATH);
    EXPECT_STREQ("C:\\folder\\first file.txt", name);
    ::DragQueryFileA(static_cast<HDROP>(hDrop), 1, name, MAX_PATH);
    EXPECT_STREQ("D:\\second", name);
    ::GlobalFree(hDrop);
}

TEST(DragData, FormatsAreOfferedByWhatWasAdded) {
    Utl_Ole_Data_Source texts;
    texts.addText("one");
    texts.addText("two");
    texts.render();
    EXPECT_EQ("<none>", Rendered(texts, CF_HDROP));
    EXPECT_EQ(std::string("one\0two\0\0", 9), Rendered(texts, CF_TEXT));

    Utl_Ole_Data_Source files;
    files.addFile("C:\\only.txt");
    files.render();
    EXPECT_EQ(FileListHeader() + std::string("C:\\only.txt\0\0", 13), Rendered(files, CF_HDROP));
    EXPECT_EQ("<none>", Rendered(files, CF_TEXT));

    Utl_Ole_Data_Source textFirst;
    textFirst.addText("t");
    textFirst.addFile("C:\\f");
    // A second text joins the existing format instead of adding another entry.
    textFirst.addText("u");
    textFirst.render();
    const std::vector<CLIPFORMAT> order = {CF_TEXT, CF_HDROP};
    EXPECT_EQ(order, OfferedFormats(textFirst)) << "in the order first asked for";

    Utl_Ole_Data_Source nothing;
    // With nothing added, render must still work and offer no format.
    nothing.render();
    EXPECT_TRUE(OfferedFormats(nothing).empty());
}

TEST(DragData, RenderingAgainReplacesTheBlocks) {
    Utl_Ole_Data_Source source;
    source.addFile("C:\\a");
    source.render();
    // Files from before the first render stay in the list, so the second render must hold both
    // names: 4 + 1 + 4 + 2 = 11 bytes.
    source.addFile("C:\\b");
    source.render();
    EXPECT_EQ(FileListHeader() + std::string("C:\\a\0C:\\b\0\0", 11), Rendered(source, CF_HDROP));
    // One entry shows that the second block took the place of the first.
    EXPECT_EQ(1u, OfferedFormats(source).size());
}
