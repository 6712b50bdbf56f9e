/*
 * Checks CFileException and FileErrors. Every cause must give its exact message, with the file
 * name or the untitled text in its place, and a non-ASCII name must be copied in unchanged. Each
 * errno must map to its error code and then to a cause through FileErrors, and bare codes must
 * fold into causes by the table. ThrowErrno must record the code, cause and name. Each
 * table-driven loop uses SCOPED_TRACE to name the failing row.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/framework/files/CFileException.h"
#include "platform/framework/files/FileErrors.h"

namespace {

struct MessageCase {
  int cause;
  const char* withName;  // the message for the file "/music/list.txt"
  const char* untitled;  // the message when no name was recorded
};

// Messages are compared exactly, so details such as the trailing space on directoryFull and the
// missing full stop on badSeek are part of the expectation. The none row gives the same text with
// or without a name.
const MessageCase kMessages[] = {
    {CFileException::none, "ｴﾗｰはありません。", "ｴﾗｰはありません。"},
    {CFileException::generic, "/music/list.txt へのｱｸｾｽ中に予期しないｴﾗｰが発生しました。",
     "無題のﾌｧｲﾙ へのｱｸｾｽ中に予期しないｴﾗｰが発生しました。"},
    {CFileException::fileNotFound, "/music/list.txt が見つかりません。",
     "無題のﾌｧｲﾙ が見つかりません。"},
    {CFileException::badPath, "/music/list.txt は無効なﾊﾟｽです。", "無題のﾌｧｲﾙ は無効なﾊﾟｽです。"},
    {CFileException::tooManyOpenFiles,
     "開いているﾌｧｲﾙが多すぎるため /music/list.txt を開けませんでした。",
     "開いているﾌｧｲﾙが多すぎるため 無題のﾌｧｲﾙ を開けませんでした。"},
    {CFileException::accessDenied, "/music/list.txt へのｱｸｾｽは拒否されました。",
     "無題のﾌｧｲﾙ へのｱｸｾｽは拒否されました。"},
    {CFileException::invalidFile, "/music/list.txt へ無効なﾌｧｲﾙ ﾊﾝﾄﾞﾙが関連付けられています。",
     "無題のﾌｧｲﾙ へ無効なﾌｧｲﾙ ﾊﾝﾄﾞﾙが関連付けられています。"},
    {CFileException::removeCurrentDir, "ｶﾚﾝﾄ ﾃﾞｨﾚｸﾄﾘ /music/list.txt は削除できません。",
     "ｶﾚﾝﾄ ﾃﾞｨﾚｸﾄﾘ 無題のﾌｧｲﾙ は削除できません。"},
    {CFileException::directoryFull,
     "/music/list.txt を作成できません。そのﾃﾞｨﾚｸﾄﾘはいっぱいです。 ",
     "無題のﾌｧｲﾙ を作成できません。そのﾃﾞｨﾚｸﾄﾘはいっぱいです。 "},
    {CFileException::badSeek, "/music/list.txt のｼｰｸに失敗しました",
     "無題のﾌｧｲﾙ のｼｰｸに失敗しました"},
    {CFileException::hardIO, "/music/list.txt へのｱｸｾｽ中にﾊｰﾄﾞｳｪｱ I/O ｴﾗｰが報告されました。",
     "無題のﾌｧｲﾙ へのｱｸｾｽ中にﾊｰﾄﾞｳｪｱ I/O ｴﾗｰが報告されました。"},
    {CFileException::sharingViolation, "/music/list.txt へのｱｸｾｽ中に共有違反が発生しました。",
     "無題のﾌｧｲﾙ へのｱｸｾｽ中に共有違反が発生しました。"},
    {CFileException::lockViolation, "/music/list.txt へのｱｸｾｽ中にﾛｯｷﾝｸﾞ違反が発生しました。",
     "無題のﾌｧｲﾙ へのｱｸｾｽ中にﾛｯｷﾝｸﾞ違反が発生しました。"},
    {CFileException::diskFull, "/music/list.txt へのｱｸｾｽ中にﾃﾞｨｽｸがいっぱいになりました。",
     "無題のﾌｧｲﾙ へのｱｸｾｽ中にﾃﾞｨｽｸがいっぱいになりました。"},
    {CFileException::endOfFile, "/music/list.txt のﾌｧｲﾙの終わりです。",
     "無題のﾌｧｲﾙ のﾌｧｲﾙの終わりです。"},
};

TEST(CFileExceptionTest, EveryCauseHasItsMessageWithTheFileNameOrUntitled) {
  for (const auto& row : kMessages) {
    SCOPED_TRACE(row.cause);
    // The error code is -1 in every row, since the message is expected to depend only on the cause
    // and the name.
    EXPECT_EQ(CFileException(row.cause, -1, "/music/list.txt").GetErrorMessage().str(),
              row.withName);
    // A null name and an empty name must both give the untitled text.
    EXPECT_EQ(CFileException(row.cause, -1, nullptr).GetErrorMessage().str(), row.untitled);
    EXPECT_EQ(CFileException(row.cause, -1, "").GetErrorMessage().str(), row.untitled);
  }
}

TEST(CFileExceptionTest, NonAsciiFileNameIsSubstitutedByteForByte) {
  // The name is a run of non-ASCII bytes. The expected text is those exact bytes followed by the
  // suffix, so no conversion may happen on the way.
  const char* sjisName = "C:\x83\x7E\x83\x85\x81\x5B\x83\x57\x83\x62\x83\x4E.txt";
  EXPECT_EQ(CFileException(CFileException::fileNotFound, 2, sjisName).GetErrorMessage().str(),
            std::string(sjisName) + " が見つかりません。");
}

struct ErrnoCase {
  int err;
  LONG osError;
  int cause;
};

// Several errnos share one code, and the cause follows the code rather than the errno. For
// example, EBADF gives code 6, which folds to fileNotFound, and EEXIST gives 80, which folds to
// accessDenied.
const ErrnoCase kErrnoCases[] = {
    {0, 0, CFileException::none},
    {ENOENT, 2, CFileException::fileNotFound},
    {ENOTDIR, 3, CFileException::badPath},
    {ELOOP, 3, CFileException::badPath},
    {ENAMETOOLONG, 206, CFileException::badPath},
    {EMFILE, 4, CFileException::tooManyOpenFiles},
    {ENFILE, 4, CFileException::tooManyOpenFiles},
    {EACCES, 5, CFileException::accessDenied},
    {EPERM, 5, CFileException::accessDenied},
    {EISDIR, 5, CFileException::accessDenied},
    {EROFS, 5, CFileException::accessDenied},
    {EEXIST, 80, CFileException::accessDenied},
    {EBADF, 6, CFileException::fileNotFound},
    {ENOMEM, 8, CFileException::generic},
    {EBUSY, 32, CFileException::sharingViolation},
    {ETXTBSY, 32, CFileException::sharingViolation},
    {EAGAIN, 33, CFileException::lockViolation},
    {ENOSPC, 112, CFileException::diskFull},
    {EDQUOT, 112, CFileException::diskFull},
    {EIO, 23, CFileException::hardIO},
    {ESPIPE, 25, CFileException::badSeek},
    {EXDEV, 17, CFileException::badPath},
    {ENOTEMPTY, 145, CFileException::removeCurrentDir},
    {EINVAL, 87, CFileException::generic},
    {EFBIG, 223, CFileException::generic},
    {EPROTO, 31, CFileException::generic},  // not in the table: generic failure
};

TEST(CFileExceptionTest, ErrnoMapsToTheErrorCodeOfTheSameMeaningAndItsCause) {
  for (const auto& row : kErrnoCases) {
    SCOPED_TRACE(row.err);
    EXPECT_EQ(FileErrors::ErrnoToOsError(row.err), row.osError);
    // The cause is reached through the code rather than from the errno directly, so this also
    // checks that the two FileErrors tables agree.
    EXPECT_EQ(FileErrors::OsErrorToCause(FileErrors::ErrnoToOsError(row.err)), row.cause);
  }
}

TEST(CFileExceptionTest, ErrorCodesFoldIntoCausesByTheTable) {
  // Pairs of error code and cause value. Codes outside the table, such as 1000, -1 and 1117, fold
  // to 1, the cause that the EPROTO row above shows is generic for code 31. Code 0 folds to 0, as
  // none does above.
  const std::pair<LONG, int> cases[] = {
      {0, 0},   {2, 2},   {6, 2},    {107, 2},  {3, 3},   {206, 3},  {267, 3}, {4, 4},    {113, 4},
      {5, 5},   {183, 5}, {999, 5},  {11, 6},   {193, 6}, {16, 7},   {145, 7}, {62, 8},   {24, 9},
      {132, 9}, {20, 10}, {997, 10}, {32, 11},  {33, 12}, {167, 12}, {39, 13}, {112, 13}, {38, 14},
      {1, 1},   {7, 1},   {31, 1},   {1000, 1}, {-1, 1},  {1117, 1},
  };
  for (const auto& [code, cause] : cases) {
    EXPECT_EQ(FileErrors::OsErrorToCause(code), cause) << "error code " << code;
  }
}

TEST(CFileExceptionTest, ThrowErrnoRecordsCodeCauseAndName) {
  // Catching the CException base and casting back checks that the thrown object really is a
  // CFileException. what() must return the same text as the diskFull message.
  try {
    CFileException::ThrowErrno(ENOSPC, "/music/list.txt");
    // Reached only if ThrowErrno returned without throwing.
    FAIL() << "nothing thrown";
  } catch (const CException& thrown) {
    const auto* file = dynamic_cast<const CFileException*>(&thrown);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->m_cause, CFileException::diskFull);
    EXPECT_EQ(file->m_lOsError, 112);
    EXPECT_EQ(file->m_strFileName, "/music/list.txt");
    EXPECT_STREQ(thrown.what(), "/music/list.txt へのｱｸｾｽ中にﾃﾞｨｽｸがいっぱいになりました。");
  }
}

}  // namespace
