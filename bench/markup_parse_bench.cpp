// Parse throughput of MarkupDocument against pugixml on a large folder-cache
// file. Both parse the same bytes in memory, side by side, several times; the
// medians are printed as `name value unit` lines (MB = 10^6 bytes).
//
// Usage: markup_parse_bench [megabytes (default 50)] [rounds (default 7)]
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "store/markup_document.h"

namespace {

// A cache file as the program writes it: CACHE with one ITEM per folder, each
// holding PATH and five elements per listed entry, one element per line.
std::string MakeCacheFile(size_t targetBytes) {
  std::string out = "<CACHE>\n";
  out.reserve(targetBytes + 4096);
  // The loop below stops only once the size reaches the target, so the text can overshoot by up to
  // one ITEM; the reserve adds 4096 bytes of slack.
  const char* const kNames[] = {"readme.txt",        "자료실_백업", "photo 2023 & more.jpg",
                                "설치파일-v1.2.exe", "a<b>.log",    "Makefile"};
  // A row's five elements come to about 150 bytes at most, so this 256-byte buffer never truncates
  // them.
  char line[256];
  int folder = 0;
  while (out.size() < targetBytes) {
    // Each ITEM gets its own PATH from the running folder number.
    std::snprintf(line, sizeof line, "<ITEM>\r\n<PATH>/pub/archive/folder_%d</PATH>\r\n", folder);
    out += line;
    for (int row = 0; row < 200; ++row) {
      // Every ninth row (0, 9, 18, ...) is a folder: FOLDER 1, an empty SIZE and a directory
      // attribute.
      const bool isFolder = row % 9 == 0;
      // Adding the folder number shifts the name cycle by one per ITEM, so folder 1, row 0 takes
      // kNames[1].
      std::string name = kNames[(row + folder) % 6];
      std::string escaped;
      // Only <, > and & are escaped, which is enough for element text, so the parsers also see
      // entity references.
      for (char c : name) {
        if (c == '<')
          escaped += "&lt;";
        else if (c == '>')
          escaped += "&gt;";
        else if (c == '&')
          escaped += "&amp;";
        else
          escaped += c;
      }
      // The date comes from the row number: row 13 gives 2023-02-14 13:13.
      std::snprintf(line, sizeof line,
                    "<FOLDER>%d</FOLDER>\r\n<NAME>%s_%d</NAME>\r\n<SIZE>%s</SIZE>\r\n"
                    "<DATE>2023-%02d-%02d %02d:%02d</DATE>\r\n<ATTR>%s</ATTR>\r\n",
                    isFolder ? 1 : 0, escaped.c_str(), row, isFolder ? "" : "1,234,567",
                    row % 12 + 1, row % 28 + 1, row % 24, row % 60,
                    isFolder ? "drwxr-xr-x" : "-rw-r--r--");
      out += line;
    }
    out += "</ITEM>\r\n";
    ++folder;
  }
  out += "</CACHE>";
  return out;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// An even count averages the two middle values, so 4 runs give the mean of the 2nd and 3rd after
// sorting.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Walks the parsed document so that a broken parse cannot pass unnoticed.
long CountOurRows(velkaro::MarkupDocument& doc) {
  long rows = 0;
  doc.Rewind();
  if (!doc.SeekElement() || !doc.Descend()) return -1;
  while (doc.SeekElement(u"ITEM")) {
    while (doc.SeekChild(u"NAME")) ++rows;
  }
  return rows;
}

long CountPugiRows(const pugi::xml_document& doc) {
  long rows = 0;
  // next_sibling("NAME") skips the FOLDER, SIZE, DATE and ATTR elements between names.
  for (pugi::xml_node item : doc.child("CACHE").children("ITEM")) {
    for (pugi::xml_node name = item.child("NAME"); name; name = name.next_sibling("NAME")) ++rows;
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  // A size of 0 or an unreadable one makes the file just an empty CACHE, so the counts are 0 and
  // the run fails.
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 50.0;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const std::string bytes = MakeCacheFile(static_cast<size_t>(megabytes * 1e6));
  const double mb = static_cast<double>(bytes.size()) / 1e6;

  std::vector<double> ours;
  std::vector<double> theirs;
  long ourRows = 0;
  long theirRows = 0;
  for (int round = 0; round < rounds; ++round) {
    {
      velkaro::MarkupDocument doc;
      const auto start = std::chrono::steady_clock::now();
      const bool ok = doc.LoadFromBytes(bytes);
      // The parse result is checked only after timing, and throughput is megabytes over seconds:
      // 50 MB in 0.25 s gives 200 MB/s.
      ours.push_back(mb / Seconds(std::chrono::steady_clock::now() - start));
      if (!ok) {
        std::fprintf(stderr, "MarkupDocument failed: %s\n",
                     velkaro::toUtf8(doc.ResultText()).c_str());
        return 1;
      }
      // Rows are counted in the first round only, outside the timed span.
      if (round == 0) ourRows = CountOurRows(doc);
    }
    {
      pugi::xml_document doc;
      const auto start = std::chrono::steady_clock::now();
      const pugi::xml_parse_result result =
          doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
      theirs.push_back(mb / Seconds(std::chrono::steady_clock::now() - start));
      if (!result) {
        std::fprintf(stderr, "pugixml failed: %s\n", result.description());
        return 1;
      }
      if (round == 0) theirRows = CountPugiRows(doc);
    }
  }
  if (ourRows != theirRows || ourRows <= 0) {
    std::fprintf(stderr, "row counts differ: ours %ld, pugixml %ld\n", ourRows, theirRows);
    return 1;
  }

  const double ourMedian = Median(ours);
  const double theirMedian = Median(theirs);
  std::printf("markup_bench_file_size %.1f MB\n", mb);
  std::printf("markup_bench_rows %ld rows\n", ourRows);
  std::printf("markup_bench_rounds %d rounds\n", rounds);
  std::printf("markup_document_parse_median %.1f MB/s\n", ourMedian);
  std::printf("pugixml_parse_median %.1f MB/s\n", theirMedian);
  // A ratio above 1 means MarkupDocument parsed faster than pugixml.
  std::printf("markup_vs_pugixml_ratio %.2f ratio\n", ourMedian / theirMedian);
  return 0;
}
