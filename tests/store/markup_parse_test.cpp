/*
 * Checks how MarkupDocument's parser reports ill-formed text and how navigation behaves on the
 * records it builds. Each error case must fail ReplaceText, keep the first message in ResultText
 * and leave CheckWellFormed false. Other tests cover what may sit inside a tag, how searched names
 * match element names, and how SeekElement, SeekChild, Descend and Ascend move the current and
 * child positions.
 */
#include <gtest/gtest.h>

#include "markup_test_util.h"
#include "store/markup_document.h"

namespace velkaro {
namespace {

using test::U8;

struct ParseCase {
  const char* text;
  const char* result;
};

class MarkupParseErrors : public testing::TestWithParam<ParseCase> {};

TEST_P(MarkupParseErrors, FirstMessageIsKeptAndDocumentIsIllFormed) {
  MarkupDocument doc;
  EXPECT_FALSE(doc.ReplaceText(fromUtf8(GetParam().text)));
  EXPECT_EQ(U8(doc.ResultText()), GetParam().result);
  EXPECT_FALSE(doc.CheckWellFormed());
}

// Offsets count UTF-16 units from zero to the < that starts the bad item: in "<A>1 < 2</A>" the <
// at 5 is followed by a space, which cannot start a name, and in "<A>x<" nothing follows the <, so
// the message names no kind of tag.
INSTANTIATE_TEST_SUITE_P(
    Messages, MarkupParseErrors,
    testing::Values(ParseCase{"", "Empty document"},
                    ParseCase{"  \r\n<!-- only a comment -->", "No root element"},
                    ParseCase{"<A/><B/>", "Root element has sibling"},
                    ParseCase{"<A>1 < 2</A>", "Incorrect tag name character at offset 5"},
                    ParseCase{"<A><!x></A>", "Incorrect ! tag at offset 3"},
                    ParseCase{"<A><!-x--></A>", "Incorrect comment tag at offset 3"},
                    ParseCase{"<A><![X[y]]></A>", "Incorrect tag at offset 3"},
                    ParseCase{"<A><B x='1'", "Element tag at offset 3 unterminated"},
                    // Outside quoted values a start tag holds no "<", and "/"
                    // only right before its ">"; an end tag holds no "<".
                    ParseCase{"<R><A<//></R>", "Incorrect tag at offset 3"},
                    ParseCase{"<R><A x='/'//></R>", "Incorrect tag at offset 3"},
                    ParseCase{"<R><A></A<B/>></R>", "Incorrect tag at offset 6"},
                    ParseCase{"<A></A", "Element end tag at offset 3 unterminated"},
                    ParseCase{"<A><![CDATA[x]]</A>", "CDATA Section at offset 3 unterminated"},
                    ParseCase{"<A><?pi x</A>", "Processing instruction at offset 3 unterminated"},
                    ParseCase{"<A><!-- x --</A>", "Comment at offset 3 unterminated"},
                    ParseCase{"<!DOCTYPE A [<!ENTITY x 'y'>", "Doctype at offset 0 unterminated"},
                    ParseCase{"<A>x<", "tag at offset 4 unterminated"},
                    ParseCase{"<A></B></A>", "No start tag for end tag 'B' at offset 3"},
                    // The end tag B closes start tag A that was opened inside B.
                    ParseCase{
                        "<B><A></B>",
                        "End tag 'B' at offset 6 does not match start tag '.50A' at offset 3"},
                    ParseCase{"<A><B>", "Element 'B' at offset 3 not ended"},
                    // Later errors do not replace the first one.
                    ParseCase{"<A>1 < 2 <!x></A>", "Incorrect tag name character at offset 5"}));

TEST(MarkupParse, MessageNamesAreCutAtFiftyCharacters) {
  const std::u16string longName(60, u'N');
  MarkupDocument doc;
  doc.ReplaceText(u"<A></" + longName + u">");
  // The offset is still that of the end tag's <, unaffected by the cut.
  EXPECT_EQ(doc.ResultText(),
            u"No start tag for end tag '" + longName.substr(0, 50) + u"' at offset 3");
}

TEST(MarkupParse, WellFormedDocumentWithEveryKindOfNodeHasNoMessage) {
  MarkupDocument doc;
  // Quoted attribute values, the doctype's internal subset, the comment and the instruction may
  // hold > or />, and none of them ends the tag it is in early.
  const std::u16string text =
      u"<?xml version=\"1.0\"?>\r\n<!DOCTYPE R [<!ELEMENT R ANY><!ATTLIST R a CDATA '>'>]>\r\n"
      u"<!-- c > d --><R a='x>y' b=\"/>\"><?pi ?><![CDATA[<not a tag/>]]><E/><F >t</F ></R>";
  EXPECT_TRUE(doc.ReplaceText(text));
  // A well-formed parse leaves the message empty.
  EXPECT_EQ(U8(doc.ResultText()), "");
  ASSERT_TRUE(doc.SeekElement());
  EXPECT_EQ(U8(doc.ElementName()), "R");
  EXPECT_EQ(U8(doc.AttributeValue(u"a")), "x>y");
  // SeekChild skips the instruction and the CDATA section, since only elements count as children.
  ASSERT_TRUE(doc.SeekChild());
  EXPECT_EQ(U8(doc.ChildName()), "E");
  ASSERT_TRUE(doc.SeekChild());
  // F's end tag with a space before > is accepted.
  EXPECT_EQ(U8(doc.ChildText()), "t");
  EXPECT_FALSE(doc.SeekChild());
}

TEST(MarkupParse, IllFormedDocumentIsStillNavigable) {
  // B is never closed: its children move up beside it, and reading goes on.
  MarkupDocument doc;
  EXPECT_FALSE(doc.ReplaceText(u"<R><A>1</A><B><C>2</C><D>3</D></R>"));
  EXPECT_EQ(U8(doc.ResultText()),
            "End tag 'R' at offset 30 does not match start tag '.50B' at offset 11");
  ASSERT_TRUE(doc.SeekElement(u"R"));
  std::string seen;
  while (doc.SeekChild()) seen += U8(doc.ChildName()) + "=" + U8(doc.ChildText()) + ";";
  // B stays as an empty child of R, and C and D, which it never closed, follow as R's own
  // children.
  EXPECT_EQ(seen, "A=1;B=;C=2;D=3;");
  EXPECT_FALSE(doc.SeekElement());  // the root still has no sibling
}

TEST(MarkupParse, DeepUnclosedNestingParsesWithoutBlowUp) {
  // Many unclosed elements must not cost time per pair of them.
  std::u16string text = u"<R>";
  for (int i = 0; i < 200000; ++i) text += u"<a>";
  text += u"</R>";
  MarkupDocument doc;
  EXPECT_FALSE(doc.ReplaceText(text));
  ASSERT_TRUE(doc.SeekElement(u"R"));
  int count = 0;
  while (doc.SeekChild(u"a")) ++count;
  // Every unclosed a ends up as a direct child of R.
  EXPECT_EQ(count, 200000);
}

TEST(MarkupSearch, NameDoesNotStopAtLongerName) {
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<R><NAMES>x</NAMES><NAME>y</NAME><NAM>z</NAM></R>"));
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.SeekChild(u"NAME"));
  EXPECT_EQ(U8(doc.ChildText()), "y");
  // The search goes on after NAME and NAM does not match, so a second search for NAME fails.
  EXPECT_FALSE(doc.SeekChild(u"NAME"));
  // A searched name may go on with one of " =/[]" after the element's name.
  doc.Rewind();
  ASSERT_TRUE(doc.SeekChild(u"NAM[1]"));
  EXPECT_EQ(U8(doc.ChildText()), "z");
  doc.Rewind();
  EXPECT_FALSE(doc.SeekChild(u"name"));  // case counts
  // The flag changes how names compare; the Rewind after it starts the search from the first child
  // again.
  doc.SetDocFlags(MarkupDocument::kIgnoreCase);
  doc.Rewind();
  EXPECT_TRUE(doc.SeekChild(u"name"));
}

TEST(MarkupNavigation, DescendAscendAndPositions) {
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(
      u"<CACHE>\n<ITEM><PATH>/a</PATH><NAME>1</NAME></ITEM>\n<ITEM><PATH>/b</PATH></ITEM>\n"
      u"</CACHE>"));
  EXPECT_FALSE(doc.Descend());  // nothing current yet
  EXPECT_FALSE(doc.Ascend());
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.Descend());
  ASSERT_TRUE(doc.SeekElement(u"ITEM"));
  ASSERT_TRUE(doc.SeekChild(u"NAME"));
  EXPECT_FALSE(doc.SeekChild(u"PATH"));  // searches go on after the last child found
  ASSERT_TRUE(doc.SeekElement(u"ITEM"));
  ASSERT_TRUE(doc.SeekChild(u"PATH"));
  EXPECT_EQ(U8(doc.ChildText()), "/b");
  // The failed search leaves the second ITEM current, which is why Ascend records it as CACHE's
  // child position.
  EXPECT_FALSE(doc.SeekElement(u"ITEM"));
  ASSERT_TRUE(doc.Ascend());  // back to CACHE, with the last ITEM as child position
  EXPECT_EQ(U8(doc.ElementName()), "CACHE");
  EXPECT_EQ(U8(doc.ChildName()), "ITEM");
  ASSERT_TRUE(doc.Descend());
  EXPECT_EQ(U8(doc.ElementName()), "ITEM");
  EXPECT_EQ(U8(doc.ElementText()), "");  // it has child elements
  ASSERT_TRUE(doc.SeekChild());
  EXPECT_EQ(U8(doc.ChildText()), "/b");
}

TEST(MarkupNavigation, ElementTextJoinsTextAndCdataAndSkipsTheRest) {
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<A>a&amp;b <!-- note --> <?pi x?><![CDATA[<c>&amp;]]>\r\n  d</A>"));
  ASSERT_TRUE(doc.SeekElement());
  // References are decoded in plain text while CDATA content stays as written, the comment and
  // instruction are left out, the CRLF and indentation before d are kept, and the lone space
  // between the comment and the instruction does not appear.
  EXPECT_EQ(U8(doc.ElementText()), "a&b <c>&amp;\r\n  d");
}

}  // namespace
}  // namespace velkaro
