#include "wnd_text_layout_cache.h"

#include <usp10.h>
#include <string.h>
#include <wchar.h>

#include <mutex>
#include <vector>

namespace {

// The font as the script functions tell one font from another: its whole description, with
// nothing after the end of the face name. False when the handle is no font.
bool DescribeFont(HFONT hFont, LOGFONTW* pDescription) {
    *pDescription = {};
    if (::GetObjectW(hFont, sizeof(*pDescription), pDescription) != sizeof(*pDescription)) return false;
    const size_t length = wcsnlen(pDescription->lfFaceName, LF_FACESIZE);
    for (size_t i = length; i < LF_FACESIZE; ++i) pDescription->lfFaceName[i] = L'\0';
    return true;
}

struct HeldCache {
    LOGFONTW description;
    SCRIPT_CACHE cache;
};

// Never destroyed and never freed: a window may be given a font while the process ends, and
// a program uses a handful of fonts.
std::mutex& HeldLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}
std::vector<HeldCache>& Held() {
    static std::vector<HeldCache>* held = new std::vector<HeldCache>;
    return *held;
}

// Lays out a sample of Latin text with the font selected, as an edit box does. The cache reads
// the font's typographic tables for a kind of script the first time text of that kind is laid
// out, and Wine fills them in without a lock: two threads sharing a cache that still lacks them
// write them at once. Filled here, under the lock, the tables of the text the program shows are
// there before the cache is shared, and the users only read them.
void FillWithLatinText(HDC hDC) {
    static const wchar_t kSample[] = L"Aa Zz 09 ,.:;!?-()";
    SCRIPT_STRING_ANALYSIS analysis = nullptr;
    const int length = static_cast<int>(wcslen(kSample));
    if (SUCCEEDED(::ScriptStringAnalyse(hDC, kSample, length, length * 3 / 2 + 16, -1,
                                        SSA_LINK | SSA_FALLBACK | SSA_GLYPHS, -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, &analysis)))
        ::ScriptStringFree(&analysis);
}

}  // namespace

void KvHoldTextLayoutCache(HFONT hFont) {
    LOGFONTW description;
    if (!hFont || !DescribeFont(hFont, &description)) return;
    std::lock_guard<std::mutex> hold(HeldLock());
    for (const HeldCache& held : Held())
        if (memcmp(&held.description, &description, sizeof(description)) == 0) return;

    HDC hDC = ::CreateCompatibleDC(nullptr);
    if (!hDC) return;
    const HGDIOBJ hOldFont = ::SelectObject(hDC, hFont);
    SCRIPT_CACHE cache = nullptr;
    long height = 0;
    const HRESULT hr = ::ScriptCacheGetHeight(hDC, &cache, &height);
    if (SUCCEEDED(hr) && cache) FillWithLatinText(hDC);
    ::SelectObject(hDC, hOldFont);
    ::DeleteDC(hDC);
    if (SUCCEEDED(hr) && cache) Held().push_back({description, cache});
}
