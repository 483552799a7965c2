/*
 * Replaces descriptive texts in two steps that meet in a list of flags. The file is loaded through
 * the library and its node tree walked depth first, giving one flag per literal; then the raw
 * bytes are copied while a small tokenizer counts quoted strings and swaps those whose flag is
 * set. Flags and strings are matched by position alone, so both sides must agree on what counts as
 * a literal, and a differing count makes the copy fail. The output is committed only after the
 * whole copy has succeeded.
 */
#include "text_scrambler.h"

#include <cstring>
#include <set>

#include "output_file.h"

namespace varnel_cli {

using varnel::Ref;

namespace {

// Blocks whose item 1 is the long identifier.
const std::set<std::string> kLongIdentifierBlocks = {
    "MEASUREMENT",       "CHARACTERISTIC",     "AXIS_PTS",      "COMPU_METHOD",  "COMPU_TAB",
    "COMPU_VTAB",        "COMPU_VTAB_RANGE",   "FUNCTION",      "GROUP",         "UNIT",
    "BLOB",              "INSTANCE",           "TYPEDEF_MEASUREMENT", "TYPEDEF_CHARACTERISTIC",
    "TYPEDEF_AXIS",      "TYPEDEF_STRUCTURE",  "TYPEDEF_BLOB",  "FRAME",         "MEMORY_SEGMENT",
    "VAR_CRITERION",     "MODULE",             "PROJECT"};
// Blocks whose item 0 is a comment.
const std::set<std::string> kCommentBlocks = {"HEADER", "MOD_PAR", "MOD_COMMON"};

bool IsIdentifier(IfcA2LNode* node, const char* text) {
  return node && node->GetKind() == e_LIdentifier && std::strcmp(node->GetText(), text) == 0;
}

// Adds one entry for every literal below block, chosen or not, because the copier finds its flag
// by counting. Nested blocks are entered at the place where they stand, which keeps the entries in
// file order.
void Choose(IfcA2LNode* block, bool inIfData, std::vector<bool>& chosen) {
  const std::string name = block->GetText() ? block->GetText() : "";
  // Passed down the recursion, so that every block nested in an IF_DATA is left alone too,
  // whatever its name.
  inIfData = inIfData || name == "IF_DATA";
  const bool longIdentifier = kLongIdentifierBlocks.count(name) != 0;
  const bool comment = kCommentBlocks.count(name) != 0;
  const bool annotationText = name == "ANNOTATION_TEXT";
  IfcA2LNode* previous = nullptr;
  for (uint32_t i = 0;; ++i) {
    IfcA2LNode* item = block->GetItem(i);
    if (!item) break;
    const int32_t kind = item->GetKind();
    if (kind == e_LLiteral) {
      // The keyword has to stand directly before the literal, hence the previous item is
      // remembered whatever its kind.
      const bool annotation = IsIdentifier(previous, "ANNOTATION_LABEL") || IsIdentifier(previous, "ANNOTATION_ORIGIN");
      // i counts all items of the block, not its literals: in a MEASUREMENT the name is item 0 and
      // the long identifier item 1, so a later literal is not taken for it.
      chosen.push_back(!inIfData && ((longIdentifier && i == 1) || (comment && i == 0) || annotationText || annotation));
    } else if (kind == e_LBlock) {
      Choose(item, inIfData, chosen);
    }
    previous = item;
  }
}

// The writer's text, read the way the library's reader tokenizes it, copied
// to the output as it is read. Only the quoted strings are told apart from
// the rest, and only the tokens that open and close blocks are looked at.
class TextCopier {
 public:
  TextCopier(std::FILE* in, std::FILE* out, const std::vector<bool>& descriptive)
      : in_(in), out_(out), descriptive_(descriptive) {}

  // Besides stream errors, a count that ends short of the entries is a failure: strings and flags
  // would then have been paired wrongly somewhere.
  bool Run(uint64_t* replaced) {
    for (;;) {
      int c = Get();
      if (c == EOF) break;
      if (IsSpace(c)) continue;
      if (c == '"') {
        Quoted();
      } else {
        Bare(c);
      }
    }
    *replaced = replaced_;
    return !std::ferror(in_) && !std::ferror(out_) && literal_ == descriptive_.size() && !failed_;
  }

 private:
  // What the next token means. The names after /begin and /end each have a state, and the A2ML
  // section has two, because its content is not counted as literals.
  enum State { kNormal, kBlockName, kEndName, kA2ml, kA2mlEndName };

  static bool IsSpace(int c) { return c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n'; }

  // Puts the byte back without writing it; it reaches the output when Get takes it.
  int Peek() {
    int c = getc_unlocked(in_);
    if (c != EOF) std::ungetc(c, in_);
    return c;
  }
  // The next byte, copied unless the copy is paused (inside a replaced text).
  int Get() {
    int c = getc_unlocked(in_);
    if (c != EOF && copy_) putc_unlocked(c, out_);
    return c;
  }

  // After a backslash: the escaped character as the reader decodes it, as far
  // as telling directives apart needs it.
  char Escape() {
    int c = Get();
    switch (c) {
      case EOF: return '\\';
      case '0':
        // Takes the x and two more characters, so \0x41 is consumed whole.
        if (Peek() == 'x' || Peek() == 'X') {
          Get();
          Get();
          Get();
          return '?';
        }
        return '0';
      case '<':
        while ((c = Get()) != EOF && c != '>') {
        }
        // The '?' stands for a character whose value does not matter: no directive or block name
        // compared here contains one, so such a token cannot be mistaken for them.
        return '?';
      case 'b': case 'f': case 'n': case 'r': case 't': case 'v': return '?';
      default: return static_cast<char>(c);
    }
  }

  // Called after a '/' that may open a comment: skips it and returns true.
  bool Comment() {
    int c = Peek();
    if (c == '*') {
      Get();
      bool star = true;  // "/*/" is a whole comment
      for (;;) {
        if (star && Peek() == '/') {
          Get();
          return true;
        }
        c = Get();
        // An unclosed comment runs to the end of the file.
        if (c == EOF) return true;
        star = c == '*';
      }
    }
    if (c == '/') {
      while ((c = Get()) != EOF && c != '\n' && c != '\r') {
      }
      return true;
    }
    return false;
  }

  void Quoted() {
    std::string text;
    // Read before Token can change the state: a string in the place of a block name, or inside
    // A2ML, is not counted.
    const bool literal = state_ == kNormal;
    bool replace = false;
    if (literal) {
      // More strings than flags: the copy goes on, but Run will return false.
      if (literal_ >= descriptive_.size()) {
        failed_ = true;
      } else if (descriptive_[literal_]) {
        replace = true;
        // Run has already copied the opening quote, so just the new content is written before
        // copying is paused; the first replaced text becomes "text_0".
        std::fputs(("text_" + std::to_string(replaced_++)).c_str(), out_);
        copy_ = false;
      }
      ++literal_;
    }
    for (;;) {
      int c = Get();
      if (c == EOF) {
        failed_ = true;
        break;
      }
      if (c == '"') {
        // A doubled quote is a quote within the text and does not end it: "a""b" is one string.
        if (Peek() != '"') break;
        Get();
        text += '"';
      } else if (c == '\\') {
        text += Escape();
      } else if (c != '\r' && c != '\n') {
        text += static_cast<char>(c);
      }
    }
    if (replace) {
      // The closing quote was read while copying was paused, so it has to be written here.
      std::putc('"', out_);
      copy_ = true;
    }
    Token(text, true);
  }

  void Bare(int c) {
    std::string text;
    for (;; c = Get()) {
      if (c == EOF || IsSpace(c)) break;
      if (c == '/' && Comment()) break;
      if (c == '\\') {
        text += Escape();
      } else {
        text += static_cast<char>(c);
      }
      if (Peek() == '"') break;  // a quote starts the next token
    }
    if (!text.empty()) Token(text, false);
  }

  // Follows the block structure. Quoted text is not taken for a directive, but it does serve as
  // the name after /begin or /end.
  void Token(const std::string& text, bool quoted) {
    switch (state_) {
      case kNormal:
        if (!quoted && text == "/begin") state_ = kBlockName;
        if (!quoted && text == "/end") state_ = kEndName;
        break;
      case kBlockName:
        // Two open blocks with MODULE innermost means an A2ML directly inside the module; a block
        // of that name elsewhere is handled like any other.
        if (blocks_.size() == 2 && blocks_.back() == "MODULE" && text == "A2ML") {
          a2mlDepth_ = 1;
          state_ = kA2ml;
        } else {
          blocks_.push_back(text);
          state_ = kNormal;
        }
        break;
      case kEndName:
        if (!blocks_.empty()) blocks_.pop_back();
        state_ = kNormal;
        break;
      case kA2ml:
        if (!quoted && text == "/begin") ++a2mlDepth_;
        // Nested pairs are counted: depth 1, an inner /begin makes 2, its /end 1, the outer /end
        // 0. The name after that last /end is still to be consumed before normal reading resumes.
        if (!quoted && text == "/end" && --a2mlDepth_ == 0) state_ = kA2mlEndName;
        break;
      case kA2mlEndName:
        state_ = kNormal;
        break;
    }
  }

  std::FILE* in_;
  std::FILE* out_;
  const std::vector<bool>& descriptive_;
  State state_ = kNormal;
  std::vector<std::string> blocks_;
  uint32_t a2mlDepth_ = 0;
  size_t literal_ = 0;
  uint64_t replaced_ = 0;
  bool copy_ = true;
  bool failed_ = false;
};

}  // namespace

// A null root gives an empty list, which ReplaceTexts then accepts only for a text without
// literals.
std::vector<bool> DescriptiveTexts(IfcA2LNode* root) {
  std::vector<bool> chosen;
  if (root) Choose(root, false, chosen);
  return chosen;
}

bool ReplaceTexts(std::FILE* in, std::FILE* out, const std::vector<bool>& descriptive, uint64_t* replaced) {
  return TextCopier(in, out, descriptive).Run(replaced);
}

bool WriteNeutralTexts(const std::string& scrambled, const std::string& output, uint64_t* replaced) {
  std::vector<bool> descriptive;
  {
    // The database lives only within this block; the flags are plain values and outlast it.
    Ref<IfcA2L_Database> db(A2LQueryDatabase());
    if (!db) return false;
    db->GetConfig()->SetFileName(scrambled.c_str());
    db->GetConfig()->SetModuleRequired(0);
    if (db->Load() != A2L_OK) return false;
    descriptive = DescriptiveTexts(db->GetRootNode());
  }
  std::FILE* in = std::fopen(scrambled.c_str(), "rb");
  if (!in) return false;
  OutputFile out(output);
  // Nothing is copied if the output could not be opened. The input is closed in either case,
  // before the result is looked at.
  const bool ok = out.get() && ReplaceTexts(in, out.get(), descriptive, replaced);
  std::fclose(in);
  return ok && out.Commit();
}

}  // namespace varnel_cli
