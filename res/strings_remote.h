#pragma once
#include <string_view>

namespace velkaro::str {

// Remote file operations: folder changes and listings
inline constexpr std::u16string_view kRemoteChangeFolderFailed =
    u"지정한 디렉토리로 이동할 수 없습니다.\n";
inline constexpr std::u16string_view kRemoteCachedListing = u"캐시된 폴더 목록 읽기 (%s)\n";
inline constexpr std::u16string_view kRemoteFolderNotCached =
    u"선택 폴더가 캐시 되어있지 않습니다.\n";
inline constexpr std::u16string_view kRemoteCommandFailed = u"실행 실패\n";
inline constexpr std::u16string_view kRemoteListingDone = u"전송 완료\n";

// Remote file operations: pane commands
inline constexpr std::u16string_view kRemoteNewFolder = u"새 폴더 %s\n";
inline constexpr std::u16string_view kRemoteMakeFolderFailed = u"폴더 만들기 오류\n";
inline constexpr std::u16string_view kRemoteDeleteEntry = u"삭제 %s\n";
inline constexpr std::u16string_view kRemoteDeleteFailed = u"삭제 오류\n";
inline constexpr std::u16string_view kRemoteRenameEntry = u"이름 바꾸기 %s --> %s\n";
inline constexpr std::u16string_view kRemoteRenameFailed = u"이름 바꾸기 실패\n";
inline constexpr std::u16string_view kRemoteMoveEntry = u"이동 %s --> %s\n";

// Guards of the tree walks and the folder expansions
inline constexpr std::u16string_view kRemoteUnsafeName =
    u"로컬 경로로 쓸 수 없는 이름이라 건너뜁니다: %s\n";
inline constexpr std::u16string_view kRemoteInexactName =
    u"이름을 서버의 글자 그대로 나타낼 수 없어 건너뜁니다: %s\n";
inline constexpr std::u16string_view kRemoteTreeRepeat =
    u"지운 항목이 목록에 다시 나타나 폴더 삭제를 멈춥니다: %s\n";
inline constexpr std::u16string_view kRemoteTreeOddName =
    u"경로로 쓸 수 없는 이름이 목록에 있어 폴더 삭제를 멈춥니다: %s\n";
inline constexpr std::u16string_view kRemoteTreeTooDeep =
    u"폴더가 너무 깊어 폴더 삭제를 멈춥니다: %s\n";
// Folder downloads: where the walk of a queued folder stopped, and a link
// that turned out to be a file.
inline constexpr std::u16string_view kExpandLoop =
    u"위쪽 폴더로 되돌아가는 링크라 폴더 받기에서 건너뜁니다: %s\n";
inline constexpr std::u16string_view kExpandTooDeep =
    u"폴더가 너무 깊어 폴더 받기를 멈춥니다: %s\n";
inline constexpr std::u16string_view kExpandTooManyLinks =
    u"링크를 너무 많이 거쳐 폴더 받기를 멈춥니다: %s\n";
inline constexpr std::u16string_view kExpandTooManyFolders =
    u"폴더가 너무 많아 폴더 받기를 멈춥니다: %s\n";
inline constexpr std::u16string_view kExpandLinkAsFile =
    u"폴더로 들어갈 수 없는 링크라 파일로 받습니다: %s\n";
inline constexpr std::u16string_view kRemoteLocalFolderMissing =
    u"로컬 폴더를 열 수 없습니다: %s\n";
inline constexpr std::u16string_view kRemoteDumpFailed = u"목록을 파일에 쓸 수 없습니다: %s\n";

}  // namespace velkaro::str
