// Folders and files whose names end in a double-byte character with "\" as its second byte,
// made and found on disk: no such character is cut in two at a separator.
#include <gtest/gtest.h>

#include <string>

#include "classes/files/fil_name.h"
#include "classes/fil_test_folder.h"
#include "classes/win32/files/fil_file.h"
#include "classes/win32/files/osc_file.h"
#include "filfixco_test_support.h"
#include "support/code_page.h"

using kv_test::kKanjiEndingInBackslash;

namespace {

class DoubleByteNamesOnDisk : public kv_test::Japanese_Code_Page_Test {};

const std::string K = kKanjiEndingInBackslash;

}  // namespace

TEST_F(DoubleByteNamesOnDisk, FoldersAreMadeAndFoundWhole) {
    kv_test::TestFolder folder;
    const CString deep = folder / (K + "\\" + K + "sub\\" + K).c_str();
    Fil_FileSystem_Name name(deep + "\\file.txt");
    name.CreateDirectoryPath();
    EXPECT_TRUE(Fil_FileSystem_Name(deep).IsDirectory());
    // Only the folders named: none cut at a second byte.
    EXPECT_EQ(K, folder.List());
    EXPECT_EQ(K + "sub", folder.List(K.c_str()));

    Fil_File_Status status;
    EXPECT_TRUE(Fil_File::GetStatus(deep, status));
    EXPECT_TRUE(status.m_attributes & FILE_ATTRIBUTE_DIRECTORY);
    CString filePart;
    Osc_GetFullPathName(deep, &filePart);
    EXPECT_EQ(K, std::string(static_cast<LPCTSTR>(filePart)));
}

TEST_F(DoubleByteNamesOnDisk, AFixedLengthFileInSuchAFolderIsMadeInIt) {
    kv_test::TestFolder folder;
    folder.MakeFolder(K.c_str());
    kv_test::Fixed_Record::layout = kv_test::Fixed_Record_Layout();
    kv_test::Fixed_Record::layout.directory = folder / K.c_str();
    kv_test::Fixed_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    kv_test::Fixed_Record a("A", 1);
    store.Insert(&a);
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(folder / K.c_str())) + "\\Deliveries.Dat",
              std::string(static_cast<LPCTSTR>(store.GetPath())));
    EXPECT_EQ("Deliveries.Dat", folder.List(K.c_str()));
    store.Refresh();
}
