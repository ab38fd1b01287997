/*
 * Tests loading and saving the program's settings in Velkaro.ini in a temporary folder.
 * loadAppSettings reads and clamps every value and creates the Down and cache folders, but never
 * writes the file. Each save function writes only its own group of keys, so values fixed up in
 * memory reach the file only through the group that owns them. The password is stored as Base64 of
 * its ANSI code page bytes. The code page is process-wide state, so the fixture resets it to CP949
 * around each test.
 */
#include "store/app_settings_store.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/temp_dir.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "store/stored_password.h"

namespace velkaro {
namespace {

using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

class AppSettingsStoreTest : public ::testing::Test {
 protected:
  // Loading a file whose AnsiCodePage is CP1252 changes the process-wide page, so every test
  // begins and ends on CP949.
  void SetUp() override { setAnsiCodePage("CP949"); }
  void TearDown() override { setAnsiCodePage("CP949"); }

  std::string folder() const { return dir_.str(); }
  std::string ini() const { return settingsIniPath(folder()); }
  std::u16string down() const { return fromUtf8(folder() + "/Down"); }
  std::u16string stored(const char16_t* key) const {
    // "<missing>" tells an absent key apart from a key stored with an empty value.
    return iniGetString(ini(), u"ApplSet", key, u"<missing>");
  }

  TempDir dir_;
};

TEST_F(AppSettingsStoreTest, FirstStartWithoutFileGivesDefaultsAndCreatesFolders) {
  const AppSettings s = loadAppSettings(folder());
  EXPECT_EQ(ini(), folder() + "/Velkaro.ini");
  EXPECT_EQ(s.programFolder, folder());
  EXPECT_EQ(s.retry, 3);
  EXPECT_EQ(s.retryTime, 10);
  EXPECT_EQ(s.email, kDefaultEMail);
  EXPECT_EQ(s.download, down());
  EXPECT_TRUE(s.keepConnect);
  EXPECT_FALSE(s.bell);
  EXPECT_TRUE(s.passive);
  EXPECT_EQ(s.keepTime, 3);
  EXPECT_EQ(s.asciiFile, u"HTM,HTML,C,CPP,H,CGI,TXT,NFO,PAS,XML,PHP,SQL,JS");
  EXPECT_EQ(s.lastServer, u"");
  EXPECT_EQ(s.lastUser, u"");
  EXPECT_EQ(s.lastPassword, u"");
  EXPECT_EQ(s.lastPort, 21);
  EXPECT_TRUE(s.lastLogin);
  EXPECT_FALSE(s.relative);
  EXPECT_TRUE(s.pasv);
  EXPECT_FALSE(s.noCache);
  EXPECT_FALSE(s.useUtf8);
  EXPECT_TRUE(s.searchCache);
  EXPECT_EQ(s.siteFolderIndex, 0);
  EXPECT_EQ(s.ansiCodePage, "CP949");
  EXPECT_EQ(s.transferMode, TransferMode::Automatic);
  EXPECT_EQ(s.afterTransferAction, AfterTransferAction::None);
  // Loading creates the Down and cache folders even though it writes no settings file.
  EXPECT_TRUE(std::filesystem::is_directory(folder() + "/Down"));
  EXPECT_TRUE(std::filesystem::is_directory(folder() + "/cache"));
  // Loading only reads.
  EXPECT_FALSE(std::filesystem::exists(ini()));
  // The default address has the form user@domain.
  const std::u16string email = s.email;
  const auto at = email.find(u'@');
  ASSERT_NE(at, std::u16string::npos);
  EXPECT_GT(at, 0u);
  EXPECT_NE(email.find(u'.', at), std::u16string::npos);
}

TEST_F(AppSettingsStoreTest, DownloadFallbackStaysInMemoryUntilTheGeneralPageSaves) {
  const std::string gone = folder() + "/deleted folder";
  // The stored Download folder does not exist, so the loaded value falls back to the program
  // folder's Down while the file keeps the old path.
  writeFileBytes(ini(), "[ApplSet]\nDownload=" + gone + "\nRetry=4\n");
  AppSettings s = loadAppSettings(folder());
  EXPECT_EQ(s.download, down());
  EXPECT_EQ(stored(u"Download"), fromUtf8(gone));
  // Other group writes leave Download alone.
  ASSERT_TRUE(saveAdvancedSettings(s));
  ASSERT_TRUE(saveLoginSettings(s));
  EXPECT_EQ(stored(u"Download"), fromUtf8(gone));
  // Confirming the general page stores what it shows.
  ASSERT_TRUE(saveGeneralSettings(s));
  EXPECT_EQ(stored(u"Download"), down());
}

TEST_F(AppSettingsStoreTest, ExistingDownloadFolderIsKeptAndAFileIsNoFolder) {
  // An existing folder with a Korean name is kept as is, but a path that names a plain file is not
  // a folder and falls back to Down.
  std::filesystem::create_directory(folder() + "/받은 파일");
  writeFileBytes(ini(), "[ApplSet]\nDownload=" + folder() + "/받은 파일\n");
  EXPECT_EQ(loadAppSettings(folder()).download, fromUtf8(folder() + "/받은 파일"));
  writeFileBytes(folder() + "/plain", "x");
  writeFileBytes(ini(), "[ApplSet]\nDownload=" + folder() + "/plain\n");
  EXPECT_EQ(loadAppSettings(folder()).download, down());
}

// A settings file written by the Windows program in the ANSI code page.
TEST_F(AppSettingsStoreTest, AnsiSettingsFileKeepsItsKoreanDownloadFolder) {
  const std::string korean = folder() + "/받은 파일";
  std::filesystem::create_directory(korean);
  // The file is written in CP949 bytes; after saving it is wholly UTF-8, Download and EMail are
  // rewritten in place, and Retry and RetryTime are appended.
  writeFileBytes(
      ini(), toNarrow(fromUtf8("[ApplSet]\r\nDownload=" + korean + "\r\nEMail=김@example.com\r\n"),
                      CodePage::Ansi));
  AppSettings s = loadAppSettings(folder());
  EXPECT_EQ(s.download, fromUtf8(korean));
  EXPECT_EQ(s.email, u"김@example.com");
  s.retry = 5;
  ASSERT_TRUE(saveGeneralSettings(s));
  EXPECT_EQ(readFileBytes(ini()), "[ApplSet]\r\nDownload=" + korean +
                                      "\r\nEMail=김@example.com\r\nRetry=5\r\nRetryTime=10\r\n");
}

TEST_F(AppSettingsStoreTest, LoginGroupRoundTripsAKoreanPasswordAsBase64OfCp949) {
  AppSettings s = loadAppSettings(folder());
  s.lastServer = u"ftp.example.org";
  s.lastUser = u"사용자";
  s.lastPassword = u"비밀번호1";
  s.lastPort = 2121;
  s.lastRemote = u"/pub/자료";
  s.lastLocal = u"/home/me/받은 파일";
  s.lastLogin = false;
  s.relative = true;
  s.pasv = false;
  s.noCache = true;
  s.useUtf8 = true;
  ASSERT_TRUE(saveLoginSettings(s));

  // CP949 bytes BA F1 B9 D0 B9 F8 C8 A3 31.
  EXPECT_EQ(stored(u"LastPassword"), u"uvG50Ln4yKMx");
  const std::string text = readFileBytes(ini());
  EXPECT_EQ(text,
            "[ApplSet]\n"
            "LastServer=ftp.example.org\n"
            "LastUser=\xEC\x82\xAC\xEC\x9A\xA9\xEC\x9E\x90\n"
            "LastPassword=uvG50Ln4yKMx\n"
            "LastPort=2121\n"
            "LastRemote=/pub/\xEC\x9E\x90\xEB\xA3\x8C\n"
            "LastLocal=/home/me/\xEB\xB0\x9B\xEC\x9D\x80 \xED\x8C\x8C\xEC\x9D\xBC\n"
            "LastLogin=0\n"
            "Relative=1\n"
            "PASV=0\n"
            "NoCache=1\n"
            "UseUtf8=1\n");
  // The settings file created by this save gets mode 0600.
  struct stat st {};
  ASSERT_EQ(::stat(ini().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  const AppSettings back = loadAppSettings(folder());
  EXPECT_EQ(back.lastServer, s.lastServer);
  EXPECT_EQ(back.lastUser, s.lastUser);
  EXPECT_EQ(back.lastPassword, u"비밀번호1");
  EXPECT_EQ(back.lastPort, 2121);
  EXPECT_EQ(back.lastRemote, s.lastRemote);
  EXPECT_EQ(back.lastLocal, s.lastLocal);
  EXPECT_FALSE(back.lastLogin);
  EXPECT_TRUE(back.relative);
  EXPECT_FALSE(back.pasv);
  EXPECT_TRUE(back.noCache);
  EXPECT_TRUE(back.useUtf8);
}

TEST_F(AppSettingsStoreTest, PasswordFollowsTheConfiguredCodePage) {
  // AnsiCodePage is applied before LastPassword is decoded, so the same Base64 gives different
  // text under different pages.
  writeFileBytes(ini(), "[ApplSet]\nAnsiCodePage=CP1252\nLastPassword=6Q==\n");  // E9
  const AppSettings s = loadAppSettings(folder());
  EXPECT_EQ(s.ansiCodePage, "CP1252");
  EXPECT_EQ(s.lastPassword, u"é");
  // An unknown code page keeps the one in use.
  setAnsiCodePage("CP949");
  writeFileBytes(ini(), "[ApplSet]\nAnsiCodePage=NO-SUCH-PAGE\nLastPassword=x9Gx2w==\n");
  const AppSettings korean = loadAppSettings(folder());
  EXPECT_EQ(korean.ansiCodePage, "CP949");
  EXPECT_EQ(korean.lastPassword, u"한글");
}

TEST_F(AppSettingsStoreTest, StoredPasswordEdgeCases) {
  // An empty password encodes to empty; text that is not Base64, such as Korean letters or "!",
  // decodes to nullopt.
  EXPECT_EQ(encodeStoredPassword(u""), u"");
  EXPECT_EQ(decodeStoredPassword(u""), u"");
  EXPECT_EQ(encodeStoredPassword(u"한글"), u"x9Gx2w==");
  EXPECT_EQ(decodeStoredPassword(u"비밀"), std::nullopt);
  EXPECT_EQ(decodeStoredPassword(u"not base64!"), std::nullopt);
  // A broken stored password loads as empty, and the file keeps it.
  writeFileBytes(ini(), "[ApplSet]\nLastPassword=%%%\nLastUser=me\n");
  EXPECT_EQ(loadAppSettings(folder()).lastPassword, u"");
  EXPECT_EQ(loadAppSettings(folder()).lastUser, u"me");
  EXPECT_EQ(stored(u"LastPassword"), u"%%%");
}

TEST_F(AppSettingsStoreTest, NumbersAreClampedIntoTheirRanges) {
  struct Case {
    const char* ini;
    int retry, retryTime, keepTime, port;
  };
  // Values above the range are cut to its top, e.g. Retry 101 to 100 and KeepTime 61 to 60, and
  // negatives become 0. LastPort outside 1 to 65535 (0, -21 or 65536) falls back to 21 instead.
  // Text reads its leading digits: "abc" gives 0 and "7x" gives 7, while an empty KeepTime gives
  // the default 3.
  const Case cases[] = {
      {"Retry=101\nRetryTime=90001\nKeepTime=61\nLastPort=65536", 100, 90000, 60, 21},
      {"Retry=-1\nRetryTime=-5\nKeepTime=-3\nLastPort=0", 0, 0, 0, 21},
      {"Retry=100\nRetryTime=90000\nKeepTime=60\nLastPort=65535", 100, 90000, 60, 65535},
      {"Retry=abc\nRetryTime=7x\nKeepTime=\nLastPort=-21", 0, 7, 3, 21},
  };
  for (const Case& c : cases) {
    writeFileBytes(ini(), std::string("[ApplSet]\n") + c.ini + "\n");
    const AppSettings s = loadAppSettings(folder());
    EXPECT_EQ(s.retry, c.retry) << c.ini;
    EXPECT_EQ(s.retryTime, c.retryTime) << c.ini;
    EXPECT_EQ(s.keepTime, c.keepTime) << c.ini;
    EXPECT_EQ(s.lastPort, c.port) << c.ini;
  }
}

TEST_F(AppSettingsStoreTest, SwitchesReadAnyNonZeroAsOnAndLongTextsAreCut) {
  // Section and key names match in any case, BELL=2 reads as on, and the 300-character EMail is
  // cut to 256.
  writeFileBytes(ini(), "[applset]\nBELL=2\nkeepconnect=0\nSearchCache=0\nEMail=" +
                            std::string(300, 'm') + "\n");
  const AppSettings s = loadAppSettings(folder());
  EXPECT_TRUE(s.bell);
  EXPECT_FALSE(s.keepConnect);
  EXPECT_FALSE(s.searchCache);
  EXPECT_EQ(s.email, std::u16string(256, u'm'));
}

TEST_F(AppSettingsStoreTest, PageGroupsWriteTheirKeysOnly) {
  writeFileBytes(ini(), "; mine\n[ApplSet]\nLastServer=keep.example\n");
  AppSettings s = loadAppSettings(folder());
  s.retry = 5;
  s.retryTime = 0;
  s.email = u"me@example.net";
  s.keepConnect = false;
  s.bell = true;
  s.passive = false;
  s.keepTime = 9;
  s.asciiFile = u"TXT";
  s.searchCache = false;
  s.siteFolderIndex = 2;
  s.siteDataIndex = 7;
  s.transferMode = TransferMode::Binary;
  s.afterTransferAction = AfterTransferAction::Disconnect;
  ASSERT_TRUE(saveGeneralSettings(s));
  ASSERT_TRUE(saveAdvancedSettings(s));
  ASSERT_TRUE(saveSearchCacheSetting(s));
  ASSERT_TRUE(saveSiteManagerSelection(s));
  // The comment line and LastServer stay untouched, and missing keys are appended after them in
  // the order the four saves write them; searchcache is written in lowercase.
  EXPECT_EQ(readFileBytes(ini()),
            "; mine\n[ApplSet]\nLastServer=keep.example\n"
            "Retry=5\nRetryTime=0\nEMail=me@example.net\nDownload=" +
                folder() +
                "/Down\n"
                "KeepConnect=0\nBell=1\nPassive=0\nKeepTime=9\nAsciiFile=TXT\n"
                "searchcache=0\nSiteFolderIndex=2\nSiteDataIndex=7\n");
  const AppSettings back = loadAppSettings(folder());
  EXPECT_EQ(back.retry, 5);
  EXPECT_EQ(back.retryTime, 0);
  EXPECT_EQ(back.email, u"me@example.net");
  EXPECT_FALSE(back.keepConnect);
  EXPECT_TRUE(back.bell);
  EXPECT_FALSE(back.passive);
  EXPECT_EQ(back.keepTime, 9);
  EXPECT_EQ(back.asciiFile, u"TXT");
  EXPECT_FALSE(back.searchCache);
  EXPECT_EQ(back.siteDataIndex, 7);
  // Never stored: every start begins with the defaults.
  EXPECT_EQ(back.transferMode, TransferMode::Automatic);
  EXPECT_EQ(back.afterTransferAction, AfterTransferAction::None);
}

}  // namespace
}  // namespace velkaro
