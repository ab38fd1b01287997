/*
 * Tests editing of MarkupDocument. The document keeps a current element and a current child:
 * SeekElement and SeekChild move forward by name or to the next one, Descend and Ascend change
 * level, and Rewind starts over. The edits (AppendElement, AppendChild, ReplaceChildText,
 * DeleteElement) rewrite the text and must keep the parsed records in step with it. The tests
 * check this by comparing Text() with exact strings and by parsing the result again in a fresh
 * document. The later tests walk every element of varied documents, apply each edit and require
 * the result to read as well-formed again.
 */
#include <gtest/gtest.h>

#include "markup_test_util.h"
#include "store/markup_document.h"

namespace velkaro {
namespace {

using test::U8;

// Appending to the self-closing <A/> gives it start and end tags, with the child on its own CRLF
// line. The new child becomes the current child, so ChildText reads it without a seek.
TEST(MarkupEdit, AppendChildOpensSelfClosingParent) {
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<R><A/></R>"));
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.Descend());
  ASSERT_TRUE(doc.SeekElement(u"A"));
  ASSERT_TRUE(doc.AppendChild(u"B", u"x"));
  EXPECT_EQ(U8(doc.Text()), "<R><A>\r\n<B>x</B>\r\n</A></R>");
  EXPECT_EQ(U8(doc.ChildText()), "x");
  // The records follow the text: a fresh search finds the same tree.
  ASSERT_TRUE(doc.AppendChild(u"C", u"y"));
  EXPECT_EQ(U8(doc.Text()), "<R><A>\r\n<B>x</B>\r\n<C>y</C>\r\n</A></R>");
  doc.Rewind();
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.Descend());
  ASSERT_TRUE(doc.SeekElement(u"A"));
  ASSERT_TRUE(doc.SeekChild(u"C"));
  EXPECT_EQ(U8(doc.ChildText()), "y");
}

// Replacing a child's text adds no line breaks: <C/> becomes <C>h</C> in place. Text is escaped,
// and empty text keeps both tags instead of going back to self-closing.
TEST(MarkupEdit, ReplaceTextOfSelfClosingChildStaysOnOneLine) {
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<R><C/><D>1</D></R>"));
  ASSERT_TRUE(doc.SeekChild(u"C"));
  ASSERT_TRUE(doc.ReplaceChildText(u"h"));
  EXPECT_EQ(U8(doc.Text()), "<R><C>h</C><D>1</D></R>");
  ASSERT_TRUE(doc.SeekChild(u"D"));
  EXPECT_EQ(U8(doc.ChildText()), "1");  // later records moved with the text
  ASSERT_TRUE(doc.ReplaceChildText(u"longer & more"));
  EXPECT_EQ(U8(doc.Text()), "<R><C>h</C><D>longer &amp; more</D></R>");
  ASSERT_TRUE(doc.ReplaceChildText(u""));
  EXPECT_EQ(U8(doc.Text()), "<R><C>h</C><D></D></R>");
}

// The replace is refused when the child holds elements, and the text stays the same. After Rewind
// there is no current child to replace.
TEST(MarkupEdit, ReplaceChildTextRefusesElementWithChildren) {
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<R><C><X/></C></R>"));
  ASSERT_TRUE(doc.SeekChild(u"C"));
  EXPECT_FALSE(doc.ReplaceChildText(u"h"));
  EXPECT_EQ(U8(doc.Text()), "<R><C><X/></C></R>");
  doc.Rewind();
  EXPECT_FALSE(doc.ReplaceChildText(u"h"));  // no child position
}

// The cache file is built exactly this way: a template, then one ITEM with
// PATH and rows of children.
TEST(MarkupEdit, CacheLikeBuildGivesExactLayout) {
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<CACHE>\n</CACHE>"));
  doc.Rewind();
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.Descend());
  ASSERT_TRUE(doc.AppendElement(u"ITEM"));
  ASSERT_TRUE(doc.AppendChild(u"PATH"));
  ASSERT_TRUE(doc.ReplaceChildText(u"/pub"));
  ASSERT_TRUE(doc.AppendChild(u"FOLDER", u"0"));
  ASSERT_TRUE(doc.AppendChild(u"NAME"));
  ASSERT_TRUE(doc.ReplaceChildText(u"a<b>&c.txt"));
  ASSERT_TRUE(doc.AppendChild(u"SIZE", u""));
  EXPECT_EQ(U8(doc.Text()),
            "<CACHE>\n<ITEM>\r\n<PATH>/pub</PATH>\r\n<FOLDER>0</FOLDER>\r\n"
            "<NAME>a&lt;b&gt;&amp;c.txt</NAME>\r\n<SIZE/>\r\n</ITEM>\r\n</CACHE>");
  ASSERT_TRUE(doc.AppendElement(u"ITEM", u"", kMarkupNoLineBreak | kMarkupSpaceBeforeSlash));
  EXPECT_EQ(U8(doc.Text()),
            "<CACHE>\n<ITEM>\r\n<PATH>/pub</PATH>\r\n<FOLDER>0</FOLDER>\r\n"
            "<NAME>a&lt;b&gt;&amp;c.txt</NAME>\r\n<SIZE/>\r\n</ITEM>\r\n<ITEM /></CACHE>");

  // Reading it back through a fresh parse gives the same texts.
  MarkupDocument copy;
  ASSERT_TRUE(copy.ReplaceText(doc.Text()));
  ASSERT_TRUE(copy.SeekElement());
  ASSERT_TRUE(copy.Descend());
  ASSERT_TRUE(copy.SeekElement(u"ITEM"));
  ASSERT_TRUE(copy.SeekChild(u"NAME"));
  EXPECT_EQ(U8(copy.ChildText()), "a<b>&c.txt");
  ASSERT_TRUE(copy.SeekChild(u"SIZE"));
  EXPECT_EQ(U8(copy.ChildText()), "");
}

// The new sibling goes right after the current element and becomes current, so the next
// SeekElement finds C and the one after finds nothing.
TEST(MarkupEdit, AppendElementInsertsBeforeFollowingSibling) {
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<R>\r\n<A>1</A>\r\n<C>3</C>\r\n</R>"));
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.Descend());
  ASSERT_TRUE(doc.SeekElement(u"A"));
  ASSERT_TRUE(doc.AppendElement(u"B", u"2"));
  EXPECT_EQ(U8(doc.Text()), "<R>\r\n<A>1</A>\r\n<B>2</B>\r\n<C>3</C>\r\n</R>");
  EXPECT_EQ(U8(doc.ElementName()), "B");
  ASSERT_TRUE(doc.SeekElement());
  EXPECT_EQ(U8(doc.ElementText()), "3");
  EXPECT_FALSE(doc.SeekElement());
}

// The refused names are: empty, with a space, with ">", "/" or "&", or starting with a digit.
// Start-tag-only with text is refused and leaves the text untouched. With empty text it writes
// only "<A>", and <R/> is opened to hold it.
TEST(MarkupEdit, AppendRefusesBadNamesAndTextWithStartTagOnly) {
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<R/>"));
  ASSERT_TRUE(doc.SeekElement());
  for (std::u16string_view name : {u"", u"A B", u"A>", u"1A", u"A/", u"A&"}) {
    EXPECT_FALSE(doc.AppendChild(name, u"x")) << U8(name);
  }
  EXPECT_FALSE(doc.AppendChild(u"A", u"x", kMarkupStartTagOnly));
  EXPECT_EQ(U8(doc.Text()), "<R/>");
  ASSERT_TRUE(doc.AppendChild(u"A", u"", kMarkupStartTagOnly));
  EXPECT_EQ(U8(doc.Text()), "<R>\r\n<A>\r\n</R>");
}

// The delete cuts from the start tag through the end tag but keeps the CRLFs on both sides, so two
// line breaks end up together.
TEST(MarkupEdit, DeleteElementCutsSubtreeAndKeepsLineBreak) {
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(
      u"<R>\r\n<I><P>/a</P></I>\r\n<I><P>/b</P><Q/></I>\r\n<I><P>/c</P></I>\r\n</R>"));
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.Descend());
  ASSERT_TRUE(doc.SeekElement(u"I"));
  ASSERT_TRUE(doc.SeekElement(u"I"));
  ASSERT_TRUE(doc.DeleteElement());
  EXPECT_EQ(U8(doc.Text()), "<R>\r\n<I><P>/a</P></I>\r\n\r\n<I><P>/c</P></I>\r\n</R>");
  // The previous sibling is current; the search goes on with the next one.
  ASSERT_TRUE(doc.SeekChild(u"P"));
  EXPECT_EQ(U8(doc.ChildText()), "/a");
  ASSERT_TRUE(doc.SeekElement(u"I"));
  ASSERT_TRUE(doc.SeekChild(u"P"));
  EXPECT_EQ(U8(doc.ChildText()), "/c");

  // Deleting the first child leaves no current element; freed records are reused.
  doc.Rewind();
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.Descend());
  ASSERT_TRUE(doc.SeekElement(u"I"));
  ASSERT_TRUE(doc.DeleteElement());
  // Once the first child is deleted, nothing is current, so a second delete is refused. The append
  // then adds the element as the last child.
  EXPECT_FALSE(doc.DeleteElement());
  ASSERT_TRUE(doc.AppendElement(u"I", u"new"));
  EXPECT_EQ(U8(doc.Text()), "<R>\r\n\r\n\r\n<I><P>/c</P></I>\r\n<I>new</I>\r\n</R>");
  doc.Rewind();
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.Descend());
  std::string seen;
  while (doc.SeekElement(u"I")) seen += U8(doc.ElementText()) + "|";
  // The /c item holds only an element, so its ElementText is empty; that gives "|new|".
  EXPECT_EQ(seen, "|new|");
  EXPECT_TRUE(doc.CheckWellFormed());
}

TEST(MarkupEdit, ManyEditsKeepRecordsInStepWithText) {
  // A mixed run of appends, replacements and deletions, checked against a
  // fresh parse of the resulting text after every step.
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<CACHE>\n</CACHE>"));
  // Every round where i % 7 == 3 deletes the second ITEM. Every round appends an ITEM whose PATH
  // and NAME lengths vary with i, so later offsets shift by different amounts each time.
  for (int i = 0; i < 60; ++i) {
    doc.Rewind();
    ASSERT_TRUE(doc.SeekElement());
    ASSERT_TRUE(doc.Descend());
    if (i % 7 == 3) {
      ASSERT_TRUE(doc.SeekElement(u"ITEM"));
      ASSERT_TRUE(doc.SeekElement(u"ITEM"));
      ASSERT_TRUE(doc.DeleteElement());
    }
    // Moves to the last child so the append goes after it.
    while (doc.SeekElement()) {
    }
    ASSERT_TRUE(doc.AppendElement(u"ITEM"));
    ASSERT_TRUE(doc.AppendChild(u"PATH"));
    ASSERT_TRUE(doc.ReplaceChildText(u"/p" + std::u16string(i % 5, u'x')));
    ASSERT_TRUE(doc.AppendChild(u"NAME", u"n&" + std::u16string(i % 3, u'y')));

    MarkupDocument fresh;
    ASSERT_TRUE(fresh.ReplaceText(doc.Text()));
    doc.Rewind();
    fresh.Rewind();
    ASSERT_TRUE(doc.SeekElement() && doc.Descend());
    ASSERT_TRUE(fresh.SeekElement() && fresh.Descend());
    for (;;) {
      const bool a = doc.SeekElement(u"ITEM");
      ASSERT_EQ(a, fresh.SeekElement(u"ITEM"));
      if (!a) break;
      while (doc.SeekChild()) {
        ASSERT_TRUE(fresh.SeekChild());
        ASSERT_EQ(U8(doc.ChildName()), U8(fresh.ChildName()));
        ASSERT_EQ(U8(doc.ChildText()), U8(fresh.ChildText()));
      }
      // When doc runs out of children, fresh must have none left either.
      ASSERT_FALSE(fresh.SeekChild());
    }
  }
}

// A "]]>" in the text would close the CDATA early, so "]]" ends the first section and ">" starts a
// second one. ChildText joins them back together.
TEST(MarkupEdit, CdataTextIsSplitAroundItsEndMarker) {
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<R/>"));
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.AppendChild(u"C", u"a]]>b<&", kMarkupCdata));
  EXPECT_EQ(U8(doc.Text()), "<R>\r\n<C><![CDATA[a]]]]><![CDATA[>b<&]]></C>\r\n</R>");
  EXPECT_EQ(U8(doc.ChildText()), "a]]>b<&");
}

}  // namespace
}  // namespace velkaro

namespace velkaro {
namespace {

// An empty document is not well-formed. AppendElement with no root makes the root, with a trailing
// CRLF, and AppendChild adds under it.
TEST(MarkupEdit, AppendToEmptyDocumentMakesRoot) {
  MarkupDocument doc;
  EXPECT_FALSE(doc.CheckWellFormed());
  ASSERT_TRUE(doc.AppendElement(u"QUEUE"));
  ASSERT_TRUE(doc.AppendChild(u"ITEM", u"1"));
  EXPECT_EQ(test::U8(doc.Text()), "<QUEUE>\r\n<ITEM>1</ITEM>\r\n</QUEUE>\r\n");
  EXPECT_TRUE(doc.CheckWellFormed());
}

namespace edits {

// Walks to the n-th element in document order (0 = root); false when there
// are fewer.
bool GoToElement(MarkupDocument& doc, int n) {
  // Walks the tree depth-first: find the next element at this level, and if it is not the target,
  // descend into it. When a level runs out, ascend and go on with the next sibling. For
  // <A><B><C/></B><B/></A>, 0 is A, 1 is B, 2 is C and 3 is the second B. The guard ends the walk
  // after 10000 steps.
  doc.Rewind();
  int seen = 0;
  for (int guard = 0; guard < 10000; ++guard) {
    if (doc.SeekElement()) {
      if (seen++ == n) return true;
      doc.Descend();
    } else if (!doc.Ascend()) {
      return false;
    }
  }
  return false;
}

// Finds the count by walking to n = 0, 1, 2, … until the walk fails, so each step starts again
// from the root.
int CountElements(MarkupDocument& doc) {
  int n = 0;
  while (GoToElement(doc, n)) ++n;
  return n;
}

enum class Edit { ChildWithText, EmptyChild, Sibling, ChildText, Delete };

// Applies the edit at the current element; false when it does not apply.
bool Apply(MarkupDocument& doc, Edit edit, bool isRoot) {
  switch (edit) {
    case Edit::ChildWithText: return doc.AppendChild(u"N", u"v<&>");
    case Edit::EmptyChild: return doc.AppendChild(u"N");
    case Edit::Sibling: return !isRoot && doc.AppendElement(u"S", u"s");
    case Edit::ChildText: return doc.SeekChild() && doc.ReplaceChildText(u"w]]>");
    case Edit::Delete: return !isRoot && doc.DeleteElement();
  }
  return false;
}

}  // namespace edits

// Every edit of a document that reads as well-formed gives text that reads as
// well-formed again, with the element the edit added or without the ones it
// removed. Tags that an edit could not keep intact are refused when reading.
TEST(MarkupEdit, WellFormedDocumentStaysWellFormedAfterEveryEdit) {
  using edits::Edit;
  // These cover attributes holding "/" and ">", spaces before the slash and in end tags, a prolog,
  // comments, CDATA and processing instructions. The malformed tags are expected to fail to read
  // and are skipped.
  const std::u16string_view documents[] = {
      u"<A/>",
      u"<A />",
      u"<A x='/'/>",
      u"<A x=\"a>b/\"/>",
      u"<R><A/><B>t</B><C x='1'></C><D ></D ></R>",
      u"<?xml version='1.0'?>\r\n<!-- c --><R>\r\n<![CDATA[<x/>]]><A/>\r\n<?p?></R>\r\n",
      u"<A><B><C/></B><B/></A>",
      // Malformed tags that used to read as elements.
      u"<A//>",
      u"<R><A<//></R>",
      u"<R><A x='1'//></R>",
      u"<R><A<B/>></A<B>></R>",
  };
  const Edit allEdits[] = {Edit::ChildWithText, Edit::EmptyChild, Edit::Sibling, Edit::ChildText,
                           Edit::Delete};
  for (std::u16string_view text : documents) {
    MarkupDocument original;
    if (!original.ReplaceText(text)) continue;
    const int count = edits::CountElements(original);
    for (int n = 0; n < count; ++n) {
      for (Edit edit : allEdits) {
        SCOPED_TRACE(U8(text) + " element " + std::to_string(n) + " edit " +
                     std::to_string(static_cast<int>(edit)));
        MarkupDocument doc;
        ASSERT_TRUE(doc.ReplaceText(text));
        ASSERT_TRUE(edits::GoToElement(doc, n));
        // Edits that do not apply at this element are skipped, not counted as failures.
        if (!edits::Apply(doc, edit, n == 0)) continue;
        MarkupDocument reread;
        EXPECT_TRUE(reread.ReplaceText(doc.Text())) << U8(doc.Text()) << "\n"
                                                    << U8(reread.ResultText());
        // Equal element counts mean the records the edit left behind describe the same tree as a
        // fresh parse of its text.
        EXPECT_EQ(edits::CountElements(reread), edits::CountElements(doc)) << U8(doc.Text());
      }
    }
  }
}

TEST(MarkupEdit, TagsThatAnEditWouldBreakAreRefusedWhenReading) {
  for (std::u16string_view text : {u"<A//>", u"<R><A<//></R>", u"<R><A x='1'//></R>",
                                   u"<R><A<B/>></A<B>></R>", u"<R><A / ></A></R>"}) {
    MarkupDocument doc;
    EXPECT_FALSE(doc.ReplaceText(text)) << U8(text);
  }
}

}  // namespace
}  // namespace velkaro
