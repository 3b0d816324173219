// The icon and version resource the Windows program carries, checked in this executable, which is given the same one.
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <windows.h>

namespace {
// Takes the first "version" string found anywhere in the text, without parsing the JSON, so the
// program's own version has to come before any nested one. An unreadable file gives an empty
// result, which the test rejects.
std::string manifestVersion() {
    std::ifstream in(KORVEX_MANIFEST_PATH);
    std::stringstream text;
    text << in.rdbuf();
    std::smatch match;
    // The match keeps iterators into this string, so it must be a named object that outlives the
    // search.
    const std::string json = text.str();
    return std::regex_search(json, match, std::regex(R"re("version"\s*:\s*"([^"]+)")re")) ? match[1].str() : "";
}

// Copies byte by byte, which is correct only for ASCII input.
std::wstring widen(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}
} // namespace

TEST(ProgramResourceWin, VersionOfTheManifestAndTheIcon) {
    const std::string version = manifestVersion();
    ASSERT_FALSE(version.empty()) << KORVEX_MANIFEST_PATH;

    wchar_t self[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(self, &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    std::string info(size, '\0');
    ASSERT_TRUE(::GetFileVersionInfoW(self, 0, size, info.data()));

    // The value pointer leads into info, so the text is copied out. In the path, 0409 is US
    // English and 04b0 is code page 1200, Unicode. A missing entry gives an empty string and fails
    // its comparison.
    const auto text = [&](const wchar_t* name) {
        wchar_t* value = nullptr;
        UINT length = 0;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
        return ::VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) && value
                   ? std::wstring(value)
                   : std::wstring();
    };
    EXPECT_EQ(text(L"ProductVersion"), widen(version));
    EXPECT_EQ(text(L"FileVersion"), widen(version));
    EXPECT_EQ(text(L"ProductName"), L"Korvex");
    EXPECT_EQ(text(L"OriginalFilename"), L"korvex.exe");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed);
    const std::string numeric = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numeric, version);

    EXPECT_NE(::FindResourceW(nullptr, L"IDI_APP_ICON", MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */), nullptr);
    const HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), L"IDI_APP_ICON");
    EXPECT_NE(icon, nullptr);
}
