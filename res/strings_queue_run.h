#pragma once
#include <string_view>

namespace velkaro::str {

// Queue run: progress and outcome of each file
inline constexpr std::u16string_view kDownloadStart = u"파일 받기 시작 %s\n";
inline constexpr std::u16string_view kDownloadDone = u"파일 받기 종료\n";
inline constexpr std::u16string_view kDownloadFailed = u"파일 받기 실패\n";
inline constexpr std::u16string_view kUploadStart = u"파일 올리기 시작 %s\n";
inline constexpr std::u16string_view kUploadDone = u"파일 올리기 완료\n";
inline constexpr std::u16string_view kUploadFailed = u"파일 올리기 실패\n";
inline constexpr std::u16string_view kLocalFileCreateFailed = u"로컬 파일을 생성할 수 없습니다.\n";
inline constexpr std::u16string_view kLocalFileOpenFailed = u"로컬 파일을 열 수 없습니다.\n";
inline constexpr std::u16string_view kMakeFolderFailed = u"폴더 만들기 오류\n";
// After an upload the server reports another size than the local file's.
inline constexpr std::u16string_view kUploadSizeMismatch =
    u"올린 파일의 크기가 다릅니다 (서버 %d 바이트, 로컬 %d 바이트).\n";
// Summary at the end of a run (the double blank after the comma is the
// table's own).
inline constexpr std::u16string_view kRunSummary =
    u"%d 개 파일이 다운로드 됐고,  %d 개 파일이 업로드 됐습니다.\n";
inline constexpr std::u16string_view kRunFailureSummary =
    u"%d 개 파일을 다운로드 실패 했고,  %d 개 파일을 업로드 실패 했습니다.\n";
// The system refused (or could not be asked for) the power-off after a run.
inline constexpr std::u16string_view kPowerOffFailed = u"시스템 종료를 요청할 수 없습니다.\n";

// File-exists dialog (the worker asks before it replaces a file)
inline constexpr std::u16string_view kFileExistsTitle = u"작업 선택";
inline constexpr std::u16string_view kFileExistsText = u"%s 파일이 이미 존재합니다.";
inline constexpr std::u16string_view kFileExistsOverwrite = u"덮어쓰기";
inline constexpr std::u16string_view kFileExistsRename = u"이름 바꾸기";
inline constexpr std::u16string_view kFileExistsResumeDownload = u"이어 받기";
inline constexpr std::u16string_view kFileExistsResumeUpload = u"이어 올리기";
inline constexpr std::u16string_view kFileExistsSkip = u"건너뛰기";
inline constexpr std::u16string_view kFileExistsApplyToAll = u"전부";

// After-transfer confirmations
inline constexpr std::u16string_view kDisconnectAfterText =
    u"파일 전송후 접속 끊기가 설정되어 있습니다. 접속을 끊으시겠습니까?";
inline constexpr std::u16string_view kShutdownAfterText =
    u"파일 전송후 윈도우 시스템 종료가 설정되어 있습니다. 지금 윈도우를 종료하시겠습니까?";
inline constexpr std::u16string_view kAnswerYes = u"예";
inline constexpr std::u16string_view kAnswerNo = u"아니오";

}  // namespace velkaro::str
