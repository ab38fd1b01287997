#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "markup_test_util.h"
#include "store/markup_document.h"

namespace velkaro {
namespace {

using test::U8;

// Visits every element depth first with the document's own navigation and
// reads each one. Returns the number of elements seen; *problem says what
// looked wrong.
int CheckTree(MarkupDocument& doc, std::u16string_view text, std::string* problem) {
  int count = 0;
  doc.Rewind();
  for (int guard = 0; guard < 1000000; ++guard) {
    if (doc.SeekElement()) {
      ++count;
      const std::u16string name = doc.ElementName();
      if (name.empty() || text.find(u"<" + name) == std::u16string_view::npos) {
        *problem = "element " + std::to_string(count) + " has a wrong name";
      }
      (void)doc.ElementText();
      (void)doc.AttributeValue(u"x");
      doc.Descend();
    } else if (!doc.Ascend()) {
      return count;
    }
  }
  *problem = "navigation did not end";
  return count;
}

TEST(MarkupRobustness, RandomMarkupParsesNavigatesAndEditsSafely) {
  const std::vector<std::u16string> pieces = {
      u"<A>",   u"</A>", u"<B/>",      u"</B>", u"<B x='>'>", u"text", u" ",         u"\r\n",
      u"&amp;", u"&",    u"<",         u">",    u"<!--",      u"-->",  u"<![CDATA[", u"]]>",
      u"<?p",   u"?>",   u"<!DOCTYPE", u"[",    u"]",         u"'",    u"\"",        u"<C>",
      u"</C>",  u"한",   u"</",        u"/>",   u"<!",        u"<!-x", u"&#x41;"};
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::u16string text;
    const int n = static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()];
    MarkupDocument doc;
    doc.ReplaceText(text);
    ASSERT_EQ(doc.Text(), text);
    std::string problem;
    const int count = CheckTree(doc, text, &problem);
    ASSERT_EQ(problem, "") << U8(text);

    // Edits on whatever was recognised keep the text and the records in step:
    // a fresh parse of the edited text sees the same number of elements.
    doc.Rewind();
    if (doc.SeekElement()) {
      const bool appended = doc.AppendChild(u"N", u"v&<");
      const bool replaced = appended && doc.ReplaceChildText(u"w");
      MarkupDocument fresh;
      fresh.ReplaceText(doc.Text());
      std::string freshProblem;
      const int freshCount = CheckTree(fresh, doc.Text(), &freshProblem);
      ASSERT_EQ(freshProblem, "") << U8(doc.Text());
      if (appended && doc.CheckWellFormed() && fresh.CheckWellFormed()) {
        EXPECT_EQ(freshCount, count + 1) << U8(doc.Text());
      }
      (void)replaced;
      doc.Rewind();
      ASSERT_TRUE(doc.SeekElement());
      ASSERT_TRUE(doc.DeleteElement());
      CheckTree(doc, doc.Text(), &problem);
      ASSERT_EQ(problem, "") << U8(text);
    }
  }
}

}  // namespace
}  // namespace velkaro
