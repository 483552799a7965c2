// varnel merge BASE OTHER... -o OUT: one module from several. The blocks of
// each OTHER that BASE lacks are added (and so whatever they refer to that
// BASE lacks); a block both have with the same content is kept once; a
// block they have with different content is a conflict, settled by --prefer.
// BASE's text stays as it was written; added blocks are copied as OTHER
// wrote them, before BASE's /end MODULE.
#include <algorithm>
#include <atomic>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <unordered_map>

#include "block_text.h"
#include "commands.h"
#include "locator.h"
#include "module_notes.h"
#include "object_diff.h"
#include "text_edits.h"

namespace varnel_cli {

namespace {

struct MergeOptions {
  CommonOptions common;  // common.file is BASE
  std::vector<std::string> others;
  std::string output;
  std::string prefer = "both";
  bool flatten = false;
};

// Blocks whose BASE version wins unless --prefer other, whatever OTHER has.
bool BaseWins(const std::string& keyword) {
  return keyword == "IF_DATA" || keyword == "A2ML" || keyword == "MOD_COMMON" || keyword == "MOD_PAR" ||
         keyword == "VARIANT_CODING";
}

// A hash of a block's tree: every item's kind and text, all the way down.
uint64_t TreeHash(IfcA2LNode* node) {
  const auto mix = HashMix;
  uint64_t h = mix(static_cast<uint64_t>(node->GetKind()), std::hash<std::string_view>()(node->GetText() ? node->GetText() : ""));
  for (uint32_t i = 0; IfcA2LNode* item = node->GetItem(i); ++i) h = mix(h, TreeHash(item));
  return h;
}

// One module block of a file: its keyword and name, content, and text.
struct Block {
  std::string keyword, name;
  uint64_t hash;
  uint32_t file;
  uint64_t begin, end;  // its bytes, from the start of its line when it has it to itself
  IfcA2LNode* node;
  SourceLocator::ModuleBlock at;
};

// A file read for the merge: loaded, its module's blocks placed in its text.
struct MergeFile {
  Session session;
  SourceLocator notes;
  std::vector<Block> blocks;
  std::unique_ptr<InputTexts> texts;
  uint64_t moduleEnd = 0;  // where "/end MODULE" starts in the named file
  std::string indent;      // of the module's blocks
  std::string eol = "\n";
};

// Where the header of a module without blocks ends in the text: after
// "/begin MODULE name" and its long identifier; 0 when it is not found.
uint64_t AfterModuleHeader(std::string_view text, const std::string& name) {
  for (size_t at = text.find("/begin"); at != std::string_view::npos; at = text.find("/begin", at + 6)) {
    size_t i = at + 6;
    const auto blanks = [&] {
      while (i < text.size() && IsBlank(text[i])) ++i;
    };
    blanks();
    if (text.compare(i, 6, "MODULE") != 0) continue;
    i += 6;
    blanks();
    if (text.compare(i, name.size(), name) != 0) continue;
    i += name.size();
    blanks();
    if (i < text.size() && text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; i += text[i] == '\\' ? 2 : 1) {
      }
      ++i;
    }
    return std::min<uint64_t>(i, text.size());
  }
  return 0;
}

bool Read(const CommonOptions& options, MergeFile& file, bool needsEnd) {
  if (file.session.Open(options) != kExitOk) return false;
  const std::atomic<bool> stop{false};
  IfcA2LNode* module = file.session.ModuleNode();
  const std::vector<SourceLocator::ModuleBlock>* noted =
      file.notes.NoteModuleBlocks(file.session.input, stop) ? AgreeingNotes(file.notes, module, file.session.moduleName)
                                                            : nullptr;
  if (!noted) {
    std::cerr << "varnel: " << options.file << ": its text could not be read again block by block\n";
    return false;
  }
  file.texts = std::make_unique<InputTexts>(file.session.input, file.notes);
  size_t n = 0;
  uint64_t lastInFile0 = 0;
  for (uint32_t i = 0; IfcA2LNode* node = module->GetItem(i); ++i) {
    if (node->GetKind() != e_LBlock) continue;
    const SourceLocator::ModuleBlock& at = (*noted)[n++];
    IfcA2LNode* first = node->GetItem(0);
    // The module has one of each of these: their first item is no name.
    const std::string keyword = node->GetText() ? node->GetText() : "";
    const bool single = keyword == "MOD_PAR" || keyword == "MOD_COMMON" || keyword == "VARIANT_CODING" || keyword == "A2ML";
    const bool named = !single && first && first->GetKind() != e_LBlock && first->GetText();
    Block block{node->GetText() ? node->GetText() : "", named ? first->GetText() : "", TreeHash(node), at.file,
                at.offset, 0, node, at};
    std::string error;
    const std::string* text = file.texts->Of(at.file, &error);
    const SourceLocator::BlockItems items = file.notes.ItemsOf(file.session.input, at);
    const uint64_t from = items.items.empty() ? at.offset + 6 : items.items.back().offset + items.items.back().length;
    block.end = text && items.unreadable.empty() ? EndOfBlock(*text, from, block.keyword) : std::string::npos;
    if (block.end == std::string::npos) {
      std::cerr << "varnel: " << options.file << ": the end of " << block.keyword << ' ' << block.name
                << " was not found in its text\n";
      return false;
    }
    // The whole line, when the block starts it.
    size_t lineStart = 0;
    if (StartsLine(*text, block.begin, &lineStart)) {
      if (at.file == 0) file.indent = text->substr(lineStart, block.begin - lineStart);
      block.begin = lineStart;
    }
    if (at.file == 0) lastInFile0 = std::max(lastInFile0, block.end);
    file.blocks.push_back(std::move(block));
  }
  // The module's A2ML section is a blob of the tree, not a block of the
  // notes: found in the named file's text by its /begin and /end.
  for (uint32_t i = 0; IfcA2LNode* node = module->GetItem(i); ++i) {
    if (node->GetKind() != e_LBlob || !node->GetText() || std::string_view(node->GetText()) != "A2ML") continue;
    std::string error;
    const std::string* text = file.texts->Of(0, &error);
    const size_t begin = text ? text->find("/begin A2ML") : std::string::npos;
    const size_t close = begin == std::string::npos ? begin : text->find("/end A2ML", begin);
    if (close == std::string::npos) break;
    size_t lineStart = begin;
    StartsLine(*text, begin, &lineStart);
    const uint64_t end = close + 9;
    const uint64_t hash = std::hash<std::string_view>()(std::string_view(*text).substr(begin, end - begin));
    file.blocks.push_back(Block{"A2ML", "", hash, 0, lineStart, end, node, {}});
    lastInFile0 = std::max(lastInFile0, end);
    break;
  }
  if (!needsEnd) return true;
  for (const SourceLocator::Inclusion& inclusion : file.notes.Inclusions())
    if (inclusion.from == 0) lastInFile0 = std::max(lastInFile0, inclusion.offset + inclusion.length);
  std::string error;
  const std::string* text = file.texts->Of(0, &error);
  if (text && lastInFile0 == 0) lastInFile0 = AfterModuleHeader(*text, file.session.moduleName);
  size_t endAt = 0;
  if (!text || EndOfBlock(*text, lastInFile0, "MODULE", &endAt) == std::string::npos) {
    std::cerr << "varnel: " << options.file << ": the /end MODULE of module " << file.session.moduleName
              << " was not found in the file itself\n";
    return false;
  }
  file.moduleEnd = endAt;
  while (file.moduleEnd > 0 && ((*text)[file.moduleEnd - 1] == ' ' || (*text)[file.moduleEnd - 1] == '\t')) --file.moduleEnd;
  if (file.moduleEnd > 1 && (*text)[file.moduleEnd - 1] == '\n' && (*text)[file.moduleEnd - 2] == '\r') file.eol = "\r\n";
  return true;
}

// A keyword of the enumerations A2L writes (data types, addressing, index
// modes, ...): never a reference, whatever object shares its name.
bool IsKeyword(const std::string& token) {
  return TA2LDatatype2Enum(token.c_str()) >= 0 || TA2LAddrType2Enum(token.c_str()) >= 0 ||
         TA2LIndexMode2Enum(token.c_str()) >= 0 || TA2LIndexOrder2Enum(token.c_str()) >= 0 ||
         TA2LConvType2Enum(token.c_str()) >= 0 || TA2LByteOrder2Enum(token.c_str()) >= 0 ||
         TA2LCharacType2Enum(token.c_str()) >= 0 || TA2LAxisType2Enum(token.c_str()) >= 0 ||
         TA2LDepositMode2Enum(token.c_str()) >= 0 || TA2LUnitType2Enum(token.c_str()) >= 0;
}

// Whether the text so far ends in "/begin" or "/end" and blanks: the token
// that follows is a block's keyword.
bool AfterBeginOrEnd(std::string_view written) {
  while (!written.empty() && IsBlank(written.back())) written.remove_suffix(1);
  return (written.size() >= 6 && written.substr(written.size() - 6) == "/begin") ||
         (written.size() >= 4 && written.substr(written.size() - 4) == "/end");
}

// The lists of names of a group or function (REF_MEASUREMENT, SUB_GROUP,
// ...), by their keyword, with their index among its items.
struct NameList {
  uint32_t item;
  std::vector<std::string> names;
};
std::map<std::string, NameList> ListsOf(IfcA2LNode* block) {
  std::map<std::string, NameList> lists;
  for (uint32_t i = 0; IfcA2LNode* item = block->GetItem(i); ++i) {
    if (item->GetKind() != e_LBlock || !item->GetText()) continue;
    NameList& list = lists.try_emplace(item->GetText(), NameList{i, {}}).first->second;
    for (uint32_t j = 0; IfcA2LNode* name = item->GetItem(j); ++j)
      if (name->GetKind() != e_LBlock && name->GetText()) list.names.emplace_back(name->GetText());
  }
  return lists;
}

// The names OTHER's group or function lists that BASE's does not, joined to
// BASE's lists: each list's new names after its last, a list BASE's lacks
// before its /end. Its other values stay BASE's.
struct Joined {
  std::map<std::string, std::vector<std::string>> missing;  // by list keyword
};
void Join(Joined& joined, IfcA2LNode* mine, IfcA2LNode* theirs) {
  const std::map<std::string, NameList> have = ListsOf(mine);
  for (const auto& [keyword, list] : ListsOf(theirs)) {
    const auto found = have.find(keyword);
    std::vector<std::string>& missing = joined.missing[keyword];
    for (const std::string& name : list.names) {
      const bool there = found != have.end() &&
                         std::find(found->second.names.begin(), found->second.names.end(), name) != found->second.names.end();
      if (!there && std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
    }
  }
}
// The edits that write the joined names into BASE's block; false when its
// text cannot be read as its items.
bool JoinEdits(MergeFile& base, const Block& mine, const Joined& joined, std::vector<TextEdit>& edits) {
  std::string error;
  const std::string* text = base.texts->Of(mine.file, &error);
  const SourceLocator::BlockItems items = base.notes.ItemsOf(base.session.input, mine.at);
  if (!text || !items.unreadable.empty()) return false;
  const std::map<std::string, NameList> have = ListsOf(mine.node);
  std::string added;  // lists BASE's block lacks
  for (const auto& [keyword, names] : joined.missing) {
    if (names.empty()) continue;
    std::string list;
    for (const std::string& name : names) list += " " + name;
    const auto found = have.find(keyword);
    if (found == have.end()) {
      added += "/begin " + keyword + list + " /end " + keyword + " ";
      continue;
    }
    if (found->second.item >= items.items.size()) return false;
    const SourceLocator::Item& sub = items.items[found->second.item];
    const SourceLocator::BlockItems inner = base.notes.ItemsOf(base.session.input, sub);
    if (!inner.unreadable.empty() || sub.file != mine.file) return false;
    uint64_t at = 0;
    if (!inner.items.empty()) {
      at = inner.items.back().offset + inner.items.back().length;
    } else {
      const size_t keywordAt = text->find(keyword, sub.offset);
      if (keywordAt == std::string::npos) return false;
      at = keywordAt + keyword.size();
    }
    edits.push_back({mine.file, at, 0, list});
  }
  if (!added.empty()) {
    const SourceLocator::Item& last = items.items.back();
    size_t endAt = 0;
    if (EndOfBlock(*text, last.offset + last.length, mine.keyword, &endAt) == std::string::npos) return false;
    edits.push_back({mine.file, endAt, 0, added});
  }
  return true;
}

// A block's text with the names in `renamed` replaced wherever they stand
// as a token (not in strings or comments).
std::string Renamed(std::string_view text, const std::unordered_map<std::string, std::string>& renamed) {
  if (renamed.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  const auto nameChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '[' || c == ']';
  };
  // 0: no block opened just now; 1: "/begin" seen, its keyword next; 2: its
  // keyword seen, the block's own name next (renamed even when a keyword).
  int opened = 0;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 6, "/begin") == 0) {
      out.append("/begin");
      i += 6;
      opened = 1;
    } else if (text[i] == '"') {
      opened = 0;
      const size_t start = i++;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      i = std::min(text.size(), i + 1);
      out.append(text.substr(start, i - start));
    } else if (text.compare(i, 2, "/*") == 0) {
      const size_t close = text.find("*/", i + 2);
      const size_t end = close == std::string_view::npos ? text.size() : close + 2;
      out.append(text.substr(i, end - i));
      i = end;
    } else if (text.compare(i, 2, "//") == 0) {
      const size_t end = std::min(text.size(), text.find('\n', i));
      out.append(text.substr(i, end - i));
      i = end;
    } else if (nameChar(text[i]) && (i == 0 || !nameChar(text[i - 1]))) {
      size_t end = i;
      while (end < text.size() && nameChar(text[end])) ++end;
      const std::string token(text.substr(i, end - i));
      const auto found = renamed.find(token);
      const bool ownName = opened == 2;
      const bool keyword = opened == 1 || AfterBeginOrEnd(out);
      opened = opened == 1 ? 2 : 0;
      out += found == renamed.end() || keyword || (IsKeyword(token) && !ownName) ? token : found->second;
      i = end;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Whether a conflicting block's name is a keyword, or names a block of
// another kind in OTHER or in the merge: references to it could not be told
// from references to that.
bool Ambiguous(const Block& block, const std::vector<Block>& others,
               const std::map<std::pair<std::string, std::string>, uint64_t>& merged) {
  if (IsKeyword(block.name)) return true;
  for (const Block& other : others)
    if (other.name == block.name && other.keyword != block.keyword) return true;
  for (const auto& [key, hash] : merged)
    if (key.second == block.name && key.first != block.keyword) return true;
  return false;
}

int RunMerge(MergeOptions& options) {
  const CommonOptions& common = options.common;
  MergeFile base;
  if (!Read(common, base, true)) return kExitLoad;
  // (keyword, name) -> what the merged module holds under it: its content.
  std::map<std::pair<std::string, std::string>, uint64_t> merged;
  std::map<std::pair<std::string, std::string>, size_t> inBase;
  for (size_t i = 0; i < base.blocks.size(); ++i) {
    merged.emplace(std::make_pair(base.blocks[i].keyword, base.blocks[i].name), base.blocks[i].hash);
    inBase.emplace(std::make_pair(base.blocks[i].keyword, base.blocks[i].name), i);
  }
  std::vector<TextEdit> edits;
  std::map<size_t, Joined> joins;  // BASE's groups and functions that take names from others
  std::string added;
  size_t addedCount = 0, equal = 0, conflicts = 0;
  for (size_t o = 0; o < options.others.size(); ++o) {
    CommonOptions otherOptions = common;
    otherOptions.file = options.others[o];
    otherOptions.module.clear();  // the first module of each other file
    MergeFile other;
    if (!Read(otherOptions, other, false)) return kExitLoad;
    // First what becomes of each block, then its text with the renamings of
    // this file's group.
    std::unordered_map<std::string, std::string> renamed;
    std::vector<std::pair<const Block*, std::string>> adding;  // block, its name in the merge
    for (const Block& block : other.blocks) {
      const auto key = std::make_pair(block.keyword, block.name);
      const auto found = merged.find(key);
      if (found == merged.end()) {
        merged.emplace(key, block.hash);
        adding.emplace_back(&block, block.name);
        continue;
      }
      if (found->second == block.hash) {
        ++equal;
        continue;
      }
      ++conflicts;
      const std::string what = block.keyword + (block.name.empty() ? "" : " " + block.name);
      const auto baseBlock = inBase.find(key);
      const bool fromBase = baseBlock != inBase.end() && base.blocks[baseBlock->second].hash == found->second;
      if (options.prefer == "other" && fromBase) {
        const Block& mine = base.blocks[baseBlock->second];
        std::string error;
        const std::string* text = other.texts->Of(block.file, &error);
        if (!text) {
          std::cerr << "varnel: " << error << '\n';
          return kExitLoad;
        }
        edits.push_back({mine.file, mine.begin, mine.end - mine.begin, text->substr(block.begin, block.end - block.begin)});
        found->second = block.hash;
        std::cerr << "varnel: conflict: " << what << " differs in " << otherOptions.file << ": took its\n";
      } else if (options.prefer == "both" && fromBase && (block.keyword == "GROUP" || block.keyword == "FUNCTION")) {
        // A group or function of both: one, listing what either lists (a
        // renamed copy would be reached from no group above it).
        Join(joins[baseBlock->second], base.blocks[baseBlock->second].node, block.node);
        std::cerr << "varnel: conflict: " << what << " differs in " << otherOptions.file << ": its lists joined to "
                  << common.file << "'s\n";
      } else if (options.prefer == "both" && !block.name.empty() && !BaseWins(block.keyword) &&
                 Ambiguous(block, other.blocks, merged)) {
        // The renaming goes by name: a name that is a keyword or names an
        // object of another kind too cannot be renamed in the references.
        std::cerr << "varnel: conflict: " << what << " differs in " << otherOptions.file << ": kept "
                  << (fromBase ? common.file : "the first")
                  << "'s (its name is a keyword or another object's, so the other could not be renamed)\n";
      } else if (options.prefer == "both" && !block.name.empty() && !BaseWins(block.keyword)) {
        std::string name;
        for (size_t n = o + 2;; ++n) {
          name = block.name + "_" + std::to_string(n);
          if (!merged.count(std::make_pair(block.keyword, name))) break;
        }
        merged.emplace(std::make_pair(block.keyword, name), block.hash);
        renamed.emplace(block.name, name);
        adding.emplace_back(&block, name);
        std::cerr << "varnel: conflict: " << what << " differs in " << otherOptions.file << ": added its as " << name
                  << '\n';
      } else {
        std::cerr << "varnel: conflict: " << what << " differs in " << otherOptions.file << ": kept "
                  << (fromBase ? common.file : "the first") << "'s\n";
      }
    }
    for (const auto& [block, name] : adding) {
      std::string error;
      const std::string* text = other.texts->Of(block->file, &error);
      if (!text) {
        std::cerr << "varnel: " << error << '\n';
        return kExitLoad;
      }
      std::string_view body = std::string_view(*text).substr(block->begin, block->end - block->begin);
      // Its own indentation goes; the module's comes in its place.
      while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
      added += base.indent + Renamed(body, renamed) + base.eol;
      ++addedCount;
    }
  }
  for (const auto& [index, joined] : joins) {
    if (!JoinEdits(base, base.blocks[index], joined, edits)) {
      std::cerr << "varnel: " << common.file << ": the lists of " << base.blocks[index].keyword << ' '
                << base.blocks[index].name << " could not be read in its text\n";
      return kExitLoad;
    }
  }
  if (!added.empty()) edits.push_back({0, base.moduleEnd, 0, added});
  const std::string error = options.flatten
                                ? WriteEditsTo(base.session.input, base.notes, edits, options.output, true)
                                : WriteFileEditsTo(base.session.input, base.notes, edits, options.output);
  if (!error.empty()) {
    ReportError(common, error, Json{{"result", kExitLoad}});
    return kExitLoad;
  }
  if (common.json) {
    Emit(Json{{"base", Utf8(common.file)},
              {"others", options.others},
              {"output", Utf8(options.output)},
              {"added", addedCount},
              {"equal", equal},
              {"conflicts", conflicts},
              {"result", kExitOk}},
         true, std::cout);
  } else {
    std::cout << "wrote " << options.output << ": " << addedCount << " blocks added, " << equal << " the same, "
              << conflicts << (conflicts == 1 ? " conflict" : " conflicts") << '\n';
  }
  return kExitOk;
}

}  // namespace

void AddMergeCommand(CLI::App& app, Runner& run) {
  auto options = std::make_shared<MergeOptions>();
  CLI::App* command = app.add_subcommand("merge", "One module from several A2L files");
  command->add_option("BASE", options->common.file, "The file merged into")->required()->type_name("");
  command->add_option("OTHER", options->others, "Files whose blocks are added")->required()->type_name("");
  command->add_option("-o,--output", options->output, "The merged file")->required()->type_name("OUT");
  command->add_option("--prefer", options->prefer,
                      "A block in both with other content: base (keep BASE's), other (take OTHER's), both "
                      "(default: add OTHER's renamed NAME_2, ... with its references)")
      ->check(CLI::IsMember({"base", "other", "both"}))
      ->type_name("WHICH");
  command->add_flag("--flatten", options->flatten, "Write one file: BASE's /include files' texts in place");
  AddCommonOptions(*command, options->common,
                   "Merges the first module of each OTHER into the module of BASE: a block BASE\n"
                   "lacks is added as OTHER wrote it, before BASE's /end MODULE; one with the same\n"
                   "content is kept once; one with other content is a conflict, reported on\n"
                   "standard error and settled by --prefer. IF_DATA, A2ML, MOD_COMMON, MOD_PAR and\n"
                   "VARIANT_CODING of BASE win unless --prefer other. BASE's text is kept as it\n"
                   "was written, its /include directives too unless --flatten.");
  command->callback([options, &run] { run = [options] { return RunMerge(*options); }; });
}

}  // namespace varnel_cli
