/*
 * Table-driven tests for the transfer policy. resumeVerdict turns the optional target and source
 * sizes and the transfer type into a verdict. existingFileStep turns the user's file-exists choice
 * and that verdict into an action and a resume offset. The second test feeds verdicts straight in,
 * so the two functions are checked apart.
 */
#include "engine/transfer/transfer_policy.h"

#include <gtest/gtest.h>

#include <optional>

namespace velkaro::test {
namespace {

// An empty optional stands for a size that is not known or a file that is not there.
constexpr std::optional<std::uint64_t> kNone;

// Order of the rules as the table shows them: no target gives NothingThere; equal sizes give
// Complete, even in ASCII; any other ASCII case gives TextType, even when the target is larger; in
// binary, a larger target gives TargetLarger and anything else resumes.
TEST(TransferPolicy, ResumeVerdictFromSizesAndType) {
  struct Case {
    std::optional<std::uint64_t> target, source;
    char type;
    ResumeVerdict expected;
  } const cases[] = {
      {kNone, 100, 'I', ResumeVerdict::NothingThere},
      {kNone, kNone, 'A', ResumeVerdict::NothingThere},
      {40, 100, 'I', ResumeVerdict::Resume},
      {0, 100, 'I', ResumeVerdict::Resume},
      // A whole file of unknown size is resumed from the copy's size.
      {40, kNone, 'I', ResumeVerdict::Resume},
      // A complete copy is told even in ASCII mode.
      {100, 100, 'A', ResumeVerdict::Complete},
      {100, 100, 'I', ResumeVerdict::Complete},
      {40, 100, 'A', ResumeVerdict::TextType},
      {40, kNone, 'A', ResumeVerdict::TextType},
      {140, 100, 'I', ResumeVerdict::TargetLarger},
      {140, 100, 'A', ResumeVerdict::TextType},
  };
  for (const Case& c : cases) {
    // An absent size prints as 18446744073709551615, because value_or converts -1 to
    // std::uint64_t.
    EXPECT_EQ(resumeVerdict(c.target, c.source, c.type), c.expected)
        << c.target.value_or(-1) << " of " << c.source.value_or(-1) << " type " << c.type;
  }
}

TEST(TransferPolicy, FileExistsAnswerGivesTheStep) {
  using Action = ExistingFileStep::Action;
  struct Case {
    FileExistsChoice choice;
    ResumeVerdict verdict;
    Action action;
    std::uint64_t offset;
  } const cases[] = {
      {FileExistsChoice::Resume, ResumeVerdict::Resume, Action::Transfer, 40},
      // Resume chosen where it is not possible overwrites.
      {FileExistsChoice::Resume, ResumeVerdict::TextType, Action::Transfer, 0},
      {FileExistsChoice::Resume, ResumeVerdict::TargetLarger, Action::Transfer, 0},
      {FileExistsChoice::Resume, ResumeVerdict::Complete, Action::Transfer, 0},
      {FileExistsChoice::Overwrite, ResumeVerdict::Resume, Action::Transfer, 0},
      {FileExistsChoice::None, ResumeVerdict::Resume, Action::Transfer, 0},
      {FileExistsChoice::Skip, ResumeVerdict::Resume, Action::Skip, 0},
      {FileExistsChoice::Rename, ResumeVerdict::Resume, Action::Rename, 0},
  };
  for (const Case& c : cases) {
    // The 40 passed here is what a Resume step returns as its offset; every other row expects
    // offset 0.
    const ExistingFileStep step = existingFileStep(c.choice, c.verdict, 40);
    EXPECT_EQ(step.action, c.action) << static_cast<int>(c.choice);
    EXPECT_EQ(step.resumeOffset, c.offset) << static_cast<int>(c.choice);
  }
}

}  // namespace
}  // namespace velkaro::test
