// OLE data: what a data source caches is read back through the system's data-object
// interface and COleDataObject, byte for byte, in copies the reader owns.
#include <gtest/gtest.h>

#include <afxole.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Returns an unlocked block that the caller owns. It holds just the given bytes; no terminating
// null is added.
HGLOBAL GlobalWith(const std::string& bytes) {
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(::GlobalLock(hGlobal), bytes.data(), bytes.size());
    ::GlobalUnlock(hGlobal);
    return hGlobal;
}

// The bytes of a block the test owns, which it frees.
std::string TakeBytes(HGLOBAL hGlobal) {
    // A null handle gives a readable text, so a failed read shows up as a mismatch in the
    // comparison.
    if (!hGlobal) return "<null>";
    // The length comes from the block, not from a terminator, so null bytes inside the data are
    // compared too.
    const std::string bytes(static_cast<const char*>(::GlobalLock(hGlobal)), ::GlobalSize(hGlobal));
    ::GlobalUnlock(hGlobal);
    ::GlobalFree(hGlobal);
    return bytes;
}

// Registered formats get their number at run time; the same name gives the same number throughout
// the session.
const CLIPFORMAT kPrivateFormat = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Kv Test Format"));

// OLE is started and ended around each test. The sources and data objects are locals of the test
// bodies, so they are gone before TearDown ends OLE.
class OleData : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(AfxOleInit()); }
    void TearDown() override { AfxOleTerm(); }
};

}  // namespace

TEST_F(OleData, CachedBlocksAreReadBackAsCopies) {
    COleDataSource source;
    // The length 3 is given because the string would otherwise stop before its null byte. The
    // source owns a block once it is cached, so the test does not free it.
    source.CacheGlobalData(CF_TEXT, GlobalWith(std::string("hi\0", 3)));
    source.CacheGlobalData(kPrivateFormat, GlobalWith("private"));

    COleDataObject data;
    // The TRUE asks for a reference of the caller's own, which the attached object gives up when
    // it is destroyed.
    data.Attach(source.GetDataObject(TRUE));
    EXPECT_TRUE(data.IsDataAvailable(CF_TEXT));
    EXPECT_TRUE(data.IsDataAvailable(kPrivateFormat));
    EXPECT_FALSE(data.IsDataAvailable(CF_HDROP));

    HGLOBAL first = data.GetGlobalData(CF_TEXT);
    HGLOBAL second = data.GetGlobalData(CF_TEXT);
    EXPECT_NE(first, second) << "each reader gets a block of its own";
    EXPECT_EQ(std::string("hi\0", 3), TakeBytes(first));
    EXPECT_EQ(std::string("hi\0", 3), TakeBytes(second));
    EXPECT_EQ("private", TakeBytes(data.GetGlobalData(kPrivateFormat)));
    EXPECT_EQ(nullptr, data.GetGlobalData(CF_HDROP));

    // Caching a format again replaces its block. The data object was attached before that and
    // still sees the new bytes, and later the emptying: it reads from the source's current cache.
    source.CacheGlobalData(CF_TEXT, GlobalWith("replaced"));
    EXPECT_EQ("replaced", TakeBytes(data.GetGlobalData(CF_TEXT)));
    source.Empty();
    EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));
}

TEST_F(OleData, TheSystemsInterfaceAnswersAsOleExpects) {
    COleDataSource source;
    source.CacheGlobalData(CF_TEXT, GlobalWith("text"));
    source.CacheGlobalData(kPrivateFormat, GlobalWith("p"));
    // No reference is taken with FALSE, so the pointer is not released here and is used only while
    // the source lives.
    IDataObject* object = source.GetDataObject(FALSE);

    // The format is cached, but only as global memory: asking for a stream fails on the medium,
    // while the format below fails as unknown.
    FORMATETC wrongMedium = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    EXPECT_EQ(DV_E_TYMED, object->QueryGetData(&wrongMedium));
    FORMATETC unknown = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(DV_E_FORMATETC, object->QueryGetData(&unknown));

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(S_OK, object->EnumFormatEtc(DATADIR_GET, &formats));
    FORMATETC listed[4] = {};
    ULONG count = 0;
    // Four are asked for and only two exist, so the count is what tells how many entries were
    // filled. They come in the order of caching.
    formats->Next(4, listed, &count);
    formats->Release();
    ASSERT_EQ(2u, count);
    EXPECT_EQ(CF_TEXT, listed[0].cfFormat);
    EXPECT_EQ(kPrivateFormat, listed[1].cfFormat);
    EXPECT_EQ(static_cast<DWORD>(TYMED_HGLOBAL), listed[0].tymed);

    FORMATETC text = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM small = {TYMED_HGLOBAL, {}, nullptr};
    // GetDataHere fills a block the caller provides. Two bytes cannot hold the four of "text", so
    // it fails, and the block is still the test's to free.
    small.hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, 2);
    EXPECT_EQ(STG_E_MEDIUMFULL, object->GetDataHere(&text, &small));
    ::GlobalFree(small.hGlobal);
    STGMEDIUM room = {TYMED_HGLOBAL, {}, nullptr};
    // Four bytes are just enough, as no terminator is stored.
    room.hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_EQ(S_OK, object->GetDataHere(&text, &room));
    EXPECT_EQ("text", TakeBytes(room.hGlobal));
}

TEST_F(OleData, TheDataObjectOutlivesItsSource) {
    IDataObject* kept = nullptr;
    {
        // The source is destroyed at the end of this block, before the data is read; the reference
        // taken with TRUE keeps the data object and its cache alive.
        COleDataSource source;
        source.CacheGlobalData(CF_TEXT, GlobalWith("kept"));
        kept = source.GetDataObject(TRUE);
    }
    COleDataObject data;
    data.Attach(kept);
    EXPECT_EQ("kept", TakeBytes(data.GetGlobalData(CF_TEXT)));
}

namespace {

// A data object that keeps its memory and names itself to release the medium, as some
// sources do: a reader must copy the block before the medium is released.
class LendingDataObject : public IDataObject {
public:
    // Starts at 1 for the test's own hold on the object.
    LONG references = 1;
    LONG releasesByMedium = 0;
    HGLOBAL block = GlobalWith("lent");

    ~LendingDataObject() { ::GlobalFree(block); }
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    // Never deletes, because the object lives on the test's stack; it counts the calls so that the
    // test can check them.
    STDMETHODIMP_(ULONG) Release() override {
        ++releasesByMedium;
        return --references;
    }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM* medium) override {
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        // With pUnkForRelease set, ReleaseStgMedium calls Release on this object and leaves the
        // block alone. The AddRef below pays for that call: the count goes from 1 to 2 and back to
        // 1.
        medium->pUnkForRelease = this;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return S_OK; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

}  // namespace

TEST_F(OleData, LentMemoryIsCopiedForTheReader) {
    LendingDataObject lender;
    COleDataObject data;
    // FALSE leaves the reference with the test, so the data object must not release the lender,
    // neither in Release nor when destroyed.
    data.Attach(&lender, FALSE);
    HGLOBAL copy = data.GetGlobalData(CF_TEXT);
    // The blocks have to differ: TakeBytes frees the copy, and the lender's destructor frees its
    // own.
    EXPECT_NE(lender.block, copy);
    EXPECT_EQ("lent", TakeBytes(copy));
    EXPECT_EQ(1, lender.releasesByMedium) << "the medium went back to its lender";
    EXPECT_EQ(1, lender.references);
    data.Release();
    EXPECT_EQ(1, lender.references) << "attached without automatic release";
}
