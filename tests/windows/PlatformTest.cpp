#include "AtomicFile.h"
#include "PreciseSleep.h"
#include "ProgramName.h"
#include "SettingsFolders.h"
#include "TestSupport.h"
#include "WideText.h"

#include <gtest/gtest.h>
#include <windows.h>


namespace {

long long counterNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double millisecondsSince(long long start)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counterNow() - start) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The names in folder, but "." and "..".
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(widen(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = narrow(found.cFileName);
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

TEST(WideText, RoundTripsUtf8ThroughUtf16)
{
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x8E\xB8";
    EXPECT_EQ(widen(text), L"Gr\u00FC\u00DFe \u20AC \U0001F3B8");
    EXPECT_EQ(narrow(widen(text)), text);
    // Windows' words, which differ between its versions and Wine, end as
    // strerror's do: without a full stop or a line end.
    const std::string error = windowsErrorText(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(std::string(".\r\n ").find(error.back()), std::string::npos) << error;
}

TEST(AtomicFile, WritesReplacesAndLeavesNoTemporaryFileUnderAUnicodeName)
{
    const std::string folder = freshTemporaryFile("keysend \xC3\xBC\xE2\x82\xAC");
    const std::string path = folder + "\\deeper\\keysend.conf";
    EXPECT_EQ(createFolderFor(path), "");
    EXPECT_EQ(createFolderFor(path), "");
    EXPECT_EQ(whyCannotCreate(path), "");
    EXPECT_EQ(writeFileAtomically(path, "port = ftdi\n"), "");
    EXPECT_EQ(writeFileAtomically(path, "port = io:0x378\r\n"), "");
    EXPECT_EQ(fileText(path), "port = io:0x378\r\n");
    EXPECT_EQ(namesIn(folder + "\\deeper"), std::vector<std::string>{"keysend.conf"});
}

TEST(AtomicFile, AFolderThatIsNotThereIsSaid)
{
    const std::string path = freshTemporaryFile("no-folder") + "\\keysend.conf";
    const std::string expected = "cannot write " + path + ": " + windowsErrorText(ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(whyCannotCreate(path), expected);
    EXPECT_EQ(writeFileAtomically(path, "x"), expected);
}

// Never shorter than asked, measured with the counter the fake drivers log
// with; how much longer depends on the machine and is not asserted.
TEST(PreciseSleep, NeverEndsEarly)
{
    for (int ms : {1, 2, 5, 15, 16, 31}) {
        const long long start = counterNow();
        sleepPrecisely(ms, [] { return false; });
        EXPECT_GE(millisecondsSince(start), ms) << ms << " ms";
    }
}

TEST(PreciseSleep, AsksWhetherItIsCutShortBeforeItSleeps)
{
    static int asked = 0;
    sleepPrecisely(60000, [] { return ++asked > 0; });
    EXPECT_EQ(asked, 1);
}

TEST(SettingsFolders, AreTheUsersAppDataAndTheMachinesProgramData)
{
    setVariable("APPDATA", "C:\\Users\\J\xC3\xBCrgen\\AppData\\Roaming");
    setVariable("PROGRAMDATA", "C:\\ProgramData");
    EXPECT_EQ(userSettingsFile(), "C:\\Users\\J\xC3\xBCrgen\\AppData\\Roaming\\keysend\\keysend.conf");
    EXPECT_EQ(userSettingsFolderFile("keyweb.token"), "C:\\Users\\J\xC3\xBCrgen\\AppData\\Roaming\\keysend\\keyweb.token");
    EXPECT_EQ(systemSettingsFile("KEYSEND_TEST_SYSTEM_SETTINGS"), "C:\\ProgramData\\keysend\\keysend.conf");
    setVariable("KEYSEND_TEST_SYSTEM_SETTINGS", "D:\\test.conf");
    EXPECT_EQ(systemSettingsFile("KEYSEND_TEST_SYSTEM_SETTINGS"), "D:\\test.conf");
    setVariable("KEYSEND_TEST_SYSTEM_SETTINGS", nullptr);
}

TEST(ProgramName, IsTheProgramsFileWithoutExe)
{
    EXPECT_STREQ(programShortName(), "windows_platform_tests");
}

} // namespace
