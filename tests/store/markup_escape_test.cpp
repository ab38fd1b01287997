/*
 * Checks the escaping and unescaping of markup text: EscapeText and AppendCdata turn raw strings
 * into markup, UnescapeText reads character and entity references back, and the entity table
 * behind LookupEntity is checked bucket by bucket. Round trips through MarkupDocument show that
 * element text is written escaped and read back unescaped.
 */
#include <gtest/gtest.h>

#include "markup_test_util.h"
#include "store/markup_document.h"
#include "store/markup_entities.h"
#include "store/markup_escape.h"

namespace velkaro {
namespace {

using test::U8;

TEST(MarkupEscape, SpecialCharactersAreReplacedAndReadBack) {
  // By default only <, & and > are replaced; both quote characters pass through unchanged.
  EXPECT_EQ(U8(EscapeText(u"a<b&c>d'e\"f")), "a&lt;b&amp;c&gt;d'e\"f");
  EXPECT_EQ(U8(EscapeText(u"a<b&c>d'e\"f", kMarkupEscapeQuotes)),
            "a&lt;b&amp;c&gt;d&apos;e&quot;f");
  // With references kept, only an ampersand that starts a well-formed one stays.
  EXPECT_EQ(U8(EscapeText(u"&amp; &#38; &x; & &1; &a b;", kMarkupKeepReferences)),
            "&amp; &#38; &x; &amp; &amp;1; &amp;a b;");

  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<R/>"));
  ASSERT_TRUE(doc.SeekElement());
  ASSERT_TRUE(doc.AppendChild(u"N", u"<&>"));
  // The self-closing root is opened into a start and an end tag, and the new child goes on its own
  // line between CRLF breaks.
  EXPECT_EQ(U8(doc.Text()), "<R>\r\n<N>&lt;&amp;&gt;</N>\r\n</R>");
  EXPECT_EQ(U8(doc.ChildText()), "<&>");
}

struct UnescapeCase {
  const char* escaped;
  const char* text;
};

class MarkupUnescape : public testing::TestWithParam<UnescapeCase> {};

TEST_P(MarkupUnescape, ReadsReferences) {
  EXPECT_EQ(U8(UnescapeText(fromUtf8(GetParam().escaped))), GetParam().text);
}

// A name resolves in its exact case first, while a name with no exact match may still resolve in
// another case, as AMP, Amp and OSLASH show; numeric references take decimal digits or hex after
// either case of x.
INSTANTIATE_TEST_SUITE_P(
    References, MarkupUnescape,
    testing::Values(UnescapeCase{"&amp;|&AMP;|&Amp;|&#38;|&#x26;|&#X26;", "&|&|&|&|&|&"},
                    UnescapeCase{"&lt;&gt;&quot;&apos;", "<>\"'"},
                    UnescapeCase{"&nbsp;&copy;&eacute;&Eacute;&euro;&hearts;", "\u00A0©éÉ€♥"},
                    // Names differing only in case each keep their own character.
                    UnescapeCase{"&oslash;&Oslash;&OSLASH;", "\u00F8\u00D8\u00D8"},
                    UnescapeCase{"&rarr;&rArr;&dagger;&Dagger;", "→⇒†‡"},
                    UnescapeCase{"&#54620;&#xD55C;", "한한"},
                    UnescapeCase{"&#x1F600;", "\U0001F600"},
                    // Unknown or malformed references stay as they are.
                    UnescapeCase{"&bogus;&;&#;&#x;&#12a;&#0;&#x110000;",
                                 "&bogus;&;&#;&#x;&#12a;&#0;&#x110000;"},
                    UnescapeCase{"& amp; &amp &toolongname; &한;",
                                 "& amp; &amp &toolongname; &한;"},
                    UnescapeCase{"&&amp;;", "&&;"}));

TEST(MarkupEntities, TableHoldsHtmlEntitiesPlusApos) {
  int entries = 0;
  int emptyBuckets = 0;
  // Each bucket is a run of entries ended by a zero character; an entry is a length digit, four
  // further characters, then the name, so the next entry starts 5 + length characters on.
  for (int b = 0; b < kEntityBucketCount; ++b) {
    const char16_t* p = kEntityBuckets[b];
    if (*p == 0) ++emptyBuckets;
    while (*p != 0) {
      const int length = p[0] - u'0';
      ASSERT_GE(length, 1);
      ASSERT_LE(length, 8);
      const std::u16string_view name(p + 5, length);
      // Every name must fall in the bucket it sits in, or LookupEntity, which searches by bucket,
      // would miss it.
      EXPECT_EQ(EntityBucket(name), b) << U8(name);
      EXPECT_GT(LookupEntity(name), 0) << U8(name);
      ++entries;
      p += 5 + length;
    }
  }
  // These two counts pin the table's contents, so adding or dropping a name changes them.
  EXPECT_EQ(entries, 253);
  EXPECT_EQ(emptyBuckets, 37);
  EXPECT_EQ(LookupEntity(u"apos"), 39);
  EXPECT_EQ(LookupEntity(u"thetasym"), 977);
  EXPECT_EQ(LookupEntity(u"diams"), 9830);
  EXPECT_EQ(LookupEntity(u"oslash"), 248);
  EXPECT_EQ(LookupEntity(u"Oslash"), 216);
  EXPECT_EQ(LookupEntity(u"Amp"), 38);
  EXPECT_EQ(LookupEntity(u"nosuch"), 0);
}

TEST(MarkupEscape, CdataWithEndMarkerReadsBackUnchanged) {
  std::u16string out;
  AppendCdata(out, u"]]>x]]>");
  // Each end marker is split: the section closes after its two brackets and the > opens the next
  // section, so "]]>x]]>" becomes three sections.
  EXPECT_EQ(U8(out), "<![CDATA[]]]]><![CDATA[>x]]]]><![CDATA[>]]>");
  MarkupDocument doc;
  ASSERT_TRUE(doc.ReplaceText(u"<A>" + out + u"</A>"));
  ASSERT_TRUE(doc.SeekElement());
  EXPECT_EQ(U8(doc.ElementText()), "]]>x]]>");
}

TEST(MarkupEscape, AttributeValuesAreUnescaped) {
  MarkupDocument doc;
  // Double and single quoted values, an unquoted value, a name with no value and spaces around =
  // are all accepted.
  ASSERT_TRUE(doc.ReplaceText(u"<A one=\"1 &lt; 2\" two='it''s' three=bare flag four = \"x\"/>"));
  ASSERT_TRUE(doc.SeekElement());
  EXPECT_EQ(U8(doc.AttributeValue(u"one")), "1 < 2");
  // The value ends at the first closing quote, so a doubled quote does not stand for one.
  EXPECT_EQ(U8(doc.AttributeValue(u"two")), "it");
  EXPECT_EQ(U8(doc.AttributeValue(u"three")), "bare");
  EXPECT_EQ(U8(doc.AttributeValue(u"four")), "x");
  EXPECT_EQ(U8(doc.AttributeValue(u"five")), "");
}

}  // namespace
}  // namespace velkaro
