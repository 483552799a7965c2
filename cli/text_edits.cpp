/*
 * Turns a table of byte-range edits into new file contents. Edits become pieces, which Arrange
 * sorts and checks against the size of their file and Apply then splices into the text in one
 * forward pass; Apply relies on that order and must not run before Arrange has accepted the
 * pieces. When flattening, /include directives are pieces as well, and their text comes from
 * appending the included file recursively. Results are built in memory and written through
 * OutputFile, whose Replace comes last. Errors travel as messages, with an empty string for
 * success.
 */
#include "text_edits.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "output_file.h"

namespace varnel_cli {

namespace {

// The largest uint32_t marks a piece that has no included file; such a piece has its text set, so
// Apply does not look at the number.
constexpr uint32_t kNoFile = static_cast<uint32_t>(-1);

// A range of a file that takes other bytes: an edit's text, or an included
// file's text in place of its /include.
struct Piece {
  uint64_t offset;
  uint64_t length;
  const std::string* text;  // null for an /include
  uint32_t included;        // the included file, kNoFile for an edit
};

// An insertion has length 0 and is shown by its place alone: offset 12 gives "byte 12", and with
// length 4 "byte 12 (4 bytes)".
std::string Bytes(uint64_t offset, uint64_t length) {
  return "byte " + std::to_string(offset) + (length ? " (" + std::to_string(length) + " bytes)" : "");
}

std::string What(const Piece& piece) {
  return (piece.text ? "the edit at " : "the /include at ") + Bytes(piece.offset, piece.length);
}

// Sorts the pieces of a file of size bytes and drops an edit repeated
// exactly; why they cannot all be made, "" when they can.
std::string Arrange(std::vector<Piece>& pieces, uint64_t size, const std::string& file) {
  // The text is not part of the order, so two equal edits may end up with a different one between
  // them and survive std::unique. That does no harm: pieces at one offset are refused below.
  std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
  });
  // A piece without text is not the same as any other, so a repeated /include is not dropped here.
  const auto same = [](const Piece& a, const Piece& b) {
    return a.offset == b.offset && a.length == b.length && a.text && b.text && *a.text == *b.text;
  };
  pieces.erase(std::unique(pieces.begin(), pieces.end(), same), pieces.end());
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    // The first test keeps size - offset from wrapping, and the subtraction avoids an offset +
    // length that could overflow. In a file of 100 bytes, offset 90 with length 10 fits and with
    // 11 does not; offset 100 with length 0 appends at the end.
    if (piece.offset > size || piece.length > size - piece.offset)
      return file + ": " + What(piece) + " lies past the end of the file (" + std::to_string(size) + " bytes)";
    // Two edits at one place (an insertion among them) have no order either.
    if (i > 0 && (piece.offset < pieces[i - 1].offset + pieces[i - 1].length || piece.offset == pieces[i - 1].offset))
      return file + ": " + What(pieces[i - 1]) + " and " + What(piece) + " overlap";
  }
  return {};
}

bool ReadWhole(const std::string& path, std::string* text, std::string* reason) {
  const int fd = OpenRegularFile(path, reason);
  if (fd < 0) return false;
  text->clear();
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any byte arrived; it is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    // Taken before close, which may change errno.
    if (got < 0) *reason = std::strerror(errno);
    if (got <= 0) {
      close(fd);
      // Zero is the end of the file and the one successful way out; an empty file gives an empty
      // text and true.
      return got == 0;
    }
    text->append(buffer, static_cast<size_t>(got));
  }
}

std::string NoFile(size_t edit) { return "edit " + std::to_string(edit) + " names no file of the input"; }

// The text with its pieces in place; an included file's text comes from included.
template <typename Included>
bool Apply(const std::string& text, const std::vector<Piece>& pieces, std::string& out, Included&& included) {
  // The first byte of the text not yet handled. With "abcdef" and a piece at 2 of length 3 holding
  // "X", "ab" is copied, "X" added, at becomes 5 and the tail "f" follows.
  uint64_t at = 0;
  for (const Piece& piece : pieces) {
    out.append(text, at, piece.offset - at);
    if (piece.text) out += *piece.text;
    else if (!included(piece.included)) return false;
    at = piece.offset + piece.length;
  }
  out.append(text, at, std::string::npos);
  return true;
}

std::string Written(OutputFile& out, const std::string& text, const std::string& path) {
  // Cleared so that a value left by an earlier call is not reported. The message prefers the error
  // kept by out, then errno, then EIO when neither says anything.
  errno = 0;
  // Close ends the writing but does not put the file in place; callers do that with Replace.
  if (out.get() && std::fwrite(text.data(), 1, text.size(), out.get()) == text.size() && out.Close()) return {};
  const int error = out.error() ? out.error() : errno ? errno : EIO;
  return "cannot write " + path + ": " + std::strerror(error);
}

// The text of a file and of all it includes in one, its edits made.
class Flattener {
 public:
  // The pieces point into the texts of edits, which must outlive the flattener. File numbers are
  // used as indexes unchecked, so the caller has to test them first.
  Flattener(const SourceLocator& files, const std::vector<TextEdit>& edits, InputTexts& texts)
      : files_(files), texts_(texts), pieces_(files.FileCount()) {
    for (const TextEdit& edit : edits) pieces_[edit.file].push_back({edit.offset, edit.length, &edit.text, kNoFile});
    for (const SourceLocator::Inclusion& inclusion : files.Inclusions())
      pieces_[inclusion.from].push_back({inclusion.offset, inclusion.length, nullptr, inclusion.file});
  }

  // Appends one file and, through the callback given to Apply, calls itself for each file included
  // in it. After false, error holds the message of the innermost failure, and out may hold a
  // partial text.
  bool Append(uint32_t file, std::string& out) {
    const std::string* text = texts_.Of(file, &error);
    if (!text) return false;
    std::string_view body(*text);
    // A byte-order mark starts a file only.
    const uint64_t mark = file != 0 && body.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    // Offsets count from the first byte of the file, mark included, so the check uses the full
    // size before anything is shifted.
    error = Arrange(pieces_[file], text->size(), files_.FileName(file));
    if (!error.empty()) return false;
    std::vector<Piece>& pieces = pieces_[file];
    // The pieces are sorted, so looking at the first is enough. An offset below 3 would wrap in
    // the subtraction that follows.
    if (mark && !pieces.empty() && pieces.front().offset < mark) {
      error = files_.FileName(file) + ": " + What(pieces.front()) + " lies in its byte-order mark";
      return false;
    }
    const std::string rest(body.substr(mark));
    // Makes the offsets relative to rest: with a mark, offset 10 becomes 7. This changes the
    // stored pieces themselves.
    for (Piece& piece : pieces) piece.offset -= mark;
    return Apply(rest, pieces, out, [&](uint32_t included) { return Append(included, out); });
  }

  std::string error;

 private:
  const SourceLocator& files_;
  InputTexts& texts_;
  std::vector<std::vector<Piece>> pieces_;  // per file
};

}  // namespace

// The pointer stays valid as long as this InputTexts lives, because the table keeps its size and
// each text has its own allocation.
const std::string* InputTexts::Of(uint32_t file, std::string* error) {
  if (file >= texts_.size()) {
    *error = "no file " + std::to_string(file) + " among the input's";
    return nullptr;
  }
  if (!texts_[file]) {
    auto text = std::make_unique<std::string>();
    std::string reason;
    // File 0 of an input held in memory has no file to open, so its text is copied from the input.
    if (file == 0 && input_.inMemory()) {
      text->assign(input_.text());
    } else if (!ReadWhole(files_.FileName(file), text.get(), &reason)) {
      *error = "cannot read " + files_.FileName(file) + ": " + reason;
      return nullptr;
    }
    // Stored only after a successful read; after a failure the slot stays empty and the next call
    // tries again.
    texts_[file] = std::move(text);
  }
  return texts_[file].get();
}

// Works in three passes: gather the edits by real path, write each changed text to its own
// OutputFile, then replace. Returning from the first two passes comes before any Replace.
std::string WriteEditsInPlace(const Input& input, const SourceLocator& files, const std::vector<TextEdit>& edits) {
  namespace fs = std::filesystem;
  // A file included twice is one file: its edits are gathered by the path
  // they write, the target of a link.
  std::map<std::string, std::pair<uint32_t, std::vector<Piece>>> byPath;
  for (size_t i = 0; i < edits.size(); ++i) {
    const TextEdit& edit = edits[i];
    if (edit.file >= files.FileCount()) return NoFile(i);
    if (edit.file == 0 && input.inMemory()) return input.name() + ": a stream cannot be written in place";
    std::error_code error;
    const fs::path path = fs::canonical(files.FileName(edit.file), error);
    if (error) return files.FileName(edit.file) + ": " + error.message();
    // The first file number seen for a path is kept and stands for the others. If files 2 and 5
    // are the same path, the edits of both are collected under 2, and Arrange drops those that are
    // identical.
    auto& entry = byPath.try_emplace(path.string(), edit.file, std::vector<Piece>()).first->second;
    entry.second.push_back({edit.offset, edit.length, &edit.text, kNoFile});
  }
  InputTexts texts(input, files);
  std::vector<std::pair<std::string, std::unique_ptr<OutputFile>>> outputs;
  for (auto& [path, entry] : byPath) {
    std::string error;
    const std::string* text = texts.Of(entry.first, &error);
    if (!text) return error;
    auto& pieces = entry.second;
    if (error = Arrange(pieces, text->size(), files.FileName(entry.first)); !error.empty()) return error;
    std::string changed;
    changed.reserve(text->size());
    // Every piece here has a text, so the callback is not called and the result needs no check.
    Apply(*text, pieces, changed, [](uint32_t) { return false; });
    // Edits that put back the same bytes leave the file alone instead of rewriting it.
    if (changed == *text) continue;
    outputs.emplace_back(path, std::make_unique<OutputFile>(path));
    if (error = Written(*outputs.back().second, changed, path); !error.empty()) return error;
  }
  // Every file is written: now they replace the old ones.
  for (size_t i = 0; i < outputs.size(); ++i) {
    OutputFile& out = *outputs[i].second;
    // Files already replaced are not rolled back, so the message tells how many there were: a
    // failure at i = 2 reports 2.
    if (!out.Replace())
      return "cannot replace " + outputs[i].first + ": " + std::strerror(out.error()) +
             (i ? " (" + std::to_string(i) + " other files were replaced)" : "");
  }
  return {};
}

std::string WriteEditsTo(const Input& input, const SourceLocator& files, const std::vector<TextEdit>& edits,
                         const std::string& output, bool flatten) {
  // Has to come before the Flattener is built, which indexes its table by these numbers.
  for (size_t i = 0; i < edits.size(); ++i)
    if (edits[i].file >= files.FileCount()) return NoFile(i);
  if (!flatten && !files.Inclusions().empty())
    return input.name() + " includes other files: write it in place, or flatten it into one file";
  InputTexts texts(input, files);
  Flattener flattener(files, edits, texts);
  std::string text;
  // The whole text is complete before the output is opened, so a refused edit or an unreadable
  // file does not reach it. Without inclusions this is just file 0 with its edits.
  if (!flattener.Append(0, text)) return flattener.error;
  OutputFile out(output);
  if (std::string error = Written(out, text, output); !error.empty()) return error;
  if (!out.Replace()) return "cannot replace " + output + ": " + std::strerror(out.error());
  return {};
}

std::string WriteFileEditsTo(const Input& input, const SourceLocator& files, const std::vector<TextEdit>& edits,
                             const std::string& output) {
  std::vector<Piece> pieces;
  for (size_t i = 0; i < edits.size(); ++i) {
    if (edits[i].file >= files.FileCount()) return NoFile(i);
    // With the /include directives kept, the output would still refer to the unchanged included
    // file, and the edit would be lost.
    if (edits[i].file != 0)
      return files.FileName(edits[i].file) + " would change: it is included; flatten the output into one file";
    pieces.push_back({edits[i].offset, edits[i].length, &edits[i].text, kNoFile});
  }
  InputTexts texts(input, files);
  std::string error;
  const std::string* text = texts.Of(0, &error);
  if (!text) return error;
  if (error = Arrange(pieces, text->size(), files.FileName(0)); !error.empty()) return error;
  std::string changed;
  changed.reserve(text->size());
  Apply(*text, pieces, changed, [](uint32_t) { return false; });
  OutputFile out(output);
  if (error = Written(out, changed, output); !error.empty()) return error;
  if (!out.Replace()) return "cannot replace " + output + ": " + std::strerror(out.error());
  return {};
}

}  // namespace varnel_cli
