// The program's Windows resource (icon group, version information, manifest),
// compiled with windres into this test and read back through the Windows API
// the way Explorer and the taskbar read it. Built and run under Wine by
// tests/shell/platform/win/run-win32-tests.sh; EXPECTED_VERSION is the
// project's version.
#include "tests/shell/platform/win/WinCheck.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#ifndef EXPECTED_VERSION
#error "EXPECTED_VERSION (\"major.minor.patch\") must be defined"
#endif

namespace {

using quelvaro::wincheck::summary;

struct Version
{
    unsigned major = 0, minor = 0, patch = 0;
};

Version expectedVersion()
{
    Version v;
    // Fields that do not match stay 0; for example, "1.2" gives patch 0.
    std::sscanf(EXPECTED_VERSION, "%u.%u.%u", &v.major, &v.minor, &v.patch);
    return v;
}

std::wstring widen(const char *text)
{
    // Each byte becomes one wchar_t, which is correct for ASCII text such as a version string.
    return std::wstring(text, text + std::strlen(text));
}

// Reads this executable's own version resource. The vector comes back empty when the resource has
// no size or cannot be read.
std::vector<unsigned char> ownVersionInfo()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    std::vector<unsigned char> data(size);
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, data.data()))
        data.clear();
    return data;
}

std::wstring stringValue(std::vector<unsigned char> &info, const wchar_t *block, const wchar_t *key)
{
    const std::wstring query = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + key;
    wchar_t *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void **>(&value), &length) ||
        !value)
        return L"<missing>";
    // The reported length counts the terminating null, so one is dropped; a length of 0 gives an
    // empty string.
    return std::wstring(value, length > 0 ? length - 1 : 0);
}

// Needs locals named info and block in scope, and prints the actual text only when it differs.
#define CHECK_TEXT(key, expected)                                                                  \
    do {                                                                                           \
        const std::wstring actual = stringValue(info, block, key);                                 \
        CHECK(actual == (expected));                                                               \
        if (actual != (expected))                                                                  \
            std::printf("  %ls is \"%ls\"\n", key, actual.c_str());                                \
    } while (0)

void versionInformation()
{
    std::vector<unsigned char> info = ownVersionInfo();
    CHECK(!info.empty());
    if (info.empty())
        return;

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    CHECK(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    if (!fixed)
        return;
    const Version v = expectedVersion();
    CHECK_EQ(fixed->dwSignature, 0xFEEF04BD);
    // Major goes in the high word and minor in the low word of the MS half, and patch goes in the
    // high word of the LS half. For example, 1.4.2 gives MS 0x00010004 and LS 0x00020000.
    CHECK_EQ(fixed->dwFileVersionMS, (v.major << 16) | v.minor);
    CHECK_EQ(fixed->dwFileVersionLS, v.patch << 16);
    CHECK_EQ(fixed->dwProductVersionMS, (v.major << 16) | v.minor);
    CHECK_EQ(fixed->dwProductVersionLS, v.patch << 16);
    CHECK_EQ(fixed->dwFileType, VFT_APP);

    // The language and code page Explorer looks the texts up by.
    struct Translation
    {
        WORD language, codePage;
    } *translation = nullptr;
    CHECK(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                         reinterpret_cast<void **>(&translation), &length));
    if (!translation)
        return;
    CHECK_EQ(translation->language, 0x0409);
    CHECK_EQ(translation->codePage, 1200);

    wchar_t block[9];
    // The block name is eight hex digits plus the null. For example, 0x0409 and 1200 (0x04b0) give
    // "040904b0".
    std::swprintf(block, 9, L"%04x%04x", translation->language, translation->codePage);
    const std::wstring version = widen(EXPECTED_VERSION);
    CHECK_TEXT(L"CompanyName", L"quelvaro");
    CHECK_TEXT(L"FileDescription", L"Quelvaro");
    CHECK_TEXT(L"FileVersion", version);
    CHECK_TEXT(L"InternalName", L"quelvaro");
    CHECK_TEXT(L"OriginalFilename", L"quelvaro.exe");
    CHECK_TEXT(L"ProductName", L"Quelvaro");
    CHECK_TEXT(L"ProductVersion", version);
}

#pragma pack(push, 2)
// Packed to 2 bytes to match the group-icon resource layout, so id follows bytes with no padding
// and each entry is 14 bytes.
struct GroupIconEntry
{
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct GroupIcon
{
    WORD reserved, type, count;
    // Declared with one entry; the remaining count - 1 entries follow it in the resource data.
    GroupIconEntry entries[1];
};
#pragma pack(pop)

void iconGroup()
{
    // By the name Qt gives its window classes' icon.
    HRSRC found = FindResourceW(nullptr, L"IDI_ICON1", RT_GROUP_ICON);
    CHECK(found != nullptr);
    if (!found)
        return;
    const auto *group = static_cast<const GroupIcon *>(LockResource(LoadResource(nullptr, found)));
    CHECK(group != nullptr);
    if (!group)
        return;
    CHECK_EQ(group->type, 1);
    CHECK_EQ(group->count, 7);
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    // Also capped at 7, so a larger count cannot index past sizes.
    for (int i = 0; i < group->count && i < 7; ++i) {
        const GroupIconEntry &entry = group->entries[i];
        // A width of 0 stands for 256.
        CHECK_EQ(entry.width == 0 ? 256 : entry.width, sizes[i]);
        CHECK_EQ(entry.bitCount, 32);
        HRSRC image = FindResourceW(nullptr, MAKEINTRESOURCEW(entry.id), RT_ICON);
        CHECK(image != nullptr);
        if (!image)
            continue;
        // Each image's resource size must equal the byte count the group entry gives for it.
        CHECK_EQ(SizeofResource(nullptr, image), entry.bytes);
        const auto *bytes =
            static_cast<const unsigned char *>(LockResource(LoadResource(nullptr, image)));
        // Every image must be stored as PNG, starting with the 8-byte PNG signature.
        CHECK(bytes && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0);
    }

    // The system decodes it at the sizes the taskbar and the title use.
    for (int size : {16, 32, 48}) {
        // The system chooses and decodes an entry for the requested size; the colour bitmap's
        // width shows what it produced.
        HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"IDI_ICON1",
                                                   IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        CHECK(icon != nullptr);
        ICONINFO iconInfo{};
        if (icon && GetIconInfo(icon, &iconInfo)) {
            BITMAP bitmap{};
            GetObjectW(iconInfo.hbmColor, sizeof bitmap, &bitmap);
            CHECK_EQ(bitmap.bmWidth, size);
            // GetIconInfo hands back copies of both bitmaps, which the caller deletes.
            DeleteObject(iconInfo.hbmColor);
            DeleteObject(iconInfo.hbmMask);
        }
        if (icon)
            DestroyIcon(icon);
    }
}

void manifest()
{
    // Resource id 1 of type RT_MANIFEST is where an executable's own manifest is looked up.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_MANIFEST);
    CHECK(found != nullptr);
    if (!found)
        return;
    const auto *text = static_cast<const char *>(LockResource(LoadResource(nullptr, found)));
    const std::string manifest(text, SizeofResource(nullptr, found));
    // A plain substring search, not an XML parse: each part only has to appear somewhere in the
    // text.
    for (const char *part : {"Microsoft.Windows.Common-Controls", "version=\"6.0.0.0\"",
                             "level=\"asInvoker\"", "PerMonitorV2",
                             // Windows 10 and 11
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        CHECK(manifest.find(part) != std::string::npos);
}

} // namespace

int main()
{
    versionInformation();
    iconGroup();
    manifest();
    // The exit status comes from summary, after all three groups of checks have run.
    return summary();
}
