#pragma once
// The program's XML document. It is text-backed: the whole document is one
// UTF-16 string and the element tree is a table of records pointing into it.
// Reading an element's text cuts it out of the string; every edit splices the
// string in place and shifts the records that follow. What is saved is exactly
// the current string, so comments, declarations and layout of a hand-edited
// file survive a load and save.
//
// Three positions drive navigation and edits: the parent position (whose
// children are being walked), the current position and the child position
// (a child of the current element). 0 means none.
#include <filesystem>
#include <string>
#include <string_view>

#include "store/markup_element_table.h"
#include "store/markup_escape.h"
#include "store/markup_text_buffer.h"

namespace velkaro {

class MarkupDocument {
 public:
  // Document flag: tag names compare ignoring ASCII case.
  static constexpr int kIgnoreCase = 8;

  MarkupDocument();

  // Sets the document text and parses it. Returns CheckWellFormed().
  bool ReplaceText(std::u16string_view text);
  // Reads and parses a file. A file that cannot be read leaves the document
  // as it was, puts the system's message into the result text and returns
  // false; otherwise returns CheckWellFormed().
  bool LoadFromFile(const std::filesystem::path& path);
  // What LoadFromFile does once the file's bytes are in memory: detects the
  // encoding, converts and parses.
  //
  // A file without a declaration is UTF-8. When it is not valid UTF-8 (an old
  // or hand-edited file, or one damaged by a stray byte) it is read in the ANSI
  // code page only if that reads every byte and gives the same bytes back;
  // otherwise it stays UTF-8 and only each bad byte becomes U+FFFD. Either way
  // LoadGuessedEncoding() is true afterwards.
  bool LoadFromBytes(std::string_view bytes);
  // True when the last load had to guess as described above. Saving writes
  // UTF-8, so the file's original bytes would be gone after a save over it:
  // the stores keep a copy of the original beside it first (see
  // platform/file_aside.h; the copy is "<file>.orig-<n>").
  bool LoadGuessedEncoding() const { return guessedEncoding_; }
  // Writes the document text in its declared encoding (UTF-8 when none is
  // declared) by replacing the file atomically. False when that failed.
  bool SaveToFile(const std::filesystem::path& path);
  // Records exist, no parse error, one root element and nothing beside it.
  bool CheckWellFormed() const;

  void Rewind();
  // Next sibling under the parent position after the current position whose
  // name matches (empty name = any). Makes it current.
  bool SeekElement(std::u16string_view name = {});
  // Next child of the current element after the child position.
  bool SeekChild(std::u16string_view name = {});
  bool Descend();
  bool Ascend();

  // A new element after the current one (or last under the parent position);
  // it becomes current. `flags` are MarkupTextFlag bits.
  bool AppendElement(std::u16string_view name, std::u16string_view text = {}, int flags = 0);
  // A new child of the current element after the child position (or last).
  bool AppendChild(std::u16string_view name, std::u16string_view text = {}, int flags = 0);
  // Removes the current element with its subtree; the previous sibling
  // becomes current.
  bool DeleteElement();
  // Replaces the text content of the child-position element; refused when it
  // has child elements.
  bool ReplaceChildText(std::u16string_view text, int flags = 0);

  std::u16string ElementText() const { return ContentText(pos_); }
  std::u16string ChildText() const { return ContentText(childPos_); }
  std::u16string ElementName() const { return std::u16string(TagName(pos_)); }
  std::u16string ChildName() const { return std::u16string(TagName(childPos_)); }
  // Unescaped value of an attribute of the current element; empty if absent.
  std::u16string AttributeValue(std::u16string_view name) const;

  // Diagnostics of the last load, parse or save.
  const std::u16string& ResultText() const { return result_; }
  std::u16string_view Text() const { return text_.view(); }
  int DocFlags() const { return docFlags_; }
  void SetDocFlags(int flags) { docFlags_ = flags; }

 private:
  void Parse();
  bool IgnoreCase() const { return (docFlags_ & kIgnoreCase) != 0; }
  std::u16string_view TagName(int index) const;
  bool NameMatches(int index, std::u16string_view name) const;
  int FindSibling(int first, std::u16string_view name) const;
  std::u16string ContentText(int index) const;
  int InsertElement(int parent, int after, std::u16string_view name, std::u16string_view text,
                    int flags);
  void Link(int index, int parent, int after);
  void AdjustAfter(int index, int delta);
  void ShiftSubtree(int index, int delta);
  static std::u16string DeclaredEncoding(std::u16string_view head);

  MarkupTextBuffer text_;
  std::u16string result_;
  int parentPos_ = 0;
  int pos_ = 0;
  int childPos_ = 0;
  int docFlags_ = 0;
  bool guessedEncoding_ = false;
  ElementTable records_;
};

}  // namespace velkaro
